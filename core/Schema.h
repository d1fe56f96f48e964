#pragma once

#include <QString>

// Creates what is missing of the program's tables, indexes and views on a connection.
namespace Schema {

void apply(const QString& connection);
// A new database: the schema and the built-in user "ADMIN" with an empty password.
void createDefault(const QString& connection);

} // namespace Schema
