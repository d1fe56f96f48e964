#include "BuildPanel.h"

#include "AddRefusal.h"
#include "Application.h"
#include "Catalogue.h"
#include "MsgBox.h"
#include "NumberStore.h"
#include "Prompt.h"
#include "Session.h"
#include "Ubuildnum.h"
#include "WidgetFactory.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

#include <climits>

namespace {

// Typed letters become upper case.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// Shows an error once the current hand-over or destruction is over.
void reportLater(const QString& message) {
    QTimer::singleShot(0, qApp, [message] { Application::showError(message); });
}

} // namespace

using WidgetFactory::button;
using WidgetFactory::edit;
using WidgetFactory::label;

TBuildPanel::TBuildPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("panbuild"));
    setFixedSize(492, 202);

    gbbatch = WidgetFactory::group(QStringLiteral("gbbatch"), QStringLiteral("參數設置"), this);
    edtqz = edit(QStringLiteral("edtqz"), QString(), gbbatch);
    edthz = edit(QStringLiteral("edthz"), QString(), gbbatch);
    edtqz->setValidator(new UpperCase(edtqz));
    edthz->setValidator(new UpperCase(edthz));
    edtbegin = edit(QStringLiteral("edtbegin"), QStringLiteral("1"), gbbatch);
    edtend = edit(QStringLiteral("edtend"), QStringLiteral("999"), gbbatch);
    ckbauto = WidgetFactory::check(QStringLiteral("ckbauto"), QStringLiteral("自動補位"), true, gbbatch);
    auto* batchGrid = new QGridLayout(gbbatch);
    batchGrid->addWidget(label(QStringLiteral("lblqz"), QStringLiteral("前綴:"), gbbatch), 0, 0);
    batchGrid->addWidget(edtqz, 0, 1);
    batchGrid->addWidget(label(QStringLiteral("lblhz"), QStringLiteral("後綴:"), gbbatch), 0, 2);
    batchGrid->addWidget(edthz, 0, 3);
    batchGrid->addWidget(label(QStringLiteral("lblbegin"), QStringLiteral("開始:"), gbbatch), 1, 0);
    batchGrid->addWidget(edtbegin, 1, 1);
    batchGrid->addWidget(label(QStringLiteral("lblend"), QStringLiteral("結束:"), gbbatch), 1, 2);
    batchGrid->addWidget(edtend, 1, 3);
    batchGrid->addWidget(ckbauto, 2, 1, 1, 3);

    GroupBox1 = WidgetFactory::group(QStringLiteral("GroupBox1"), QStringLiteral("號段選擇"), this);
    auto* digitGrid = new QGridLayout(GroupBox1);
    QCheckBox** boxes[10] = {&ckb1, &ckb2, &ckb3, &ckb4, &ckb5, &ckb6, &ckb7, &ckb8, &ckb9, &ckb0};
    for (int i = 0; i < 10; ++i) {
        const QString digit = QString::number((i + 1) % 10);
        *boxes[i] = WidgetFactory::check(QStringLiteral("ckb") + digit, digit, true, GroupBox1);
        digitGrid->addWidget(*boxes[i], i / 5, i % 5);
    }

    btnbuild = button(QStringLiteral("btnbuild"), QStringLiteral("生成"), this);
    btnstop = button(QStringLiteral("btnstop"), QStringLiteral("停止"), this);
    BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("退出"), this);
    pbbuild = WidgetFactory::make<QProgressBar>(QStringLiteral("pbbuild"), this);
    pbbuild->setRange(0, 100);
    pbbuild->setValue(0);

    auto* top = new QHBoxLayout;
    top->addWidget(gbbatch, 3);
    top->addWidget(GroupBox1, 2);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(label(QStringLiteral("lblpbbuild"), QStringLiteral("進度:"), this));
    progressRow->addWidget(pbbuild, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnbuild);
    buttons->addWidget(btnstop);
    buttons->addWidget(BitBtn1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(progressRow);
    column->addLayout(buttons);

    connectGuarded(btnbuild, &QPushButton::clicked, this, &TBuildPanel::btnbuildClick);
    connectGuarded(btnstop, &QPushButton::clicked, this, &TBuildPanel::btnstopClick);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TBuildPanel::BitBtn1Click);
}

TBuildPanel::~TBuildPanel() {
    // No signal from here: the owner is going too.
    stopAndWaitAll();
    flushStore();
}

void TBuildPanel::setCurrentTeam(std::function<QString()> currentTeam) {
    currentTeam_ = std::move(currentTeam);
}

void TBuildPanel::showEvent(QShowEvent* event) {
    pbbuild->setValue(0);
    QFrame::showEvent(event);
}

