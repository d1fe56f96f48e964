#include "AppTestMain.h"
#include "Application.h"
#include "Catalogue.h"
#include "Database.h"
#include "Prompt.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <functional>
#include <memory>

// The file and folder choosers must not open the database files: on Linux, closing any
// descriptor of a file drops every POSIX lock the process holds on it, and another
// program's connection then takes itself for the last one and removes the WAL that this
// program still writes into.

namespace {

// The second program: opens the database, counts the winners, closes it.
int countInOtherProcess(const QString& file) {
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--count"), file});
    if (!other.waitForFinished(30000) || other.exitCode() != 0)
        return -1;
    return QString::fromLatin1(other.readAllStandardOutput()).trimmed().toInt();
}

void addWinners(int from, int to) {
    for (int i = from; i < to; ++i)
        Seed::winner(QStringLiteral("P"), QString::number(i), {{"jw_invalid", ""}});
}

// Runs the steps in turn on the active modal window, each as soon as it is the window the
// step expects (the step returns false while it is not).
using Step = std::function<bool(QWidget* modal)>;
void runSteps(const QList<Step>& steps) {
    auto* timer = new QTimer;
    auto at = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, steps, at] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && *at < steps.size() && steps.at(*at)(modal))
            ++*at;
        if (*at == steps.size()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// Types a name into the focused box of the save chooser and presses Enter.
Step typeName(const QString& name) {
    return [name](QWidget* modal) {
        if (!qobject_cast<QFileDialog*>(modal))
            return false;
        // The window manager gives the chooser the keyboard back when a box over it closes.
        if (!QApplication::activeWindow())
            modal->activateWindow();
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit || edit->objectName() != QLatin1String("fileNameEdit"))
            return false;
        edit->selectAll();
        QTest::keyClicks(edit, name);
        // The completer offers the existing file of a longer name: Esc closes its list, as a
        // user does who means the name typed.
        if (edit->completer() && edit->completer()->popup()->isVisible())
            QTest::keyClick(edit->completer()->popup(), Qt::Key_Escape);
        // Enter may open the replace question, whose loop must not run inside this step.
        QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
        return true;
    };
}

// Answers the replace question with `button`, after noting its text.
Step answerBox(QStringList* texts, QMessageBox::StandardButton button) {
    return [texts, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        *texts << box->text();
        box->button(button)->click();
        return true;
    };
}

} // namespace

