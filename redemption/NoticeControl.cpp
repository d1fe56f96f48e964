#include "NoticeControl.h"

#include "Prompt.h"
#include "Query.h"
#include "Sound.h"
#include "Umain.h"
#include "Unotice.h"
#include "Unoticefilter.h"
#include "Updata.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace NoticeControl {

namespace {

const QString kAll = QStringLiteral("--");

// The notice's state.
struct State {
    bool open = false;
    QString batch;
} state;

void reloadPrizes() {
    Query* q = Fdata->qy_jianpin;
    q->close();
    q->setSql(QStringLiteral("select * from jianpin where jx_file=? order by jx_index"), {Fdata->itemfile});
    q->open();
}

// Runs the filter dialog; true when the winners query has been opened on its choice.
bool chooseWinners() {
    Fnoticefilter = new TFnoticefilter(Fmain);
    std::unique_ptr<TFnoticefilter> dialog(Fnoticefilter);
    const bool ok = dialog->exec() == QDialog::Accepted;
    const bool byLevel = dialog->byLevel();
    const QString level = dialog->levelValue();
    const QString batch = dialog->batchValue();
    dialog.reset();
    Fnoticefilter = nullptr;
    if (!ok)
        return false;
    if (byLevel) {
        if (level == kAll)
            OpenWinnerQuery(WinnerChoice::All, QString(), 0);
        else
            OpenWinnerQuery(WinnerChoice::Level, level, 0);
        return true;
    }
    if (batch == kAll) {
        OpenWinnerQuery(WinnerChoice::All, QString(), 0);
        return true;
    }
    bool isNumber = false;
    const int number = batch.toInt(&isNumber);
    if (!isNumber) {
        // Winners entered without a batch form an entry of their own that names no batch.
        Fdata->MsgBox(QStringLiteral("0130"), QStringLiteral("010"), Prompt::WarningOk);
        return false;
    }
    OpenWinnerQuery(WinnerChoice::Batch, QString(), number);
    return true;
}

} // namespace

bool isOpen() {
    return state.open;
}

QString batch() {
    return state.batch;
}

void setOpen(bool open) {
    state.open = open;
}

void OpenWinnerQuery(WinnerChoice choice, const QString& level, int number) {
    state.batch.clear();
    Query* q = Fdata->qy_win_qry;
    q->close();
    const QString base = QStringLiteral("select * from win_qry where jw_file=?");
    // In the order the winners were drawn: a paste numbers each batch from 1, so the order
    // within the batch alone would cut every level into short runs.
    const QString order = QStringLiteral(" order by jw_idxtime,jw_idxsort,jw_num");
    if (choice == WinnerChoice::Level) {
        q->setSql(base + QStringLiteral(" and jw_lvidx=?") + order, {Fdata->itemfile, level});
    } else if (choice == WinnerChoice::Batch) {
        q->setSql(base + QStringLiteral(" and jw_idxtime=?") + order, {Fdata->itemfile, number});
        state.batch = QString::number(number);
    } else {
        q->setSql(base + order, {Fdata->itemfile});
    }
    q->open();
}

void PlayNoticeSound(NoticeSound sound) {
    if (Sound::isLooping())
        Sound::stop();
    if (sound != NoticeSound::Loop)
        return;
    // With no notice sound chosen the notice shows silently.
    const QString stored = Fmain->settings().soundnt;
    if (stored.isEmpty())
        return;
    const QString file = Fdata->GetAbsPath(QLatin1Char('1'), stored);
    if (!Sound::isPlayable(file)) {
        // Said once, as the notice opens; never over the notice on the screen.
        if (Fnotice && Fnotice->isVisible())
            return;
        Fdata->MsgBox(QStringLiteral("0131"), QStringLiteral("010"), Prompt::WarningOk,
                      {QDir::toNativeSeparators(file)});
        return;
    }
    Sound::loop(file);
}

void at_noticeopenExecute() {
    reloadPrizes();
    if (state.open)
        return;
    if (!chooseWinners())
        return;

    state.open = true;
    if (!Fnotice)
        Fnotice = new TFnotice;
    TFnotice* notice = Fnotice;
    notice->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    notice->setProperty(TFmain::kTakesMainKeys, true);
    // Keys that would put a window over the notice do nothing while it is in front.
    notice->setProperty(TFmain::kMainKeysOnly,
                        QStringList({QStringLiteral("at_noticeopen"), QStringLiteral("at_noticeclose"),
                                     QStringLiteral("at_fullclose"), QStringLiteral("at_soundopen")}));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        notice->setGeometry(screen->geometry());
    notice->timenotice->setInterval(Fmain->settings().noticespeed);

    if (Fmain->settings().soundopen)
        PlayNoticeSound(NoticeSound::Loop);

    notice->showFullScreen();
    notice->activateWindow();
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void at_noticecloseExecute() {
    if (!state.open)
        return;
    noticeClosed();
    if (Fnotice)
        Fnotice->close();
}

void at_fullcloseExecute() {
    if (state.open)
        TFmain::runOpener(QStringLiteral("at_noticeclose"));
}

void noticeClosed() {
    if (!state.open)
        return;
    state.open = false;
    if (Fmain && Fmain->settings().soundopen)
        PlayNoticeSound(NoticeSound::Stop);
    QGuiApplication::restoreOverrideCursor();
}

void at_soundopenExecute() {
    if (Fmain->settings().soundopen) {
        PlayNoticeSound(NoticeSound::Stop);
        Fmain->setSoundOn(false);
    } else {
        if (state.open)
            PlayNoticeSound(NoticeSound::Loop);
        Fmain->setSoundOn(true);
    }
}

} // namespace NoticeControl
