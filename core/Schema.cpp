#include "Schema.h"

#include "Errors.h"
#include "Sql.h"

#include <QFile>
#include <QRegularExpression>

// The schema is a resource of the static library core: it has to be registered by hand,
// the linker dropping the resource's own initialiser otherwise (outside any namespace).
static void initCoreResources() {
    Q_INIT_RESOURCE(core);
}

namespace Schema {

void apply(const QString& connection) {
    initCoreResources();
    QFile file(QStringLiteral(":/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The database schema is missing from the program."));
    const QString text = QString::fromUtf8(file.readAll());
    Transaction transaction(connection);
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\n--;\\s*\\n")))) {
        QString statement;
        for (const QString& line : part.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                statement += line + QLatin1Char('\n');
        statement = statement.trimmed();
        if (statement.endsWith(QLatin1Char(';')))
            statement.chop(1);
        if (!statement.isEmpty())
            Sql::exec(connection, statement);
    }
    transaction.commit();
}

void createDefault(const QString& connection) {
    apply(connection);
    Transaction transaction(connection);
    if (Sql::scalar(connection, QStringLiteral("select count(*) from sys_user where ur_no = ?"),
                    {QStringLiteral("ADMIN")})
            .toInt() == 0)
        Sql::exec(
            connection,
            QStringLiteral("insert into sys_user (ur_no, ur_name, ur_pw, ur_remark, ur_flagdj, ur_flagjk, "
                           "ur_stop) values (?, ?, ?, ?, 1, 1, 0)"),
            {QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QString(), QString()});
    transaction.commit();
}

} // namespace Schema
