#include "AppTestMain.h"
#include "Core.h"
#include "ListWindowSupport.h"
#include "MainWindowSupport.h"
#include "NoticeControl.h"
#include "Prompt.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sound.h"
#include "Sql.h"
#include "Umain.h"
#include "Unotice.h"
#include "Unoticefilter.h"
#include "Updata.h"
#include "Usetup.h"
#include "Uwdws.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Sound files that are no regular file: a named pipe or a folder chosen as a sound. Opening a
// pipe for reading waits for a writer that never comes, so every place that checks or plays a
// sound is tried on one; each returns, says the file cannot be played where it says so for any
// such file, and the program goes on.

namespace {

// Opens the pipe for writing once a reader has waited on it for `patienceMs`, so that a reader
// stuck in its open is let go and the test can fail instead of hanging. Whether it had to.
class PipeRelease {
public:
    PipeRelease(const QString& pipe, int patienceMs)
        : path_(QFile::encodeName(pipe)), thread_([this, patienceMs] { run(patienceMs); }) {}
    ~PipeRelease() {
        done_ = true;
        thread_.join();
    }
    bool released() const { return released_; }

private:
    void run(int patienceMs) {
        for (int waited = 0; !done_; waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waited < patienceMs)
                continue;
            // Succeeds only while a reader has the pipe open or waits in its open.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released_ = true;
                ::close(fd);
            }
        }
    }
    QByteArray path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

} // namespace

class TestSoundFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

    QString app(const QString& relative) const { return fx->folder.path() + relative; }
    QString native(const QString& stored) const {
        return QDir::toNativeSeparators(Fdata->GetAbsPath(QLatin1Char('1'), stored));
    }

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>(QStringLiteral("ADMIN"));
        Fdata->username = QStringLiteral("Admin");
        Core::registerWindows();
        Redemption::registerWindows();
        Seed::prize(ProjectFixture::item, QStringLiteral("01"),
                    {{"jx_level", "Gold"}, {"jx_caption", "Car"}, {"jx_qty", 10}, {"jx_per", 2}});
        Seed::winner(ProjectFixture::item, QStringLiteral("W1"),
                     {{"jw_lvidx", "01"},
                      {"jw_level", "Gold"},
                      {"jw_invalid", ""},
                      {"jw_idxtime", 1},
                      {"jw_idxsort", 1}});
        Fdata->OpenProjectQueries();
        Sound::clearRecorded();
        Prompt::clearAsked();
    }
    void cleanup() {
        Sound::setRecording(true);
        if (NoticeControl::isOpen())
            Fmain->action(QStringLiteral("at_noticeclose"))->trigger();
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        fx.reset();
    }

    void soundThatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a named pipe") << QStringLiteral("pipe");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }
    void soundThatIsNoRegularFile() {
        QFETCH(QString, kind);
        const QString stored = QStringLiteral("sound\\notice.fifo");
        QDir().mkpath(app(QStringLiteral("sound")));
        const QString path = app(QStringLiteral("sound/notice.fifo"));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        changeMainSettings([&](MainSettings& s) {
            s.soundnt = stored;
            s.sounddj = stored;
            s.verifyvalue.clear();
            s.verifymulti = false;
        });
        PipeRelease release(path, 3000);

        // The notice: Ctrl+PgUp, Enter in its filter. It opens, silently, with the message
        // that names the file.
        QApplication::setActiveWindow(Fmain);
        QTimer::singleShot(0, [] {
            QVERIFY(Fnoticefilter);
            QTest::keyClick(Fnoticefilter->focusWidget() ? Fnoticefilter->focusWidget()
                                                         : static_cast<QWidget*>(Fnoticefilter),
                            Qt::Key_Return);
        });
        QTest::keyClick(Fmain, Qt::Key_PageUp, Qt::ControlModifier);
        QVERIFY(NoticeControl::isOpen());
        QVERIFY(Fnotice && Fnotice->isVisible());
        QVERIFY(Sound::recorded().isEmpty());
        QCOMPARE(Prompt::askedTexts(),
                 QStringList{Fdata->FormatMsg(QStringLiteral("0131"), {native(stored)})});
        QVERIFY2(!release.released(), "the notice waited on the pipe");
        Fmain->action(QStringLiteral("at_noticeclose"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The setup dialog's two sound tests: each names the file it cannot play.
        {
            Prompt::clearAsked();
            TFsetup dialog(Fmain);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            dialog.findChild<QLineEdit*>(QStringLiteral("sound_edt_nt"))->setText(stored);
            dialog.findChild<QLineEdit*>(QStringLiteral("sound_edt_dj"))->setText(stored);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn4test")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn2test")), Qt::LeftButton);
            const QString cannot = Fdata->FormatMsg(QStringLiteral("0146"), {native(stored)});
            QCOMPARE(Prompt::askedTexts(), QStringList({cannot, cannot}));
            QVERIFY(Sound::recorded().isEmpty());
            QVERIFY2(!release.released(), "the setup dialog waited on the pipe");
        }

        // The counter plays it for real: the redemption is recorded and the window goes on.
        Sound::setRecording(false);
        TFmain::runOpener(QStringLiteral("at_wdows"));
        QApplication::setActiveWindow(Fmain);
        QVERIFY(Fwdws);
        QLineEdit* number = Fwdws->findChild<QLineEdit*>(QStringLiteral("cteno"));
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("W1$$$03"));
        QCOMPARE(
            Sql::scalar(TFdata::ado, QStringLiteral("select count(*) from dj_rut where dr_num='W1'")).toInt(),
            1);
        QCOMPARE(QApplication::focusWidget(), number);

        QVERIFY2(!release.released(), "the counter waited on the pipe");
    }
};

MVDJ_TEST_MAIN(TestSoundFiles)
#include "test_soundfiles.moc"
