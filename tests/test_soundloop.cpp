#include "AppTestMain.h"
#include "ListWindowSupport.h"
#include "MainWindowSupport.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sound.h"
#include "ToneWav.h"
#include "Umain.h"
#include "Updata.h"
#include "Uwdws.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>

// Sounds through the real player into a sound server's null sink (the test command starts a
// private server: tests/support/with-null-audio.sh). What the sink plays is recorded from its
// monitor, so a stream that reports itself running while it plays nothing fails here, and
// the tones of different pitch tell which sound was heard and for how long.

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kToneMs = 300;
constexpr int kWindowMs = 100;

// The redemption sound and the command chime of the tests: two pitches whose strength is
// measured apart in each tenth of a second.
constexpr int kDingHz = 440;
constexpr int kDingMs = 400;
constexpr int kChimeHz = 1000;
constexpr int kChimeMs = 300;

// Records the null sink's monitor as 16-bit stereo samples.
class Recorder {
public:
    bool start(const QString& sink) {
        process_.setProgram(QStringLiteral("parec"));
        process_.setArguments(
            {QStringLiteral("-d"), sink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
             QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
             QStringLiteral("--channels=%1").arg(kChannels), QStringLiteral("--latency-msec=20")});
        process_.start();
        if (!process_.waitForStarted(3000))
            return false;
        // The monitor delivers silence from the start: wait for the first of it.
        QElapsedTimer t;
        t.start();
        while (process_.bytesAvailable() == 0 && t.elapsed() < 3000)
            process_.waitForReadyRead(100);
        return process_.bytesAvailable() > 0;
    }
    ~Recorder() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    // Lets events run for `ms` while recording; what was recorded in that time is added.
    void listen(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process_.waitForReadyRead(10);
            data_ += process_.readAllStandardOutput();
        }
        data_ += process_.readAllStandardOutput();
    }
    void clear() {
        listen(0);
        data_.clear();
    }

    // The loudness of each window of the left channel.
    QVector<double> loudness(int windowMs = kWindowMs) const {
        return windows(windowMs, [](const qint16* v, int n) {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += double(v[k * kChannels]) * v[k * kChannels];
            return std::sqrt(sum / n);
        });
    }
    // The amplitude of the tone of `hz` in each window of the left channel (Goertzel).
    QVector<double> tone(int hz) const {
        return windows(kWindowMs, [hz](const qint16* v, int n) {
            const double w = 2 * M_PI * hz / kRate;
            const double c = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (int k = 0; k < n; ++k) {
                const double s0 = v[k * kChannels] + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / n;
        });
    }

private:
    template <typename Measure>
    QVector<double> windows(int windowMs, Measure measure) const {
        QVector<double> out;
        const int frames = kRate * windowMs / 1000;
        const qsizetype windowBytes = qsizetype(frames) * kChannels * 2;
        for (qsizetype at = 0; at + windowBytes <= data_.size(); at += windowBytes)
            out.append(measure(reinterpret_cast<const qint16*>(data_.constData() + at), frames));
        return out;
    }
    QProcess process_;
    QByteArray data_;
};

// A sanitizer build runs several times slower than the program: its output is fed late and
// drops out however the program plays. There every step is played (the sanitizers check the
// audio thread's memory), but what was heard is only printed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHearingChecked = false;
#else
constexpr bool kHearingChecked = true;
#endif

#define VERIFY_HEARD(condition, what)                                                                        \
    do {                                                                                                     \
        if (kHearingChecked)                                                                                 \
            QVERIFY2(condition, qPrintable(what));                                                           \
        else if (!(condition))                                                                               \
            qInfo("not checked in a sanitizer build: %s", qPrintable(what));                                 \
    } while (false)

bool loud(double level) {
    return level > 2000; // a tone's is about 9 000 to 18 000, silence 0
}

// "#" for each loud window, "." for each quiet one.
QString picture(const QVector<double>& levels) {
    QString out;
    for (double v : levels)
        out += loud(v) ? QLatin1Char('#') : QLatin1Char('.');
    return out;
}

// The lengths, in windows, of the runs of loud windows.
QVector<int> runs(const QString& picture) {
    QVector<int> out;
    int run = 0;
    for (QChar c : QString(picture + QLatin1Char('.'))) {
        if (c == QLatin1Char('#')) {
            ++run;
        } else if (run) {
            out << run;
            run = 0;
        }
    }
    return out;
}

