#include "Uwinlead.h"

#include "Application.h"
#include "DbReason.h"
#include "DragMove.h"
#include "Errors.h"
#include "LuckyDrawImport.h"
#include "LuckyDrawSource.h"
#include "Prompt.h"
#include "ShownText.h"
#include "Updata.h"
#include "ui_Uwinlead.h"

#include <QDate>

#include <iterator>

TFwinlead* Fwinlead = nullptr;

namespace {

// The text of a fault of the lucky-draw database; a reason SQLite gave is told in the
// catalogue's words.
QString sourceText(int fault, QStringList args, int code) {
    static const char* const codes[] = {"0182", "0183", "0184", "0185", "0186", "0187", "0188", "0189",
                                        "0190", "0241", "0420", "0421", "0422", "0423", "0424"};
    static_assert(static_cast<int>(std::size(codes)) == SourceError::LastFault + 1, "a text for every fault");
    if (code != 0 && !args.isEmpty())
        args.last() = DbReasonText(code);
    if (fault < 0 || fault >= static_cast<int>(std::size(codes)))
        return args.join(QLatin1Char(' '));
    return Fdata->FormatMsg(QString::fromLatin1(codes[fault]), args);
}

// What failed in a kind: the table or the row, and why.
QString failureText(const LuckyDrawImport::Outcome& out) {
    using Why = LuckyDrawImport::Outcome::Why;
    if (!out.reason.isEmpty())
        qWarning("lucky-draw import, %s: %s", qPrintable(out.table), qPrintable(out.reason));
    QString why;
    switch (out.why) {
    case Why::Source:
        why = sourceText(out.fault, out.args, out.code);
        break;
    case Why::NotWholeNumber:
        why = Fdata->FormatMsg(QStringLiteral("0191"), out.args);
        break;
    case Why::TooLarge:
        why = Fdata->FormatMsg(QStringLiteral("0240"), out.args);
        break;
    case Why::ControlCharacter:
        why = Fdata->FormatMsg(QStringLiteral("0425"),
                               {out.args.value(0), ShownText::value(out.args.value(1))});
        break;
    case Why::Database:
    case Why::None:
        why = DbReasonText(out.code);
        break;
    }
    if (out.row == 0)
        return why;
    return Fdata->FormatMsg(QStringLiteral("0180"),
                            {out.table, QString::number(out.row), ShownText::value(out.key), why});
}

} // namespace

TFwinlead::TFwinlead(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFwinlead>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("Fwinlead"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connectGuarded(ui_->btnok, &QPushButton::clicked, this, &TFwinlead::btnokClick);
    connect(ui_->btnsave, &QPushButton::clicked, this, &QDialog::reject);
    // Dragging the background moves the dialog.
    enableDragMove(this);
    FormCreate();
}

TFwinlead::~TFwinlead() {
    if (Fwinlead == this)
        Fwinlead = nullptr;
}

void TFwinlead::FormCreate() {
    Fdata->LocalizeForm(this);
}

void TFwinlead::btnokClick() {
    using namespace LuckyDrawImport;
    if (Fdata->MsgBox(QStringLiteral("0083"), QStringLiteral("011"), Prompt::QuestionYesNo) != Prompt::IdYes)
        return;

    // The lucky-draw database: the data-link file of the current project, relative to the
    // program folder unless absolute. The database of the last run is closed first.
    source_.reset();
    Query* item = Fdata->qy_dj_item;
    const bool hasItem = item->isActive() && !item->isEmpty();
    const QString cjport = hasItem ? item->text(QStringLiteral("lt_cjport")).trimmed() : QString();
    const QString cjitem = hasItem ? item->text(QStringLiteral("lt_cjitem")) : QString();
    QString failure;
    if (cjport.isEmpty()) {
        failure = Fdata->GetMsg(QStringLiteral("0181"));
    } else {
        try {
            source_ = LuckyDrawSource::open(Fdata->GetAbsPath(QLatin1Char('1'), cjport), Fdata->apppath,
                                            TFdata::adocj);
        } catch (const SourceError& e) {
            qWarning("lucky-draw import: %s", qPrintable(e.message()));
            failure = sourceText(e.fault, e.args, e.code);
        } catch (const AppError& e) {
            failure = e.message();
        }
    }
    if (!source_) {
        Prompt::messageBox(Fdata->GetMsg(QStringLiteral("0078")), Fdata->GetMsg(QStringLiteral("010")),
                           Prompt::WarningOk, failure);
        return;
    }

    for (int& c : counters)
        c = 0;
    ui_->pbtype->setMaximum(4);
    ui_->pbtype->setValue(1);

    Target target;
    target.connection = TFdata::ado;
    target.project = Fdata->itemfile;
    target.source = cjitem;
    target.user = Fdata->username;
    target.today = QDate::currentDate();
    const Progress progress = [this](int row, int rows) {
        if (row == 0) {
            ui_->pbrec->setMaximum(rows);
            ui_->pbrec->setValue(0);
            ui_->pbrec->repaint();
        } else {
            // The bar repaints itself at once whenever the change shows.
            ui_->pbrec->setValue(row);
        }
    };
    struct Step {
        QCheckBox* box;
        Kind kind;
        const char* failure;
    };
    const Step steps[] = {{ui_->ckbteam, Kind::Teams, "0079"},
                          {ui_->ckbmd, Kind::Names, "0080"},
                          {ui_->ckbjx, Kind::Prizes, "0081"},
                          {ui_->ckbwin, Kind::Winners, "0082"}};
    for (int k = 0; k < 4; ++k) {
        const Step& step = steps[k];
        if (step.box->isChecked()) {
            const Outcome out = run(step.kind, *source_, target, progress);
            if (!out.ok) {
                Prompt::messageBox(Fdata->GetMsg(QString::fromLatin1(step.failure)),
                                   Fdata->GetMsg(QStringLiteral("010")), Prompt::WarningOk, failureText(out));
                return;
            }
            counters[k] = out.count;
        }
        if (k < 3) {
            ui_->pbtype->setValue(k + 2);
            ui_->pbtype->repaint();
        }
    }
    Fdata->MsgBox(QStringLiteral("0084"), QStringLiteral("010"), Prompt::InfoOk,
                  {QString::number(counters[0]), QString::number(counters[1]), QString::number(counters[2]),
                   QString::number(counters[3])});
}
