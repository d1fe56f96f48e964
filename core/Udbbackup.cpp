#include "Udbbackup.h"
#include "Application.h"
#include "Pictures.h"

#include "DbBackup.h"
#include "Errors.h"
#include "Prompt.h"
#include "Query.h"
#include "Updata.h"
#include "ui_Udbbackup.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QToolButton>

#include <climits>

TFdbbackup* Fdbbackup = nullptr;

std::function<QDateTime()> TFdbbackup::clock = [] { return QDateTime::currentDateTime(); };

namespace {

// The names of the database file a restore hint may carry: the design's, and the one of
// window-text files of earlier versions.
const QString kDesignFile = QStringLiteral("mvdj.db");
const QString kEarlierFile = QStringLiteral("mvdj.mdb");

} // namespace

TFdbbackup::TFdbbackup(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFdbbackup>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    lbldir = ui_->lbldir;
    btebackup = ui_->btebackup;
    btebackupbutton = ui_->btebackupbutton;
    backpb = ui_->backpb;
    Label5 = ui_->Label5;
    btnprior = ui_->btnprior;
    btnbackup = ui_->btnbackup;
    btncancel = ui_->btncancel;
    ui_->Image1->setPixmap(
        Pictures::softGradient(QSize(64, 41), QColor(0xEE, 0xF3, 0xFA), QColor(0xC9, 0xD8, 0xEE)));
    ui_->Image1->lower();

    connectGuarded(btebackupbutton, &QToolButton::clicked, this, &TFdbbackup::btebackupPropertiesButtonClick);
    connectGuarded(btnbackup, &QPushButton::clicked, this, &TFdbbackup::btnbackupClick);
    connectGuarded(btnprior, &QPushButton::clicked, this, &TFdbbackup::btnpriorClick);
    connectGuarded(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFdbbackup::~TFdbbackup() {
    if (Fdbbackup == this)
        Fdbbackup = nullptr;
}

void TFdbbackup::FormCreate() {
    Fdata->LocalizeForm(this);
    btebackup->setText(Fdata->apppath + QStringLiteral("backup/"));
    // The restore hint names the database file the program uses.
    const QString file = DbBackup::databaseFile(TFdata::ado);
    const QString shown = QFileInfo(file).absolutePath() + QLatin1Char('/') == Fdata->apppath
                              ? QFileInfo(file).fileName()
                              : QDir::toNativeSeparators(file);
    QString hint = Label5->text();
    hint.replace(kEarlierFile, kDesignFile);
    Label5->setText(hint.replace(kDesignFile, shown));
}

void TFdbbackup::btebackupPropertiesButtonClick() {
    const QString start = Fdata->apppath + QStringLiteral("backup");
    const QString chosen =
        Prompt::existingFolder(lbldir->text(), QFileInfo(start).isDir() ? start : Fdata->apppath);
    if (!chosen.isEmpty())
        btebackup->setText(DbBackup::folderText(chosen));
}

void TFdbbackup::btnbackupClick() {
    const QString folder = btebackup->text();
    // Only the last level is made.
    const QString clean = QDir::cleanPath(folder);
    if (!QFileInfo(clean).isDir() && !QDir().mkdir(clean))
        throw IoError(Fdata->FormatMsg(QStringLiteral("0162"), {QDir::toNativeSeparators(clean)}));
    const QString target = folder + DbBackup::fileName(clock());

    backpb->setMinimum(0);
    backpb->setValue(0);
    qint64 unit = 1;
    auto progress = [&](qint64 done, qint64 total) {
        // The bar counts bytes; a file beyond its range is counted in kilobytes.
        while (total / unit > INT_MAX)
            unit *= 1024;
        backpb->setMaximum(int(total / unit));
        backpb->setValue(int(done / unit));
        backpb->repaint();
        repaint();
    };
    try {
        DbBackup::backup(TFdata::ado, target, progress);
    } catch (const AppError& e) {
        throw IoError(Fdata->FormatMsg(QStringLiteral("0163"), {e.message()}));
    }
    Fdata->MsgBox(QStringLiteral("0057"), QStringLiteral("011"), Prompt::InfoOk);
}

void TFdbbackup::btnpriorClick() {
    if (Fdata->MsgBox(QStringLiteral("0056"), QStringLiteral("011"), Prompt::QuestionYesNo) != Prompt::IdYes)
        return;
    const QString file = DbBackup::databaseFile(TFdata::ado);
    const QString temp = DbBackup::compactTempFile(file);
    // The compacted copy is made and checked while the database stays open and in use.
    try {
        DbBackup::compactInto(TFdata::ado, temp);
    } catch (const AppError& e) {
        qWarning("compaction: %s", qPrintable(e.message()));
        Fdata->MsgBox(QStringLiteral("0055"), QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
    // The file is replaced only while no connection of the program has it open; the
    // queries keep the rows they read.
    QSqlDatabase::database(TFdata::ado, false).close();
    QString why;
    const bool replaced = DbBackup::replaceDatabase(temp, file, &why);
    if (!replaced)
        qWarning("compaction: %s", qPrintable(why));
    QString reopenError;
    if (!Fdata->ReopenDatabase(&reopenError))
        throw DbError(reopenError);
    Fdata->LoadMessages();
    if (!replaced) {
        Fdata->MsgBox(QStringLiteral("0164"), QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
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
