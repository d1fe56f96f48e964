#include "Usubtitle.h"
#include "Application.h"

#include "Projects.h"
#include "Prompt.h"
#include "Query.h"
#include "SubtitleStrip.h"
#include "Subtitles.h"
#include "Umain.h"
#include "Updata.h"
#include "ui_Usubtitle.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

TFsubtitle* Fsubtitle = nullptr;

TFsubtitle::TFsubtitle(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFsubtitle>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    for (int page = 0; page < 3; ++page) {
        QPlainTextEdit* m = memo(page);
        // Tab moves on to the next control; a subtitle holds no tab characters.
        m->setTabChangesFocus(true);
        connectGuarded(m, &QPlainTextEdit::textChanged, this, [this, page] {
            if (ui_->cpctitle->currentIndex() == page)
                showCount();
        });
    }
    connectGuarded(ui_->cpctitle, &QTabWidget::currentChanged, this, [this] { showCount(); });
    connectGuarded(ui_->btnok, &QPushButton::clicked, this, &TFsubtitle::btnokClick);
    connectGuarded(ui_->btnno, &QPushButton::clicked, this, &TFsubtitle::btnnoClick);
    FormCreate();
}

TFsubtitle::~TFsubtitle() {
    if (Fsubtitle == this)
        Fsubtitle = nullptr;
}

void TFsubtitle::FormCreate() {
    Fdata->LocalizeForm(this);
    ui_->cpctitle->setCurrentIndex(0);
}

QPlainTextEdit* TFsubtitle::memo(int page) const {
    switch (page) {
    case 0:
        return ui_->mm1;
    case 1:
        return ui_->mm2;
    default:
        return ui_->mm3;
    }
}

void TFsubtitle::showCount() {
    const int page = ui_->cpctitle->currentIndex();
    const int lines = page < 0 ? 0 : Subtitles::lineCount(memo(page)->toPlainText());
    ui_->lblcount->setText(QStringLiteral("Count:") + QString::number(lines));
}

void TFsubtitle::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TFsubtitle::FormShow() {
    const Query* q = Fdata->qy_dj_item;
    QPlainTextEdit* memos[] = {ui_->mm1, ui_->mm2, ui_->mm3};
    QCheckBox* switches[] = {ui_->ckbs1, ui_->ckbs2, ui_->ckbs3};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        memos[i]->setPlainText(Subtitles::toMemo(q->text(QStringLiteral("lt_subtitle") + n)));
        switches[i]->setChecked(q->field(QStringLiteral("lt_subckb") + n)->asBoolean());
    }
    showCount();
    ui_->mm1->setFocus();
}

void TFsubtitle::keyPressEvent(QKeyEvent* event) {
    // Esc leaves as the cancel button does, asking first; the close box leaves at once.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnnoClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFsubtitle::btnokClick() {
    Query* q = Fdata->qy_dj_item;
    const QPlainTextEdit* memos[] = {ui_->mm1, ui_->mm2, ui_->mm3};
    const QCheckBox* switches[] = {ui_->ckbs1, ui_->ckbs2, ui_->ckbs3};
    q->edit();
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        q->setValue(QStringLiteral("lt_subtitle") + n, Subtitles::toStored(memos[i]->toPlainText()));
        q->setValue(QStringLiteral("lt_subckb") + n, switches[i]->isChecked());
    }
    q->post();
    // What was not stored does not stay in the cache to be written by a later save.
    q->applyOrCancel();
    accept();
}

void TFsubtitle::btnnoClick() {
    if (Fdata->MsgBox(QStringLiteral("0060"), QStringLiteral("011"), Prompt::QuestionYesNo) != Prompt::IdYes)
        return;
    done(QDialog::Rejected);
}

void RunSubtitleDialog(TFmain* main) {
    // Without a current project there are no subtitles to edit.
    const Query* q = Fdata->qy_dj_item;
    if (!q->isActive() || q->isEmpty())
        return;
    if (!Fsubtitle)
        Fsubtitle = new TFsubtitle(main);
    std::unique_ptr<TFsubtitle> dialog(Fsubtitle);
    if (dialog->exec() != QDialog::Accepted)
        return;
    main->subtitles()->setText(Projects::subtitleTextOf(q));
}
