#include "LuckyDrawFixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace LuckyDrawFixture {

QVector<JetWriter::Table> emptyTables() {
    using C = JetWriter::Column;
    auto text = [](const char* name, int size) { return C{QString::fromLatin1(name), C::Text, size}; };
    auto integer = [](const char* name) { return C{QString::fromLatin1(name), C::Integer, 0}; };
    return {
        {QStringLiteral("cj_psnteam"),
         {text("ct_file", 10), text("ct_index", 6), text("ct_sort", 3), text("ct_team", 20),
          text("ct_remark", 80)},
         {}},
        {QStringLiteral("cj_person"),
         {text("pn_file", 10), text("pn_num", 20), text("pn_verify", 30), text("pn_team", 6),
          text("pn_tel", 20), text("pn_remark", 50), text("pn_lock", 1), text("pn_photoname", 50),
          text("pn_photopath", 200)},
         {}},
        {QStringLiteral("cj_jianpin"),
         {text("jx_file", 10), text("jx_index", 4), text("jx_level", 20), text("jx_md", 6),
          text("jx_caption", 50), text("jx_jiabin", 80), integer("jx_qty"), integer("jx_per"),
          integer("jx_mod"), integer("jx_count"), text("jx_lock", 1), text("jx_remark", 50),
          text("jx_photoname", 50), text("jx_photopath", 200)},
         {}},
        {QStringLiteral("win_rut"),
         {text("jw_file", 10), text("jw_lvidx", 4), text("jw_level", 20), text("jw_num", 20),
          integer("jw_idxtime"), integer("jw_idxsort"), text("jw_remark", 50), text("jw_invalid", 1)},
         {}},
    };
}

JetWriter::Table& table(QVector<JetWriter::Table>& tables, const QString& name) {
    for (JetWriter::Table& t : tables)
        if (t.name == name)
            return t;
    qFatal("no table %s in the fixture", qPrintable(name));
}

bool writeSqlite(const QString& path, const QVector<JetWriter::Table>& tables) {
    QFile::remove(path);
    const QString name = QStringLiteral("luckydraw-fixture");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("begin"));
        for (const JetWriter::Table& t : tables) {
            QStringList columns;
            QStringList marks;
            for (const JetWriter::Column& c : t.columns) {
                columns << c.name + (c.type == JetWriter::Column::Text ? QStringLiteral(" text")
                                                                       : QStringLiteral(" integer"));
                marks << QStringLiteral("?");
            }
            ok = ok &&
                 q.exec(QStringLiteral("create table %1 (%2)").arg(t.name, columns.join(QLatin1Char(','))));
            ok = ok &&
                 q.prepare(
                     QStringLiteral("insert into %1 values (%2)").arg(t.name, marks.join(QLatin1Char(','))));
            for (const QVariantList& row : t.rows) {
                for (int i = 0; i < t.columns.size(); ++i)
                    q.bindValue(i, i < row.size() ? row.at(i) : QVariant());
                ok = ok && q.exec();
            }
        }
        ok = ok && q.exec(QStringLiteral("commit"));
        if (!ok)
            qWarning("the SQLite fixture %s: %s", qPrintable(path), qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void writeUdl(const QString& path, const QString& provider, const QString& dataSource,
              const QString& password) {
    QString init = QStringLiteral("Provider=") + provider + QStringLiteral(";Data Source=") + dataSource;
    if (!password.isEmpty())
        init += QStringLiteral(";Jet OLEDB:Database Password=") + password;
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + init +
        QStringLiteral("\r\n");
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xff));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace LuckyDrawFixture
