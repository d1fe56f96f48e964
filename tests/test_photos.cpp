#include "AppTestMain.h"
#include "Errors.h"
#include "PhotoTools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace PhotoTools;

// Resizing picture files in place, stored photo folders and the rows of a folder import.
class TestPhotos : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // A picture of the given size in the format its name asks for.
    QString picture(const QString& name, const QSize& size, const char* format = nullptr) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString file = path(name);
        if (!image.save(file, format))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }
    static QSize sizeOf(const QString& file) { return QImageReader(file).size(); }
    static QByteArray formatOf(const QString& file) { return QImageReader(file).format(); }
    static QByteArray bytes(const QString& file) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static ResizeSettings fixed(int w, int h) {
        ResizeSettings s;
        s.fixed = QSize(w, h);
        return s;
    }
    static ResizeSettings percent(int p, const QSize& reference = QSize()) {
        ResizeSettings s;
        s.byPercent = true;
        s.percent = p;
        s.reference = reference;
        return s;
    }

private slots:
    void init() {
        QDir d(dir_.path());
        for (const QString& e : d.entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot))
            QFileInfo(d.filePath(e)).isDir() ? QDir(d.filePath(e)).removeRecursively() : d.remove(e);
    }

    // Each rewritten kind keeps its format and gets the fixed size or half its sides.
    void resizeKeepsFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("byPercent");
        QTest::addColumn<QSize>("expected");
        for (const char* name : {"p.jpg", "p.jpeg", "p.png", "p.bmp"}) {
            const QString n = QString::fromLatin1(name);
            const QByteArray format = n.endsWith(QLatin1String("png"))   ? QByteArray("png")
                                      : n.endsWith(QLatin1String("bmp")) ? QByteArray("bmp")
                                                                         : QByteArray("jpeg");
            QTest::newRow(qPrintable(n + QStringLiteral(" fixed"))) << n << format << false << QSize(30, 20);
            QTest::newRow(qPrintable(n + QStringLiteral(" 50%"))) << n << format << true << QSize(40, 25);
        }
    }
    void resizeKeepsFormat() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, byPercent);
        QFETCH(QSize, expected);
        const QString file =
            picture(name, QSize(80, 50), name.endsWith(QLatin1String("jpeg")) ? "jpg" : nullptr);
        QVERIFY(resizePicture(file, byPercent ? percent(50) : fixed(30, 20)));
        QCOMPARE(sizeOf(file), expected);
        QCOMPARE(formatOf(file), format);
    }

    // The percentage is taken of the reference picture's sides, rounded to the nearest pixel.
    void percentOfReference() {
        const QString a = picture(QStringLiteral("a.png"), QSize(80, 50));
        const QString b = picture(QStringLiteral("b.png"), QSize(300, 10));
        const BatchResult r = resizePictures({a, b}, percent(50, QSize(101, 60)));
        QCOMPARE(r.resized, 2);
        QVERIFY(r.failures.isEmpty());
        QCOMPARE(sizeOf(a), QSize(51, 30));
        QCOMPARE(sizeOf(b), QSize(51, 30));
        QCOMPARE(targetSize(percent(10), QSize(4, 4)), QSize(1, 1)); // never below one pixel
    }

    // Another extension, upper-case ones included, and a missing file: nothing changes.
    void untouched_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case JPG") << QStringLiteral("photo.JPG");
        QTest::newRow("upper-case PNG") << QStringLiteral("photo.Png");
        QTest::newRow("gif") << QStringLiteral("photo.gif");
        QTest::newRow("no extension") << QStringLiteral("photo");
    }
    void untouched() {
        QFETCH(QString, name);
        const QString file = picture(name, QSize(80, 50), "png");
        const QByteArray before = bytes(file);
        QVERIFY(!resizePicture(file, fixed(30, 20)));
        QCOMPARE(bytes(file), before);
        QVERIFY(!resizePicture(path(QStringLiteral("missing.jpg")), fixed(30, 20)));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing.jpg"))));
    }

    // A picture that cannot be read is named in the error and kept; a loop goes on.
    void unreadable() {
        const QString bad = path(QStringLiteral("bad.jpg"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        try {
            resizePicture(bad, fixed(30, 20));
            QFAIL("no error");
        } catch (const IoError& e) {
            QVERIFY2(e.message().contains(bad), qPrintable(e.message()));
        }
        QCOMPARE(bytes(bad), QByteArray("not a picture"));

        const QString a = picture(QStringLiteral("a.png"), QSize(80, 50));
        const QString c = picture(QStringLiteral("c.bmp"), QSize(80, 50));
        QList<int> progress;
        const BatchResult r = resizePictures({a, bad, c}, fixed(30, 20), [&](int n) { progress << n; });
        QCOMPARE(r.resized, 2);
        QCOMPARE(r.failures.size(), 1);
        QVERIFY(r.failures.first().contains(bad));
        QCOMPARE(sizeOf(a), QSize(30, 20));
        QCOMPARE(sizeOf(c), QSize(30, 20));
        QCOMPARE(progress, (QList<int>{1, 2, 3}));
    }

    void storedFolders_data() {
        QTest::addColumn<QString>("kind"); // "file": the chooser's folder; "import": the import's
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString file = QStringLiteral("file");
        const QString import = QStringLiteral("import");
        QTest::newRow("file inside") << file << QStringLiteral("/app/K/number/a.jpg")
                                     << QStringLiteral("\\number\\");
        QTest::newRow("file outside")
            << file << QStringLiteral("/pics/x/a.jpg") << QStringLiteral("/pics/x/");
        QTest::newRow("file in project folder")
            << file << QStringLiteral("/app/K/a.jpg") << QStringLiteral("\\");
        QTest::newRow("import inside")
            << import << QStringLiteral("/app/K/number/pics") << QStringLiteral("\\number\\pics/");
        QTest::newRow("import inside, given with /")
            << import << QStringLiteral("/app/K/number/") << QStringLiteral("\\number/");
        QTest::newRow("import outside") << import << QStringLiteral("/pics") << QStringLiteral("/pics/");
        QTest::newRow("import the project folder")
            << import << QStringLiteral("/app/K/") << QStringLiteral("\\");
        QTest::newRow("import the root") << import << QStringLiteral("/") << QStringLiteral("/");
    }
    void storedFolders() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QString project = QStringLiteral("/app/K");
        QCOMPARE(kind == QLatin1String("file") ? storedFolderOf(project, path) : importFolder(project, path),
                 expected);
    }

    void numbers() {
        QCOMPARE(numberOf(QStringLiteral("/a/b/0012.jpg")), QStringLiteral("0012"));
        QCOMPARE(numberOf(QStringLiteral("x.y.png")), QStringLiteral("x.y"));
        QCOMPARE(numberOf(QStringLiteral("\\n\\readme")), QStringLiteral("readme"));
        QCOMPARE(folderPart(QStringLiteral("C:a.jpg")), QStringLiteral("C:"));
    }

    // A folder of a.jpg, b.png and readme.txt with "a" listed adds b and readme; sub-folders
    // add nothing, and a number is compared whole and without regard to case.
    void importRowsOfFolder() {
        picture(QStringLiteral("a.jpg"), QSize(8, 8));
        picture(QStringLiteral("b.png"), QSize(8, 8));
        QFile t(path(QStringLiteral("readme.txt")));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.close();
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("sub.jpg/inner")));
        picture(QStringLiteral("sub.jpg/c.jpg"), QSize(8, 8));
        picture(QStringLiteral("A.png"), QSize(8, 8)); // same number as a.jpg
        picture(QStringLiteral("ab.bmp"), QSize(8, 8));
        QFile h(path(QStringLiteral(".hidden")));
        QVERIFY(h.open(QIODevice::WriteOnly));
        h.close();

        const QList<ImportRow> rows = importRows(dir_.path(), {QStringLiteral("a"), QStringLiteral("x")});
        QStringList got;
        for (const ImportRow& r : rows)
            got << r.num + QLatin1Char('=') + r.photoName;
        QCOMPARE(got, (QStringList{QStringLiteral("ab=ab.bmp"), QStringLiteral("b=b.png"),
                                   QStringLiteral("readme=readme.txt")}));

        // Two files of one number: only the first in name order.
        const QList<ImportRow> none = importRows(dir_.path(), {});
        QCOMPARE(none.first().num, QStringLiteral("A"));
        QCOMPARE(none.size(), 4);
    }
};

MVDJ_TEST_MAIN_NOGUI(TestPhotos)
#include "test_photos.moc"
