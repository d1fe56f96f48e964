/*
 * Checks that the table model shown over a cached query reports its rows, columns, headers and
 * display texts correctly, and sends consistent change signals through every kind of edit. Two
 * item model testers watch the model and a sort/filter proxy placed over it, so a wrong or missing
 * insert, remove or reset signal fails the test. After each step, the proxy's rows are compared
 * with the query's own records. That comparison catches a model that drifts from the data it
 * shows.
 */
#include "AppTestMain.h"
#include "Query.h"
#include "QueryModel.h"
#include "Sql.h"

#include <QAbstractItemModelTester>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Connection name shared by the setup, the test and the teardown; the SQLite file lives in the
// temporary directory owned by the test object.
const QString db = QStringLiteral("qmodel");
}

// The table model over a cached query, checked by Qt's model tester through every change.
class TestQueryModel : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        Sql::openSqlite(db, dir_.filePath(QStringLiteral("m.db")));
        Sql::exec(db,
                  QStringLiteral("create table t (k text not null, flag boolean, d datetime, n integer)"));
        // The three rows cover a true, false and NULL flag, a midnight date, a date with a time
        // and a NULL date, and an integer beside a NULL. The display checks below rely on these
        // rows.
        Sql::exec(db, QStringLiteral("insert into t values ('a', 1, '2024-05-01 00:00:00', 3), "
                                     "('b', 0, '2024-05-02 10:30:00', null), ('c', null, null, 7)"));
    }
    // The handle is taken without opening it, closed, and only then removed, so no open connection
    // is left under the name.
    void cleanupTestCase() {
        QSqlDatabase::database(db, false).close();
        QSqlDatabase::removeDatabase(db);
    }

    void everyChangeKeepsTheModelConsistent() {
        Query q(nullptr, QStringLiteral("qy_t"), db);
        new QueryField(&q, QStringLiteral("k"), FieldKind::Text, 20, QStringLiteral("Key"));
        new QueryField(&q, QStringLiteral("flag"), FieldKind::Boolean);
        new QueryField(&q, QStringLiteral("d"), FieldKind::DateTime);
        new QueryField(&q, QStringLiteral("n"), FieldKind::Integer);
        // Ordering by k fixes the row order a, b, c, so the row indices in the checks below are
        // stable.
        q.setSql(QStringLiteral("select * from t order by k"));
        q.setUpdateTable(QStringLiteral("t"), {QStringLiteral("k")});
        QueryModel model(&q);
        // In QtTest mode, any inconsistency the tester sees in the model's signals or answers
        // fails the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        // The proxy keeps its own row mapping, built from the model's signals alone, so a signal
        // that does not match the real change shows up as a proxy that disagrees with the query.
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto sameAsProxy = [&] {
            QCOMPARE(proxy.rowCount(), q.recordCount());
            for (int r = 0; r < proxy.rowCount(); ++r)
                QCOMPARE(proxy.index(r, 0).data().toString(), q.value(r, 0).toString());
        };

        q.open();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Key"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("n"));
        // A true flag is shown as a mark, and a false flag as empty text; a midnight datetime
        // shows only the date, while one with a time shows it in full, and a NULL integer shows
        // nothing.
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("\u2714"));
        QCOMPARE(model.index(1, 1).data().toString(), QString());
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("2024-05-01"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("2024-05-02 10:30:00"));
        QCOMPARE(model.index(1, 3).data().toString(), QString());
        sameAsProxy();

        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("d"));
        q.post();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("d"));
        sameAsProxy();

        q.append();
        q.cancel();
        QCOMPARE(model.rowCount(), 4);
        sameAsProxy();

        q.first();
        q.deleteRecord();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("b"));
        sameAsProxy();

        q.last();
        q.deleteRecord(); // the appended row
        sameAsProxy();

        q.append();
        q.setValue(QStringLiteral("k"), QStringLiteral("e"));
        q.post();
        q.dropRow(q.recordCount() - 1);
        sameAsProxy();

        q.edit();
        q.setValue(QStringLiteral("k"), QStringLiteral("changed"));
        q.post();
        sameAsProxy();

        // After the appends, deletes, drop and edit above, cancelling the batch is expected to
        // leave three rows.
        q.cancelBatch();
        QCOMPARE(model.rowCount(), 3);
        sameAsProxy();

        q.refresh();
        sameAsProxy();
        q.close();
        QCOMPARE(model.rowCount(), 0);
        sameAsProxy();
    }
};

MVDJ_TEST_MAIN(TestQueryModel)
#include "test_querymodel.moc"
