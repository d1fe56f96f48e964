#include "Errors.h"
#include "Query.h"
#include "RulesTestMain.h"
#include "Sql.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {
const QString db = QStringLiteral("qtest");
}

// The cached query and the SQL helpers on a small table with a unique key.
class TestQuery : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The table as the database holds it, ordered by key: "k=name/n" per row.
    static QStringList tableRows() {
        QStringList out;
        QSqlQuery q = Sql::run(db, QStringLiteral("select k, name, n from t order by k"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString() + QLatin1Char('/') +
                       q.value(2).toString();
        return out;
    }
    // The query's cached rows, in the same form and order.
    static QStringList cachedRows(Query& q) {
        QStringList out;
        const int ck = q.columnIndex(QStringLiteral("k"));
        const int cn = q.columnIndex(QStringLiteral("name"));
        const int cv = q.columnIndex(QStringLiteral("n"));
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.value(r, ck).toString() + QLatin1Char('=') + q.value(r, cn).toString() +
                       QLatin1Char('/') + q.value(r, cv).toString();
        out.sort();
        return out;
    }
    static void openTable(Query& q) {
        q.setSql(QStringLiteral("select * from t order by k"));
        q.setUpdateTable(QStringLiteral("t"), {QStringLiteral("k")});
        q.open();
    }

private slots:
    void initTestCase() {
        Sql::openSqlite(db, dir_.filePath(QStringLiteral("q.db")));
        Sql::exec(db,
                  QStringLiteral("create table t (k text collate nocase not null, name text, n integer)"));
        Sql::exec(db, QStringLiteral("create unique index ux_t on t (k)"));
        Sql::exec(db, QStringLiteral("create table big (v integer)"));
        Transaction tr(db);
        for (int i = 0; i < 10001; ++i)
            Sql::exec(db, QStringLiteral("insert into big (v) values (?)"), {i});
        tr.commit();
    }
    void init() {
        Sql::exec(db, QStringLiteral("delete from t"));
        for (const char* k : {"a", "b", "c"})
            Sql::exec(db, QStringLiteral("insert into t (k, name, n) values (?, ?, ?)"),
                      {QString::fromLatin1(k), QString(QStringLiteral("name ") + QLatin1String(k)), 1});
    }
    void cleanupTestCase() {
        QSqlDatabase::database(db, false).close();
        QSqlDatabase::removeDatabase(db);
    }

    // The redemption window's write: the commit's sync waits for sync(), which puts the
    // per-commit sync back; a connection without it is left as it is.
    void deferredSync_data() {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("synchronous");
        QTest::addColumn<bool>("syncCalled");
        QTest::addColumn<int>("during");
        QTest::newRow("WAL, FULL") << QStringLiteral("wal") << 2 << true << 1;
        QTest::newRow("WAL, FULL, left without sync()") << QStringLiteral("wal") << 2 << false << 1;
        QTest::newRow("WAL, NORMAL") << QStringLiteral("wal") << 1 << true << 1;
        QTest::newRow("rollback journal, FULL") << QStringLiteral("delete") << 2 << true << 2;
    }
    void deferredSync() {
        QFETCH(QString, journal);
        QFETCH(int, synchronous);
        QFETCH(bool, syncCalled);
        QFETCH(int, during);
        const QString c = QStringLiteral("deferred");
        const QString file =
            dir_.filePath(QStringLiteral("deferred-%1.db").arg(QString::fromUtf8(QTest::currentDataTag())));
        Sql::openSqlitePlain(c, file, false);
        Sql::scalar(c, QStringLiteral("PRAGMA journal_mode=") + journal);
        Sql::exec(c, QStringLiteral("PRAGMA synchronous=%1").arg(synchronous));
        Sql::exec(c, QStringLiteral("create table if not exists r (n integer)"));
        {
            Sql::DeferredSync durability(c);
            QCOMPARE(Sql::scalar(c, QStringLiteral("PRAGMA synchronous")).toInt(), during);
            Transaction t(c);
            Sql::exec(c, QStringLiteral("insert into r (n) values (1)"));
            t.commit();
            if (syncCalled)
                durability.sync();
        }
        QCOMPARE(Sql::scalar(c, QStringLiteral("PRAGMA synchronous")).toInt(), synchronous);
        // The commit is whole and seen by another connection at once.
        {
            const QString other = QStringLiteral("deferred-reader");
            Sql::openSqlitePlain(other, file, true);
            QCOMPARE(Sql::scalar(other, QStringLiteral("select count(*) from r")).toInt(), 1);
            QSqlDatabase::database(other, false).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("deferred-reader"));
        QSqlDatabase::database(c, false).close();
        QSqlDatabase::removeDatabase(c);
    }

    void maxRecords_data() {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("expected");
        QTest::newRow("capped at 10000") << 10000 << 10000;
        QTest::newRow("no cap") << 0 << 10001;
        QTest::newRow("cap above the rows") << 20000 << 10001;
    }
    void maxRecords() {
        QFETCH(int, max);
        QFETCH(int, expected);
        Query q(nullptr, QStringLiteral("qy_big"), db);
        q.setSql(QStringLiteral("select v from big order by v"));
        q.setMaxRecords(max);
        q.open();
        QCOMPARE(q.recordCount(), expected);
        q.last();
        QCOMPARE(q.value(QStringLiteral("v")).toInt(), expected - 1);
    }

    // The cap is the statement's own limit; a statement with a limit keeps it.
    void capGoesIntoTheStatement_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordered") << "select * from t order by k" << 10
                                 << "select * from t order by k limit 10";
        QTest::newRow("semicolon") << "select * from t;" << 5 << "select * from t limit 5";
        QTest::newRow("own limit") << "select * from t LIMIT 1" << 5 << "select * from t LIMIT 1";
        QTest::newRow("no cap") << "select * from t" << 0 << "select * from t";
        QTest::newRow("limit in a text value") << "select * from t where k='limit 3' order by k" << 7
                                               << "select * from t where k='limit 3' order by k limit 7";
    }
    void capGoesIntoTheStatement() {
        QFETCH(QString, sql);
        QFETCH(int, max);
        QFETCH(QString, expected);
        QCOMPARE(Query::limitedSql(sql, max), expected);
    }

    void editingStaysInTheCacheUntilApplied() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        const QStringList before = tableRows();

        q.append();
        QCOMPARE(q.state(), Query::State::Insert);
        q.setValue(QStringLiteral("k"), QStringLiteral("d"));
        q.setValue(QStringLiteral("n"), QStringLiteral("4")); // typed text into an integer column
        q.post();
        QCOMPARE(q.rowStatus(q.recNo()), Query::RowStatus::Inserted);

        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("b")));
        q.edit();
        q.setValue(QStringLiteral("name"), QStringLiteral("changed"));
        q.cancel();
        QCOMPARE(q.text(QStringLiteral("name")), QStringLiteral("name b"));
        QCOMPARE(q.rowStatus(q.recNo()), Query::RowStatus::Unchanged);

        q.edit();
        q.setValue(QStringLiteral("name"), QStringLiteral("changed"));
        q.post();
        QCOMPARE(q.rowStatus(q.recNo()), Query::RowStatus::Modified);

        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("a")));
        q.deleteRecord();
        QCOMPARE(q.recordCount(), 3);

        // An append cancelled leaves no row behind.
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("zz"));
        q.cancel();
        QCOMPARE(q.recordCount(), 3);

        QVERIFY(q.hasPendingChanges());
        QCOMPARE(tableRows(), before);

        q.applyBatch();
        QVERIFY(!q.hasPendingChanges());
        const QStringList after{QStringLiteral("b=changed/1"), QStringLiteral("c=name c/1"),
                                QStringLiteral("d=/4")};
        QCOMPARE(tableRows(), after);
        QCOMPARE(cachedRows(q), after);
        // A second apply has nothing left to write.
        q.applyBatch();
        QCOMPARE(tableRows(), after);
    }

    // A key changed in the cache is written against the row's original key.
    void keyChangeAndDeleteAfterEdit() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("a")));
        q.edit();
        q.setValue(QStringLiteral("k"), QStringLiteral("a2"));
        q.post();
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("b")));
        q.edit();
        q.setValue(QStringLiteral("k"), QStringLiteral("b2"));
        q.post();
        q.deleteRecord(); // deletes the row read as "b"
        q.applyBatch();
        QCOMPARE(tableRows(), (QStringList{QStringLiteral("a2=name a/1"), QStringLiteral("c=name c/1")}));
    }

    // A failing row leaves the database as it was and the cache as it was; the cache can
    // then be corrected and written, or dropped.
    void failingBatch() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        const QStringList before = tableRows();
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("a")));
        q.edit();
        q.setValue(QStringLiteral("name"), QStringLiteral("edited"));
        q.post();
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("c")));
        q.deleteRecord();
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("new"));
        q.post();
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("B")); // the key compares without case
        q.post();
        const QStringList cache = cachedRows(q);

        QVERIFY_THROWS_EXCEPTION(DbError, q.applyBatch());
        QCOMPARE(tableRows(), before);
        QCOMPARE(cachedRows(q), cache);
        QVERIFY(q.hasPendingChanges());
        QVERIFY(!Sql::inTransaction(db));

        // Corrected, the whole batch is written once.
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("B")));
        q.edit();
        q.setValue(QStringLiteral("k"), QStringLiteral("b3"));
        q.post();
        q.applyBatch();
        QCOMPARE(tableRows(), (QStringList{QStringLiteral("a=edited/1"), QStringLiteral("b=name b/1"),
                                           QStringLiteral("b3=/"), QStringLiteral("new=/")}));
    }

    // The changed rows are tracked while other rows leave the cache before them: a deletion,
    // a cancelled append and a dropped row move the later changes up, and the batch still
    // writes exactly the changed rows.
    void changesFollowRowsThatLeave() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("c")));
        q.edit();
        q.setValue(QStringLiteral("name"), QStringLiteral("edited c"));
        q.post();
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("d"));
        q.post();
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("gone"));
        q.cancel(); // the append in Insert state leaves
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("dropped"));
        q.post();
        q.dropRow(q.recordCount() - 1);
        q.first();
        q.deleteRecord(); // "a": every later row moves up
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("e"));
        q.post();
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("b")));
        q.edit();
        q.setValue(QStringLiteral("n"), 2);
        q.post();
        q.applyBatch();
        QCOMPARE(tableRows(), (QStringList{QStringLiteral("b=name b/2"), QStringLiteral("c=edited c/1"),
                                           QStringLiteral("d=/"), QStringLiteral("e=/")}));
        QVERIFY(!q.hasPendingChanges());
        QCOMPARE(q.rowStatus(q.recordCount() - 1), Query::RowStatus::Unchanged);
    }

    // Single-row writes one after another: rows with other columns filled get their own
    // statement, and a refused row is dropped from the cache by applyOrCancel.
    void runOfSingleRowWrites() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        const QList<QVariantList> rows{{QStringLiteral("p1"), QStringLiteral("one"), 1},
                                       {QStringLiteral("p2"), QVariant(), 2},
                                       {QStringLiteral("p3"), QStringLiteral("three"), QVariant()},
                                       {QStringLiteral("p4"), QStringLiteral("four"), 4}};
        for (const QVariantList& row : rows) {
            q.append();
            q.setValue(QStringLiteral("k"), row.at(0));
            q.setValue(QStringLiteral("name"), row.at(1));
            q.setValue(QStringLiteral("n"), row.at(2));
            q.post();
            q.applyOrCancel();
        }
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("P1")); // the key compares without case
        q.post();
        QVERIFY_THROWS_EXCEPTION(DbError, q.applyOrCancel());
        QVERIFY(!q.hasPendingChanges());
        QCOMPARE(q.recordCount(), 7);
        QCOMPARE(tableRows(), (QStringList{QStringLiteral("a=name a/1"), QStringLiteral("b=name b/1"),
                                           QStringLiteral("c=name c/1"), QStringLiteral("p1=one/1"),
                                           QStringLiteral("p2=/2"), QStringLiteral("p3=three/"),
                                           QStringLiteral("p4=four/4")}));
    }

    void cancelBatchRestores() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        const QStringList read = cachedRows(q);
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("a")));
        q.edit();
        q.setValue(QStringLiteral("name"), QStringLiteral("x"));
        q.post();
        q.edit(); // a second edit of a modified row keeps the values first read
        q.setValue(QStringLiteral("name"), QStringLiteral("y"));
        q.post();
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("b")));
        q.deleteRecord();
        q.first();
        q.deleteRecord(); // "a", now the first row
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("z"));
        q.post();
        q.append(); // still in Insert state when the batch is cancelled
        q.setValue(QStringLiteral("k"), QStringLiteral("zz"));
        q.cancelBatch();
        QCOMPARE(cachedRows(q), read);
        // Deleted rows come back where they stood.
        QStringList keys;
        for (int r = 0; r < q.recordCount(); ++r)
            keys << q.value(r, q.columnIndex(QStringLiteral("k"))).toString();
        QCOMPARE(keys, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY(!q.hasPendingChanges());
        QCOMPARE(q.state(), Query::State::Browse);
        q.applyBatch();
        QCOMPARE(tableRows(), read);
    }

    void refreshReturnsToTheBookmark() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("b")));
        Sql::exec(db, QStringLiteral("insert into t (k) values ('0'), ('00')"));
        Sql::exec(db, QStringLiteral("update t set name = 'fresh' where k = 'b'"));
        q.refresh();
        QCOMPARE(q.recordCount(), 5);
        QCOMPARE(q.text(QStringLiteral("k")), QStringLiteral("b"));
        QCOMPARE(q.text(QStringLiteral("name")), QStringLiteral("fresh"));

        // The bookmarked row gone: the cursor stays on a row near where it was.
        Sql::exec(db, QStringLiteral("delete from t where k = 'b'"));
        q.refresh();
        QCOMPARE(q.recordCount(), 4);
        QVERIFY(q.recNo() >= 0 && q.recNo() < 4);

        // Without key fields, the row's values are the bookmark.
        Query plain(nullptr, QStringLiteral("qy_plain"), db);
        plain.setSql(QStringLiteral("select k, name from t order by k"));
        plain.open();
        QVERIFY(plain.locate(QStringLiteral("k"), QStringLiteral("c")));
        Sql::exec(db, QStringLiteral("insert into t (k) values ('000')"));
        plain.refresh();
        QCOMPARE(plain.text(QStringLiteral("k")), QStringLiteral("c"));
    }

    void locate_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("found"); // the key found, empty when none
        QTest::newRow("exact") << QVariant(QStringLiteral("name c")) << false << QStringLiteral("c");
        QTest::newRow("case differs") << QVariant(QStringLiteral("NAME C")) << false << QString();
        QTest::newRow("case ignored") << QVariant(QStringLiteral("NAME C")) << true << QStringLiteral("c");
        QTest::newRow("prefix only") << QVariant(QStringLiteral("name")) << true << QString();
        QTest::newRow("null") << QVariant() << false << QStringLiteral("n");
    }
    void locate() {
        QFETCH(QVariant, value);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, found);
        Sql::exec(db, QStringLiteral("insert into t (k, name) values ('n', null), ('e', '')"));
        Query q(nullptr, QStringLiteral("qy_t"), db);
        openTable(q);
        q.last();
        const int before = q.recNo();
        const bool ok = q.locate(QStringLiteral("name"), value,
                                 caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        QCOMPARE(ok, !found.isEmpty());
        if (ok)
            QCOMPARE(q.text(QStringLiteral("k")), found);
        else
            QCOMPARE(q.recNo(), before);
    }

    // A single quote is a character like any other, in commands, look-ups and batches.
    void singleQuotes() {
        const QString quoted = QStringLiteral("O'Neil's \"x\"");
        Sql::exec(db, QStringLiteral("insert into t (k, name) values (?, ?)"),
                  {QStringLiteral("q'1"), quoted});
        QCOMPARE(Sql::scalar(db, QStringLiteral("select k from t where name = ?"), {quoted}).toString(),
                 QStringLiteral("q'1"));
        QCOMPARE(Sql::exec(db, QStringLiteral("update t set n = 9 where k = ?"), {QStringLiteral("Q'1")}), 1);

        Query q(nullptr, QStringLiteral("qy_t"), db);
        q.setSql(QStringLiteral("select * from t where k in (?, ?) order by k"),
                 {QStringLiteral("q'1"), QStringLiteral("it's")});
        q.setUpdateTable(QStringLiteral("t"), {QStringLiteral("k")});
        q.open();
        QCOMPARE(q.recordCount(), 1);
        q.edit();
        q.setValue(QStringLiteral("name"), QStringLiteral("'"));
        q.post();
        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("it's"));
        q.setValue(QStringLiteral("name"), quoted);
        q.post();
        q.applyBatch();
        q.refresh();
        QCOMPARE(q.recordCount(), 2);
        QVERIFY(q.locate(QStringLiteral("k"), QStringLiteral("it's")));
        QCOMPARE(q.text(QStringLiteral("name")), quoted);
        QVERIFY(q.locate(QStringLiteral("name"), QStringLiteral("'")));
        QCOMPARE(q.text(QStringLiteral("k")), QStringLiteral("q'1"));
        QCOMPARE(q.value(QStringLiteral("n")).toInt(), 9);
        q.deleteRecord();
        q.applyBatch();
        QCOMPARE(
            Sql::scalar(db, QStringLiteral("select count(*) from t where k = ?"), {QStringLiteral("q'1")})
                .toInt(),
            0);
    }

    void errorsNameTheStatement() {
        try {
            Sql::exec(db, QStringLiteral("select * from no_such_table"));
            QFAIL("no DbError");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("no_such_table")));
        }
        try {
            Sql::exec(db, QStringLiteral("insert into t (k) values ('a')"));
            QFAIL("no DbError");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), SQLITE_CONSTRAINT);
        }
        Query q(nullptr, QStringLiteral("qy_t"), db);
        QVERIFY_THROWS_EXCEPTION(DbError, q.edit()); // closed
        QVERIFY_THROWS_EXCEPTION(DbError, Sql::exec(QStringLiteral("not_open"), QStringLiteral("select 1")));
    }

    // A commit that SQLite refuses is rolled back, and the error still carries SQLite's reason
    // (the rollback after it must not replace it).
    void refusedCommitKeepsItsReason() {
        Sql::exec(db, QStringLiteral("pragma foreign_keys = on"));
        Sql::exec(db, QStringLiteral("create table parent (id integer primary key)"));
        Sql::exec(db, QStringLiteral("create table child (p integer references parent (id) "
                                     "deferrable initially deferred)"));
        int code = -1;
        try {
            Transaction tr(db);
            Sql::exec(db, QStringLiteral("insert into child (p) values (7)")); // checked at the commit
            tr.commit();
        } catch (const DbError& e) {
            code = e.code();
        }
        Sql::exec(db, QStringLiteral("drop table child"));
        Sql::exec(db, QStringLiteral("drop table parent"));
        Sql::exec(db, QStringLiteral("pragma foreign_keys = off"));
        QCOMPARE(code, SQLITE_CONSTRAINT);
        QVERIFY(!Sql::inTransaction(db));
    }

    // Transactions nest: an inner failure makes the outer one fail; nothing is written.
    void nestedTransaction() {
        const QStringList before = tableRows();
        try {
            Transaction outer(db);
            Sql::exec(db, QStringLiteral("insert into t (k) values ('x1')"));
            Query q(nullptr, QStringLiteral("qy_t"), db);
            openTable(q);
            q.append();
            q.setValue(QStringLiteral("k"), QStringLiteral("a")); // duplicate
            q.post();
            q.applyBatch();
            outer.commit();
            QFAIL("no DbError");
        } catch (const DbError&) {
        }
        QCOMPARE(tableRows(), before);
        QVERIFY(!Sql::inTransaction(db));
        Sql::exec(db, QStringLiteral("insert into t (k) values ('x2')")); // the connection still works
    }
};

MVDJ_TEST_MAIN_NOGUI(TestQuery)
#include "test_query.moc"
