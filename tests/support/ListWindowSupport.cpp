#include "ListWindowSupport.h"

#include "Basedata.h"
#include "FilterHeader.h"
#include "GridFilterProxy.h"
#include "Prompt.h"
#include "Query.h"
#include "Seed.h"
#include "Sql.h"
#include "Umain.h"
#include "Utemp.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

const QString ProjectFixture::item = QStringLiteral("2026001");

ProjectFixture::ProjectFixture(const QString& user) {
    folder.start();
    Seed::project(item, {{"lt_name", "Test project"}});
    folder.login(user, item);
    Fmain = new TFmain;
    Fmain->resize(1000, 700);
    Fmain->show();
    Basedata::registerWindows();
    Prompt::clearAsked();
}

ProjectFixture::~ProjectFixture() {
    delete Fmain;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Query* queryOf(const QObject* form) {
    return named<Query>(form, "qy");
}

QTableView* gridOf(const QObject* form) {
    return named<QTableView>(form, "cgdtv");
}

GridFilterProxy* gridProxyOf(const QObject* form) {
    return qobject_cast<GridFilterProxy*>(gridOf(form)->model());
}

FilterHeader* filterHeaderOf(const QObject* form) {
    return qobject_cast<FilterHeader*>(gridOf(form)->horizontalHeader());
}

int findRowCount(const QObject* form) {
    return static_cast<int>(
        form->findChildren<QComboBox*>(QRegularExpression(QStringLiteral("^qryf\\d$"))).size());
}

QString s(const char* text) {
    return QString::fromUtf8(text);
}

QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

void whileHosted(std::function<void()> steps) {
    QTimer::singleShot(0, [steps] {
        if (!Ftemp) {
            QFAIL("no host dialog is shown");
            return;
        }
        QApplication::setActiveWindow(Ftemp);
        steps();
        if (Ftemp && Ftemp->isVisible()) {
            Ftemp->done(0);
            QFAIL("the host dialog was left open");
        }
    });
}

namespace {

QByteArray unzipMember(const QString& path, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

// "C12" -> column 2 (counted from 0).
int columnOf(const QString& address) {
    int column = 0;
    for (QChar c : address) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return column - 1;
}

} // namespace

QList<QStringList> readXlsxSheet(const QString& path, QStringList* numeric) {
    QStringList shared;
    {
        QXmlStreamReader xml(unzipMember(path, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inItem = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inItem) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                shared << current;
                inItem = false;
            }
        }
    }
    QList<QStringList> rows;
    QXmlStreamReader xml(unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString address;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            rows.append(QStringList());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            address = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (xml.isStartElement() && !rows.isEmpty() &&
                   (xml.name() == QLatin1String("v") ||
                    (xml.name() == QLatin1String("t") && type == QLatin1String("inlineStr")))) {
            const QString v = xml.readElementText();
            const int column = columnOf(address);
            QStringList& row = rows.last();
            while (row.size() <= column)
                row << QString();
            row[column] = type == QLatin1String("s") ? shared.value(v.toInt()) : row[column] + v;
            if (type.isEmpty() && numeric)
                *numeric << address;
        }
    }
    return rows;
}