void TBuildPanel::btnbuildClick() {
    if (isBuilding())
        return;
    const QString refusal =
        AddRefusal::ofTeam(Session::current()->itemfile, currentTeam_ ? currentTeam_() : QString());
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QStringLiteral("010"), Prompt::WarningOk);
        return;
    }
    const QString begin = edtbegin->text().trimmed();
    const QString end = edtend->text().trimmed();
    if (begin.isEmpty()) {
        MsgBox(QStringLiteral("0032"), QStringLiteral("010"), Prompt::WarningOk);
        edtbegin->setFocus();
        return;
    }
    if (end.isEmpty()) {
        MsgBox(QStringLiteral("0033"), QStringLiteral("010"), Prompt::WarningOk);
        edtend->setFocus();
        return;
    }
    // A text that is not a whole number: the conversion error, the focus on its edit.
    const auto readWhole = [](const QString& text, QLineEdit* editor, qint32* value) {
        if (Tbuildnum::parseWhole(text, value))
            return true;
        Application::showError(CatalogueText(QStringLiteral("0102"), {text}));
        editor->setFocus();
        return false;
    };
    qint32 first = 0;
    qint32 last = 0;
    if (!readWhole(begin, edtbegin, &first) || !readWhole(end, edtend, &last))
        return;
    if (first > last) {
        MsgBox(QStringLiteral("0034"), QStringLiteral("010"), Prompt::WarningOk);
        edtend->setFocus();
        return;
    }

    const Tbuildnum::Digits digits{ckb1->isChecked(), ckb2->isChecked(), ckb3->isChecked(), ckb4->isChecked(),
                                   ckb5->isChecked(), ckb6->isChecked(), ckb7->isChecked(), ckb8->isChecked(),
                                   ckb9->isChecked(), ckb0->isChecked()};
    std::unique_ptr<Tbuildnum> made(new Tbuildnum(
        edtqz->text().toUpper(), edthz->text().toUpper(), begin, end, ckbauto->isChecked(), digits,
        [this](const QStringList& numbers, qint64 position) { return storeNumbers(numbers, position); }));
    // Every number must fit where it is stored: the database would keep it whole, longer than
    // any box can show or a desk can type.
    const QString widest = made->widestNumber();
    if (widest.size() > NumberStore::kNumberWidth) {
        MsgBox(QStringLiteral("0392"), QStringLiteral("010"), Prompt::WarningOk,
               {widest, QString::number(widest.size()), QString::number(NumberStore::kNumberWidth)});
        (made->prefix.isEmpty() && !made->suffix.isEmpty() ? edthz : edtqz)->setFocus();
        return;
    }

    // The project's numbers, read once for the whole build (a failure ends the handler).
    auto store = std::make_unique<NumberStore>(Session::current()->itemfile, currentTeam_);
    store->load();
    connect(store.get(), &NumberStore::stored, this, &TBuildPanel::numbersStored);
    store_ = std::move(store);

    progressSpan_ = qint64(last) - first + 1;
    pbbuild->setRange(0, static_cast<int>(qMin<qint64>(progressSpan_, INT_MAX)));
    pbbuild->setValue(0);

    Tbuildnum* builder = made.release();
    builder->setParent(this);
    if (handOverLimit > 0)
        builder->setBatchLimit(handOverLimit, Tbuildnum::kBatchMsecs);
    connect(builder, &Tbuildnum::ended, this, [this, builder] { buildFinished(builder); });
    buildthread = builder;
    setRunning();
    builder->start();
}

bool TBuildPanel::storeNumbers(const QStringList& numbers, qint64 position) {
    try {
        store_->AddNumbers(numbers);
    } catch (const std::exception& e) {
        failBuild(Reasons::ofException(e));
        return false;
    }
    const qint64 shown = progressSpan_ <= INT_MAX
                             ? position
                             : static_cast<qint64>(static_cast<double>(position) / progressSpan_ * INT_MAX);
    pbbuild->setValue(static_cast<int>(shown));
    return true;
}

void TBuildPanel::failBuild(const QString& message) {
    // The walk ends with this hand-over; the rows stored before the failure stay.
    if (buildthread)
        buildthread->requestStop();
    buildthread = nullptr;
    // The rows kept before a refused number are written; after a failed write none are kept.
    flushStore();
    setIdle();
    reportLater(message);
    emit buildEnded();
}

void TBuildPanel::buildFinished(Tbuildnum* builder) {
    if (builder != buildthread)
        return; // stopped before, or failed: already idle
    endBuild();
}

void TBuildPanel::btnstopClick() {
    if (!buildthread)
        return; // no build runs
    buildthread->requestStop();
    endBuild();
}

void TBuildPanel::StopBuild() {
    stopAndWaitAll();
    if (buildthread)
        endBuild();
}

void TBuildPanel::stopAndWaitAll() {
    // A stopped builder may still be ending; none of them may outlive the panel.
    const QList<Tbuildnum*> builders = findChildren<Tbuildnum*>(QString(), Qt::FindDirectChildrenOnly);
    for (Tbuildnum* builder : builders)
        builder->stopAndWait();
}

void TBuildPanel::endBuild() {
    buildthread = nullptr;
    flushStore();
    setIdle();
    emit buildEnded();
}

void TBuildPanel::BitBtn1Click() {
    if (auto* host = qobject_cast<QDialog*>(window()))
        host->done(Prompt::IdNo);
}

void TBuildPanel::flushStore() {
    if (!store_)
        return;
    std::unique_ptr<NumberStore> store = std::move(store_);
    try {
        store->flush();
    } catch (const AppError& e) {
        reportLater(e.message());
    }
}

void TBuildPanel::setIdle() {
    btnbuild->setEnabled(true);
    btnstop->setEnabled(false);
}

void TBuildPanel::setRunning() {
    btnbuild->setEnabled(false);
    btnstop->setEnabled(true);
}
