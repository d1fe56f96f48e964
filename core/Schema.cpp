#include "Schema.h"

#include "Errors.h"
#include "Sql.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

// The schema is a resource of the static library core_rules: it has to be registered by
// hand, the linker dropping the resource's own initialiser otherwise (outside any namespace).
static void initSchemaResources() {
    Q_INIT_RESOURCE(schema);
}

namespace Schema {
namespace {

// The statements of a resource file, separated by lines holding only "--;", without
// their comment lines.
QStringList statements(const QString& resource) {
    initSchemaResources();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The database schema %1 is missing from the program.").arg(resource));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\n--;\\s*\\n")))) {
        QString statement;
        for (const QString& line : part.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                statement += line + QLatin1Char('\n');
        statement = statement.trimmed();
        if (statement.endsWith(QLatin1Char(';')))
            statement.chop(1);
        if (!statement.isEmpty())
            out << statement;
    }
    return out;
}

void runAll(const QString& connection, const QStringList& list) {
    for (const QString& statement : list)
        Sql::exec(connection, statement);
}

// The tables of the program with their columns, as schema.sql makes them.
const QMap<QString, QSet<QString>>& ourTables() {
    static const QMap<QString, QSet<QString>> tables = [] {
        QMap<QString, QSet<QString>> out;
        const QRegularExpression tableRe(QStringLiteral("^create table (\\w+) \\((.*)\\)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
        for (const QString& statement : statements(QStringLiteral(":/schema.sql"))) {
            const QRegularExpressionMatch m = tableRe.match(statement);
            if (!m.hasMatch())
                continue;
            QSet<QString> columns;
            for (const QString& line : m.captured(2).split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    columns.insert(line.trimmed().section(QLatin1Char(' '), 0, 0).toLower());
            out.insert(m.captured(1).toLower(), columns);
        }
        return out;
    }();
    return tables;
}

// The names of what derived.sql makes (indexes, the count table, triggers, views).
QStringList derivedNames() {
    QStringList out;
    const QRegularExpression nameRe(QStringLiteral("^create (?:unique )?(index|table|trigger|view) (\\w+)"));
    for (const QString& statement : statements(QStringLiteral(":/derived.sql"))) {
        const QRegularExpressionMatch m = nameRe.match(statement);
        if (m.hasMatch())
            out << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
}

void mark(const QString& connection, int version) {
    // Pragmas take no bound values; both are numbers of the program.
    Sql::exec(connection, QStringLiteral("PRAGMA application_id=%1").arg(applicationId));
    Sql::exec(connection, QStringLiteral("PRAGMA user_version=%1").arg(version));
}

// Version 0 to 1: a database written before the mark. Its tables stay as they are; what
// is built over them is made again from the current definitions (earlier versions lacked
// the per-level counts and their triggers), and the counts are taken from its rows.
void upgradeFrom0(const QString& connection) {
    for (const QString& object : derivedNames()) {
        const QString type = object.section(QLatin1Char(' '), 0, 0);
        const QString name = object.section(QLatin1Char(' '), 1, 1);
        Sql::exec(connection, QStringLiteral("drop %1 if exists %2").arg(type, name));
    }
    runAll(connection, statements(QStringLiteral(":/derived.sql")));
}

// The statement of derived.sql that makes the object `name`.
QString derivedStatement(const QString& name) {
    const QRegularExpression nameRe(
        QStringLiteral("^create (?:unique )?(?:index|table|trigger|view) (\\w+)"));
    for (const QString& statement : statements(QStringLiteral(":/derived.sql")))
        if (nameRe.match(statement).captured(1).compare(name, Qt::CaseInsensitive) == 0)
            return statement;
    throw DbError(QStringLiteral("The database schema makes no %1.").arg(name));
}

bool hasObject(const QString& connection, const QString& name) {
    return Sql::scalar(connection, QStringLiteral("select count(*) from sqlite_master where name = ?"),
                       {name})
               .toInt() > 0;
}

// Version 1 to 2: indexes that give the status lists their rows in the lists' order, so
// that the first rows come without sorting the whole project. They replace the indexes on
// the same leading columns.
void upgradeFrom1(const QString& connection) {
    for (const char* old : {"ix_psnteam_sort", "ix_psnperson_team", "ix_win_rut_batch"})
        Sql::exec(connection, QStringLiteral("drop index if exists %1").arg(QLatin1String(old)));
    for (const char* name : {"ux_psnteam_sort", "ix_psnperson_teamnum", "ix_win_rut_batchnum"})
        if (!hasObject(connection, QLatin1String(name)))
            Sql::exec(connection, derivedStatement(QLatin1String(name)));
}

} // namespace

Verdict inspect(const QString& connection) {
    Verdict out;
    try {
        const int id = Sql::scalar(connection, QStringLiteral("PRAGMA application_id")).toInt();
        const int version = Sql::scalar(connection, QStringLiteral("PRAGMA user_version")).toInt();
        if (id != applicationId && id != 0) {
            out.reason =
                QStringLiteral("the file belongs to another application (application id %1)").arg(id);
            return out;
        }
        if (id == 0 && version != 0) {
            out.reason =
                QStringLiteral("the file is not a database of this program (schema version %1 without "
                               "the program's mark)")
                    .arg(version);
            return out;
        }
        if (id == applicationId && (version < 1 || version > currentVersion)) {
            out.reason = version > currentVersion
                             ? QStringLiteral("the database was written by a newer version of the program "
                                              "(schema version %1, this program knows %2)")
                                   .arg(version)
                                   .arg(currentVersion)
                             : QStringLiteral("the database has an unknown schema version %1").arg(version);
            return out;
        }
        // A first start stopped between the switch to WAL and the tables leaves a file with
        // no schema at all: nothing in it can be lost, so it is set up as a new database.
        if (id == 0 && version == 0 &&
            Sql::scalar(connection, QStringLiteral("select count(*) from sqlite_master")).toInt() == 0) {
            out.kind = Verdict::Blank;
            return out;
        }
        // Every table of the program with every column it has.
        QStringList missing;
        int present = 0;
        const auto& tables = ourTables();
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            QSqlQuery info =
                Sql::run(connection, QStringLiteral("select name from pragma_table_info(?)"), {it.key()});
            QSet<QString> columns;
            while (info.next())
                columns.insert(info.value(0).toString().toLower());
            if (columns.isEmpty()) {
                missing << QStringLiteral("table %1").arg(it.key());
                continue;
            }
            ++present;
            for (const QString& column : it.value())
                if (!columns.contains(column))
                    missing << QStringLiteral("column %1.%2").arg(it.key(), column);
        }
        if (present == 0 && id == 0) {
            out.reason = QStringLiteral("the file is not a database of this program (none of its tables)");
            return out;
        }
        if (!missing.isEmpty()) {
            missing.sort();
            out.reason = QStringLiteral("the database lacks %1").arg(missing.join(QStringLiteral(", ")));
            return out;
        }
        out.version = id == 0 ? 0 : version;
        out.kind = out.version == currentVersion ? Verdict::Current : Verdict::Older;
    } catch (const DbError& e) {
        out.kind = Verdict::Refused;
        out.reason = QStringLiteral("the file cannot be read as a database: %1").arg(e.message());
    }
    return out;
}

void createDefault(const QString& connection) {
    Transaction transaction(connection);
    runAll(connection, statements(QStringLiteral(":/schema.sql")));
    runAll(connection, statements(QStringLiteral(":/derived.sql")));
    Sql::exec(connection,
              QStringLiteral("insert into sys_user (ur_no, ur_name, ur_pw, ur_remark, ur_flagdj, ur_flagjk, "
                             "ur_stop) values (?, ?, ?, ?, 1, 1, 0)"),
              {QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QString(), QString()});
    mark(connection, currentVersion);
    transaction.commit();
}

void upgrade(const QString& connection, int from) {
    Transaction transaction(connection);
    for (int version = from; version < currentVersion; ++version) {
        switch (version) {
        case 0:
            upgradeFrom0(connection);
            break;
        case 1:
            upgradeFrom1(connection);
            break;
        default:
            throw DbError(QStringLiteral("No step brings schema version %1 forward.").arg(version));
        }
    }
    mark(connection, currentVersion);
    transaction.commit();
}

QString quickCheck(const QString& connection) {
    QStringList problems;
    try {
        QSqlQuery q = Sql::run(connection, QStringLiteral("PRAGMA quick_check(5)"));
        while (q.next())
            problems << q.value(0).toString();
    } catch (const DbError& e) {
        return e.message();
    }
    if (problems == QStringList{QStringLiteral("ok")})
        return QString();
    return problems.isEmpty() ? QStringLiteral("the check gave no answer") : problems.join(QLatin1Char('\n'));
}

} // namespace Schema
