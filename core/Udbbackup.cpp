#include "Udbbackup.h"

#include "Application.h"
#include "DbBackup.h"
#include "DbReason.h"
#include "Errors.h"
#include "OutputGuard.h"
#include "Pictures.h"
#include "Prompt.h"
#include "Query.h"
#include "Updata.h"
#include "ui_Udbbackup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <exception>

TFdbbackup* Fdbbackup = nullptr;

std::function<QDateTime()> TFdbbackup::clock = [] { return QDateTime::currentDateTime(); };

namespace {

// The names of the database file a restore hint may carry: the design's, and the one of
// window-text files of earlier versions.
const QString kDesignFile = QStringLiteral("mvdj.db");
const QString kEarlierFile = QStringLiteral("mvdj.mdb");

// The restore hint for the database file `file`: its name and those of its log and index
// (a window-text file of an earlier version names the database alone), on a line of their
// own. A name too long for the label's lines is shortened
// in its middle; the full paths are the label's tooltip.
void showRestoreHint(QLabel* label, const QString& file) {
    QString hint = label->text();
    hint.replace(kEarlierFile, kDesignFile);
    if (!hint.contains(kDesignFile + QStringLiteral("-wal")))
        hint.replace(kDesignFile, kDesignFile + QStringLiteral("、") + kDesignFile +
                                      QStringLiteral("-wal、") + kDesignFile + QStringLiteral("-shm"));
    if (const qsizetype at = hint.indexOf(kDesignFile); at > 0)
        hint.insert(at, QLatin1Char('\n'));
    const QString name = QFileInfo(file).fileName();
    const QFontMetrics metrics(label->font());
    auto fits = [&](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, label->width(), INT_MAX), Qt::TextWordWrap, text).height() <=
               label->height();
    };
    QString shown = name;
    for (int width = metrics.horizontalAdvance(name);
         width > 0 && !fits(QString(hint).replace(kDesignFile, shown)); width -= metrics.averageCharWidth())
        shown = metrics.elidedText(name, Qt::ElideMiddle, width);
    label->setText(hint.replace(kDesignFile, shown));
    const QString path = QDir::toNativeSeparators(file);
    label->setToolTip(path + QLatin1Char('\n') + path + QStringLiteral("-wal\n") + path +
                      QStringLiteral("-shm"));
}

// Why a backup or a compaction failed, in the catalogue's words, and the file concerned.
QString reasonOf(const DbBackup::Failure& f) {
    qWarning("%s: %s", qPrintable(f.file), qPrintable(f.message()));
    return f.code != 0 ? DbReasonText(f.code) : Fdata->GetMsg(QStringLiteral("0247"));
}

} // namespace