class TestChoosers : public QObject {
    Q_OBJECT
private slots:
    // A chooser in a Chinese installation: Qt's own texts translated, the type of a folder
    // from the catalogue, sizes and dates written in the installation's locale.
    void chooserSpeaksTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("folderType");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("gb") << QStringLiteral("gb") << QStringLiteral("zh_CN") << QStringLiteral("文件夹")
                            << QStringLiteral("取消");
        QTest::newRow("big5") << QStringLiteral("big5") << QStringLiteral("zh_TW") << QStringLiteral("資料夾")
                              << QStringLiteral("取消");
    }
    void chooserSpeaksTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(QString, folderType);
        QFETCH(QString, cancel);
        TestProgramFolder folder;
        folder.writeFile(QStringLiteral("cntdj.ini"), "[Setup]\nLanguage=" + language.toLatin1() + "\n");
        folder.start();
        Application::useLanguage(language);
        QCOMPARE(QLocale().name(), locale);
        QDir(folder.path()).mkdir(QStringLiteral("photos"));
        folder.writeFile(QStringLiteral("list.txt"), QByteArray(2048, 'x'));

        QFileDialog dialog(nullptr, QStringLiteral("choose"));
        Prompt::prepareChooser(&dialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QAbstractItemModel* list = dialog.proxyModel();
        QVERIFY(list);
        auto rowOf = [&](const QString& name) {
            const QModelIndex root = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))->rootIndex();
            for (int r = 0; r < list->rowCount(root); ++r)
                if (list->index(r, 0, root).data().toString() == name)
                    return list->index(r, 0, root);
            return QModelIndex();
        };
        QTRY_VERIFY(rowOf(QStringLiteral("list.txt")).isValid() && rowOf(QStringLiteral("photos")).isValid());
        const QModelIndex photos = rowOf(QStringLiteral("photos"));
        const QModelIndex file = rowOf(QStringLiteral("list.txt"));
        QCOMPARE(photos.siblingAtColumn(2).data().toString(), folderType);
        QCOMPARE(photos.siblingAtColumn(2).data().toString(), CatalogueText(QStringLiteral("0343")));
        const QLocale zh(locale);
        QCOMPARE(file.siblingAtColumn(1).data().toString(), zh.formattedDataSize(2048));
        const QDateTime modified = QFileInfo(folder.file(QStringLiteral("list.txt"))).lastModified();
        QCOMPARE(file.siblingAtColumn(3).data().toString(), zh.toString(modified, QLocale::ShortFormat));
        QCOMPARE(list->headerData(3, Qt::Horizontal).toString(),
                 QCoreApplication::translate("QFileSystemModel", "Date Modified"));
        QVERIFY(list->headerData(3, Qt::Horizontal).toString() != QStringLiteral("Date Modified"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
        dialog.reject();
    }

    // The save chooser as a user meets it: the typed name keeps its dots and gets the filter's
    // extension unless it ends in it; the replace question names the file that will be
    // written and comes only when that file exists; declined, the chooser stays open.
    void saveChooserAsksAboutTheWrittenFile() {
        TestProgramFolder folder;
        folder.start();
        folder.writeFile(QStringLiteral("names2024.12.xlsx"), "old");
        folder.writeFile(QStringLiteral("teams.xlsx"), "old");
        const QString filter = QStringLiteral("Microsoft Excel (*.xlsx)");
        const bool scripted = Prompt::isScripted();
        Prompt::setScripted(false);
        QStringList boxes;
        auto save = [&](const QList<Step>& steps) {
            runSteps(steps);
            return Prompt::saveFileName(QStringLiteral("export"), folder.path(), filter);
        };
        const QString dated = save({typeName(QStringLiteral("names2024.12.13"))});
        const QString declined = save({typeName(QStringLiteral("teams")), answerBox(&boxes, QMessageBox::No),
                                       typeName(QStringLiteral("teams2"))});
        const QString replaced =
            save({typeName(QStringLiteral("teams")), answerBox(&boxes, QMessageBox::Yes)});
        Prompt::setScripted(scripted);
        QCOMPARE(dated, folder.file(QStringLiteral("names2024.12.13.xlsx")));
        QCOMPARE(declined, folder.file(QStringLiteral("teams2.xlsx")));
        QCOMPARE(replaced, folder.file(QStringLiteral("teams.xlsx")));
        const QString question = CatalogueText(
            QStringLiteral("0380"), {QDir::toNativeSeparators(folder.file(QStringLiteral("teams.xlsx")))});
        QCOMPARE(boxes, (QStringList{question, question}));
    }

    void chooserLeavesTheDatabaseAlone_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("file chooser") << int(QFileDialog::ExistingFile);
        QTest::newRow("folder chooser") << int(QFileDialog::Directory);
    }
    void chooserLeavesTheDatabaseAlone() {
        QFETCH(int, mode);
        TestProgramFolder folder;
        folder.start();
        const QString db = folder.file(QStringLiteral("mvdj.db"));
        addWinners(0, 50);
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));

        // A chooser lists the program folder, in detail (icons and types), and a path is
        // typed into it so that its completer lists the folder too.
        {
            QFileDialog dialog(nullptr, QStringLiteral("choose"));
            Prompt::prepareChooser(&dialog);
            dialog.setFileMode(static_cast<QFileDialog::FileMode>(mode));
            dialog.setViewMode(QFileDialog::Detail);
            dialog.setDirectory(folder.path());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, folder.path() + QStringLiteral("mv"));
            QTest::qWait(1500);
            dialog.reject();
        }

        QCOMPARE(countInOtherProcess(db), 50);
        addWinners(50, 100);
        // Every committed row is in the file for anyone who opens it.
        QCOMPARE(countInOtherProcess(db), 100);
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--count") == 0) {
        QCoreApplication app(argc, argv);
        const QString name = QStringLiteral("other");
        int count = -1;
        {
            Sql::openSqlite(name, QString::fromLocal8Bit(argv[2]));
            count = Sql::scalar(name, QStringLiteral("select count(*) from win_rut")).toInt();
            QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(name);
        std::printf("%d\n", count);
        return 0;
    }
    return AppTest::run<TestChoosers>(argc, argv, AppTest::Kind::Windows, __FILE__);
}

#include "test_choosers.moc"
