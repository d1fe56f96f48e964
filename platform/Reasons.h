#pragma once

#include <QString>

#include <exception>

// Why something failed, in the user's language: the system's reasons (its own texts are
// English wherever the system's locale is not Chinese) and errors that are not the
// program's own.
namespace Reasons {

// The reason for the system error `error` (an errno value) in reading or writing a file.
QString ofFile(int error);

// The text of an error that ends a handler: an AppError's message; for memory running out
// and for any other exception the catalogue's text.
QString ofException(const std::exception& e);

} // namespace Reasons