// Whether `picture` holds `count` sounds, each heard whole: a sound of `ms` covers at least
// the windows wholly inside it.
bool heardWhole(const QString& picture, int count, int ms) {
    const QVector<int> found = runs(picture);
    if (found.size() != count)
        return false;
    for (int run : found)
        if (run < ms / kWindowMs - 1 || run > ms / kWindowMs + 1)
            return false;
    return true;
}

void writeToneWav(const QString& path, int hz, int ms, int rate, int channels) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(toneWav(hz, ms, rate, channels));
}

// Each of `dings` redemption sounds and `chimes` chimes was heard whole.
void verifyHeardWhole(const Recorder& rec, int dings, int chimes) {
    const QString dingPicture = picture(rec.tone(kDingHz));
    const QString chimePicture = picture(rec.tone(kChimeHz));
    VERIFY_HEARD(heardWhole(dingPicture, dings, kDingMs),
                 QStringLiteral("redemption sounds: ") + dingPicture);
    VERIFY_HEARD(heardWhole(chimePicture, chimes, kChimeMs), QStringLiteral("chimes: ") + chimePicture);
}

} // namespace

class TestSoundLoop : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString sink;
    QString tone;
    QString ding;
    QString chime;

    void playing() { Sound::setRecording(false); }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("MVDJ_NULL_SINK"))
            QSKIP("No sound server with a null sink could be started (run through "
                  "tests/support/with-null-audio.sh, with pulseaudio and pulseaudio-utils installed).");
        sink = qEnvironmentVariable("MVDJ_NULL_SINK");
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            QSKIP("parec (pulseaudio-utils) is not installed: the null sink cannot be recorded.");
        // A short sine tone as MP3, made here: the notice loops MP3 files.
        tone = dir.filePath(QStringLiteral("tone.mp3"));
        const int buffers = kToneMs / 10;
        QProcess gst;
        gst.start(QStringLiteral("gst-launch-1.0"),
                  {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("wave=sine"),
                   QStringLiteral("freq=440"), QStringLiteral("samplesperbuffer=%1").arg(kRate / 100),
                   QStringLiteral("num-buffers=%1").arg(buffers), QStringLiteral("!"),
                   QStringLiteral("audio/x-raw,rate=%1,channels=%2").arg(kRate).arg(kChannels),
                   QStringLiteral("!"), QStringLiteral("audioconvert"), QStringLiteral("!"),
                   QStringLiteral("lamemp3enc"), QStringLiteral("!"), QStringLiteral("id3v2mux"),
                   QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + tone});
        if (!gst.waitForFinished(20000) || gst.exitCode() != 0 || !QFileInfo(tone).size())
            QSKIP("No MP3 encoder to make the test sound (gst-launch-1.0 of gstreamer1.0-tools with "
                  "lamemp3enc of gstreamer1.0-plugins-good).");
        QVERIFY(Sound::isPlayable(tone));
        // The program's own sounds are mono WAV files of 22 050 Hz; the chime is stereo here.
        ding = dir.filePath(QStringLiteral("ding.wav"));
        chime = dir.filePath(QStringLiteral("chime.wav"));
        writeToneWav(ding, kDingHz, kDingMs, 22050, 1);
        writeToneWav(chime, kChimeHz, kChimeMs, 44100, 2);
    }

    void init() { playing(); }
    // What the output still holds after a stop (a fraction of a second) is let play out, so
    // that the next test records only its own sounds.
    void cleanup() {
        Sound::stop();
        QTest::qWait(500);
    }

    // A 300 ms file plays on for many times its length, stops when told and starts again
    // from the kept samples; every tenth of a second of the loop is heard.
    void loopsUntilStoppedAndStartsAgain() {
        Recorder rec;
        QVERIFY2(rec.start(sink), "the null sink's monitor cannot be recorded");

        Sound::loop(tone);
        QVERIFY(Sound::isLooping());
        rec.listen(8 * kToneMs + 1000);
        const QString heard = picture(rec.loudness());
        const qsizetype begin = heard.indexOf(QLatin1Char('#'));
        VERIFY_HEARD(begin >= 0 && begin <= 1000 / kWindowMs, QStringLiteral("no sound: ") + heard);
        // From the first sound to the end of the recording (more than eight loops) no tenth
        // of a second is silent.
        const QString loop = heard.mid(begin + 1, heard.size() - begin - 2);
        VERIFY_HEARD(loop.size() * kWindowMs >= 7 * kToneMs && !loop.contains(QLatin1Char('.')),
                     QStringLiteral("the loop fell silent: ") + heard);

        Sound::stop();
        QVERIFY(!Sound::isLooping());
        rec.clear();
        rec.listen(1000);
        const QString after = picture(rec.loudness());
        VERIFY_HEARD(after.right(5) == QStringLiteral("....."), QStringLiteral("still playing: ") + after);

        // Started again (the notice reopened, the sound switched on): heard again at once.
        rec.clear();
        Sound::loop(tone);
        rec.listen(4 * kToneMs + 600);
        const QString again = picture(rec.loudness());
        const qsizetype restart = again.indexOf(QLatin1Char('#'));
        VERIFY_HEARD(restart >= 0 && restart <= 500 / kWindowMs, QStringLiteral("silent: ") + again);
        VERIFY_HEARD(!again.mid(restart + 1, again.size() - restart - 2).contains(QLatin1Char('.')),
                     QStringLiteral("the loop fell silent: ") + again);
    }

    // The loop is fed while the window's thread is busy (a screen grab, a long query): five
    // stalls of 200 ms leave no silent hundredth of a second. (A WAV loop: an MP3 has a
    // moment of silence at its seam.)
    void loopGoesOnWhileTheWindowIsBusy() {
        Recorder rec;
        QVERIFY2(rec.start(sink), "the null sink's monitor cannot be recorded");
        Sound::loop(ding);
        rec.listen(1000);
        rec.clear();
        for (int stall = 0; stall < 5; ++stall) {
            QThread::msleep(200);
            rec.listen(300);
        }
        const QString heard = picture(rec.loudness(10));
        VERIFY_HEARD(heard.size() >= 200 && !heard.contains(QLatin1Char('.')),
                     QStringLiteral("the loop fell silent: ") + heard);
    }

    // A redemption sound followed at once by a command's chime, eight times: each of the
    // sixteen is heard whole, the chime over the end of the redemption sound.
    void everyShortSoundIsHeardWhole() {
        Recorder rec;
        QVERIFY2(rec.start(sink), "the null sink's monitor cannot be recorded");
        for (int round = 0; round < 8; ++round) {
            Sound::playOnce(ding);
            rec.listen(150);
            Sound::playOnce(chime);
            rec.listen(850);
        }
        rec.listen(500);
        verifyHeardWhole(rec, 8, 8);
    }

    // At the counter: eight winners scanned with the command that records ("$$$03"), then a
    // ninth number cleared with "$$$04". Each redemption sounds whole, each command chimes.
    void redemptionsAtTheCounterAreHeard() {
        ProjectFixture fx(QStringLiteral("ADMIN"));
        playing(); // the fixture switched on recording
        Fdata->username = QStringLiteral("Admin");
        Redemption::registerWindows();
        const QString folder = fx.folder.path();
        writeToneWav(folder + QStringLiteral("sound/dj.wav"), kDingHz, kDingMs, 22050, 1);
        writeToneWav(folder + QStringLiteral("sound/chimes.wav"), kChimeHz, kChimeMs, 22050, 1);
        changeMainSettings([&](MainSettings& s) {
            s.verifyvalue.clear();
            s.verifymulti = false;
            s.sounddj = QStringLiteral("sound\\dj.wav");
        });
        Seed::prize(ProjectFixture::item, QStringLiteral("01"),
                    {{"jx_level", "Gold"}, {"jx_caption", "Car"}, {"jx_qty", 10}, {"jx_per", 2}});
        for (int n = 1; n <= 8; ++n)
            Seed::winner(ProjectFixture::item, QStringLiteral("W%1").arg(n),
                         {{"jw_lvidx", "01"}, {"jw_level", "Gold"}, {"jw_invalid", ""}});
        Fdata->OpenProjectQueries();
        TFmain::runOpener(QStringLiteral("at_wdows"));
        QApplication::setActiveWindow(Fmain);
        QVERIFY(Fwdws);
        named<QLineEdit>(Fwdws, "cteno")->setFocus();

        Recorder rec;
        QVERIFY2(rec.start(sink), "the null sink's monitor cannot be recorded");
        for (int n = 1; n <= 9; ++n) {
            // As a scanner types: each character to the control focused at that moment.
            for (QChar c : (n <= 8 ? QStringLiteral("W%1$$$03").arg(n) : QStringLiteral("W9$$$04")))
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            rec.listen(1000);
        }
        rec.listen(300);
        verifyHeardWhole(rec, 8, 9);
    }
};

MVDJ_TEST_MAIN(TestSoundLoop)
#include "test_soundloop.moc"