TFdbbackup::TFdbbackup(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFdbbackup>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui_->Image1->setPixmap(
        Pictures::softGradient(QSize(64, 41), QColor(0xEE, 0xF3, 0xFA), QColor(0xC9, 0xD8, 0xEE)));
    ui_->Image1->lower();

    connectGuarded(ui_->btebackupbutton, &QToolButton::clicked, this,
                   &TFdbbackup::btebackupPropertiesButtonClick);
    connectGuarded(ui_->btnbackup, &QPushButton::clicked, this, &TFdbbackup::btnbackupClick);
    connectGuarded(ui_->btnprior, &QPushButton::clicked, this, &TFdbbackup::btnpriorClick);
    connectGuarded(ui_->btncancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFdbbackup::~TFdbbackup() {
    if (Fdbbackup == this)
        Fdbbackup = nullptr;
}

void TFdbbackup::FormCreate() {
    Fdata->LocalizeForm(this);
    ui_->btebackup->setText(Fdata->apppath + QStringLiteral("backup/"));
    showRestoreHint(ui_->Label5, DbBackup::databaseFile(TFdata::ado));
}

void TFdbbackup::reject() {
    // Not while a backup or a compaction runs: it ends by itself.
    if (!working_)
        QDialog::reject();
}

void TFdbbackup::closeEvent(QCloseEvent* event) {
    if (working_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFdbbackup::showProgress(qint64 done, qint64 total) {
    if (total < 0) {
        // No measure: the bar shows that work goes on.
        ui_->backpb->setRange(0, 0);
        return;
    }
    // The bar counts bytes; a file beyond its range is counted in kilobytes.
    qint64 unit = 1;
    while (total / unit > INT_MAX)
        unit *= 1024;
    ui_->backpb->setRange(0, int(total / unit));
    ui_->backpb->setValue(int(done / unit));
}

void TFdbbackup::runWork(const std::function<void(const std::function<void(qint64, qint64)>&)>& work) {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{-1};
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work([&](qint64 d, qint64 t) {
                done = d;
                total = t;
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(50);
    connect(&tick, &QTimer::timeout, this, [&] { showProgress(done, total); });
    const QList<QWidget*> inputs{ui_->btebackupbutton, ui_->btnbackup, ui_->btnprior, ui_->btncancel};
    for (QWidget* w : inputs)
        w->setEnabled(false);
    working_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    showProgress(0, -1);
    thread->start();
    tick.start();
    // Paints and answers the window system; keys and clicks wait until the work is done.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    tick.stop();
    // Keys and clicks made meanwhile reach the disabled buttons and the refused Esc now, so
    // that none of them starts the work again.
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
    working_ = false;
    for (QWidget* w : inputs)
        w->setEnabled(true);
    if (failure) {
        ui_->backpb->setRange(0, 1);
        ui_->backpb->setValue(0);
        std::rethrow_exception(failure);
    }
    showProgress(done, total);
}

void TFdbbackup::btebackupPropertiesButtonClick() {
    const QString start = Fdata->apppath + QStringLiteral("backup");
    const QString chosen =
        Prompt::existingFolder(ui_->lbldir->text(), QFileInfo(start).isDir() ? start : Fdata->apppath);
    if (!chosen.isEmpty())
        ui_->btebackup->setText(DbBackup::folderText(chosen));
}

void TFdbbackup::btnbackupClick() {
    const QString folder = ui_->btebackup->text();
    // Only the last level is made.
    const QString clean = QDir::cleanPath(folder);
    if (!QFileInfo(clean).isDir() && !QDir().mkdir(clean))
        throw IoError(Fdata->FormatMsg(QStringLiteral("0162"), {QDir::toNativeSeparators(clean)}));
    const QString target = folder + DbBackup::fileName(clock());
    // The new backup replaces a file of that name: never one the program itself uses.
    if (const QString refused = OutputGuard::refusal(target); !refused.isEmpty())
        throw IoError(refused);
    const QString database = DbBackup::databaseFile(TFdata::ado);
    try {
        runWork([&](const DbBackup::Progress& progress) { DbBackup::backup(database, target, progress); });
    } catch (const DbBackup::Failure& e) {
        throw IoError(Fdata->FormatMsg(QStringLiteral("0163"), {reasonOf(e)}) + QLatin1Char('\n') +
                      Fdata->FormatMsg(QStringLiteral("0250"), {QDir::toNativeSeparators(e.file)}));
    }
    Fdata->MsgBox(QStringLiteral("0057"), QStringLiteral("011"), Prompt::InfoOk);
}

void TFdbbackup::btnpriorClick() {
    if (Fdata->MsgBox(QStringLiteral("0056"), QStringLiteral("011"), Prompt::QuestionYesNo) != Prompt::IdYes)
        return;
    const QString database = DbBackup::databaseFile(TFdata::ado);
    // In place, on a connection of its own: the program's connection and those of other
    // stations stay open and wait while the write lock is taken.
    try {
        runWork([&](const DbBackup::Progress&) { DbBackup::compact(database); });
    } catch (const DbBackup::Failure& e) {
        const bool busy = e.code == SQLITE_BUSY || e.code == SQLITE_LOCKED;
        Prompt::messageBox(Fdata->GetMsg(busy ? QStringLiteral("0164") : QStringLiteral("0055")),
                           Fdata->GetMsg(QStringLiteral("010")), Prompt::WarningOk,
                           reasonOf(e) + QStringLiteral("\n\n") +
                               Fdata->FormatMsg(QStringLiteral("0250"), {QDir::toNativeSeparators(e.file)}));
        return;
    }
    ui_->backpb->setRange(0, 1);
    ui_->backpb->setValue(1);
    // The connection is opened again, and the project list and the user list are read again.
    // (The catalogue is held in memory, not in the database: it stays as it was.)
    QSqlDatabase::database(TFdata::ado, false).close();
    QString reopenError;
    if (!Fdata->ReopenDatabase(&reopenError))
        throw DbError(reopenError);
    Query* items = Fdata->qy_itemmana;
    items->close();
    items->setSql(QStringLiteral("select * from dj_item order by lt_file desc"));
    items->open();
    Query* users = Fdata->qy_user;
    users->close();
    users->setSql(QStringLiteral("select * from sys_user order by ur_no"));
    users->open();
    Fdata->MsgBox(QStringLiteral("0054"), QStringLiteral("010"), Prompt::InfoOk);
}

void RunBackupDialog(QWidget* owner) {
    if (!Fdbbackup)
        Fdbbackup = new TFdbbackup(owner);
    std::unique_ptr<TFdbbackup> dialog(Fdbbackup);
    dialog->exec();
}
