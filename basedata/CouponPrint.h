#pragma once

#include <QByteArray>
#include <QString>

class Query;

// The coupon dialog's use of the report engine.
namespace CouponPrint {

// The modal preview of the template file over the rows of `rows`, titled `title`; a
// missing file shows an empty report.
void preview(const QString& file, const QString& title, Query* rows);
// The designer on the template file with the rows as sample data; it saves into the file.
void design(const QString& file, const QString& title, Query* rows);

// The bytes of a file that is a readable report template (read and parsed as the engine
// reads templates); false with the reason (from the catalogue) when it is none.
bool readTemplate(const QString& file, QByteArray* bytes, QString* error);

} // namespace CouponPrint
