#include "AppTestMain.h"
#include "Sound.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The looping notice sound through the real player into a sound server's null sink (the
// test command starts a private server: tests/support/with-null-audio.sh). What the sink
// plays is recorded from its monitor, so a stream that reports itself running while it
// plays nothing fails here.

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kToneMs = 300;
constexpr int kWindowMs = 100;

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
    // Lets events run for `ms` while recording; returns the loudness of each window
    // recorded in that time.
    QVector<double> listen(int ms) {
        QByteArray data;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process_.waitForReadyRead(10);
            data += process_.readAllStandardOutput();
        }
        data += process_.readAllStandardOutput();
        QVector<double> rms;
        const qsizetype windowBytes = kRate * kWindowMs / 1000 * kChannels * 2;
        for (qsizetype at = 0; at + windowBytes <= data.size(); at += windowBytes) {
            const auto* v = reinterpret_cast<const qint16*>(data.constData() + at);
            double sum = 0;
            const qsizetype n = windowBytes / 2;
            for (qsizetype k = 0; k < n; ++k)
                sum += double(v[k]) * v[k];
            rms.append(std::sqrt(sum / double(n)));
        }
        return rms;
    }

private:
    QProcess process_;
};

bool loud(double rms) {
    return rms > 2000; // the tone's is about 18 000, silence 0
}

// "#" for each loud window, "." for each quiet one.
QString picture(const QVector<double>& rms) {
    QString out;
    for (double v : rms)
        out += loud(v) ? QLatin1Char('#') : QLatin1Char('.');
    return out;
}

} // namespace

class TestSoundLoop : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString sink;
    QString tone;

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
    }

    void cleanup() { Sound::stop(); }

    // A 300 ms file plays on for many times its length, stops when told and starts again
    // from the kept samples; every tenth of a second of the loop is heard.
    void loopsUntilStoppedAndStartsAgain() {
        Recorder rec;
        QVERIFY2(rec.start(sink), "the null sink's monitor cannot be recorded");

        Sound::loop(tone);
        QVERIFY(Sound::isLooping());
        const QVector<double> first = rec.listen(8 * kToneMs + 1000);
        const QString heard = picture(first);
        const qsizetype begin = heard.indexOf(QLatin1Char('#'));
        QVERIFY2(begin >= 0 && begin <= 1000 / kWindowMs, qPrintable(QStringLiteral("no sound: ") + heard));
        // From the first sound to the end of the recording (more than eight loops) no tenth
        // of a second is silent.
        const QString loop = heard.mid(begin + 1, heard.size() - begin - 2);
        QVERIFY2(loop.size() * kWindowMs >= 7 * kToneMs && !loop.contains(QLatin1Char('.')),
                 qPrintable(QStringLiteral("the loop fell silent: ") + heard));

        Sound::stop();
        QVERIFY(!Sound::isLooping());
        const QString after = picture(rec.listen(1000));
        QVERIFY2(after.right(5) == QStringLiteral("....."),
                 qPrintable(QStringLiteral("still playing: ") + after));

        // Started again (the notice reopened, the sound switched on): heard again at once.
        Sound::loop(tone);
        const QString again = picture(rec.listen(4 * kToneMs + 600));
        const qsizetype restart = again.indexOf(QLatin1Char('#'));
        QVERIFY2(restart >= 0 && restart <= 500 / kWindowMs, qPrintable(QStringLiteral("silent: ") + again));
        QVERIFY2(!again.mid(restart + 1, again.size() - restart - 2).contains(QLatin1Char('.')),
                 qPrintable(QStringLiteral("the loop fell silent: ") + again));
    }
};

MVDJ_TEST_MAIN(TestSoundLoop)
#include "test_soundloop.moc"
