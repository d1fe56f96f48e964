#include "CalcEdit.h"

#include <QAction>
#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {
// Whole numbers that fit the small-integer columns of the tables.
constexpr int kMin = -32768;
constexpr int kMax = 32767;

// The drop-down mark of the calculator button, the small triangle of a combo box (the style's
// arrow icon looks like a download).
QIcon dropMark(const QColor& color) {
    QPixmap mark(16, 16);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QPointF points[] = {{4.5, 6.5}, {11.5, 6.5}, {8.0, 10.5}};
    painter.drawPolygon(points, 3);
    return QIcon(mark);
}
} // namespace

CalcEdit::CalcEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QIntValidator(kMin, kMax, this));
    QAction* drop = addAction(dropMark(palette().color(QPalette::ButtonText)), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("_q_calcdrop"));
    connect(drop, &QAction::triggered, this, &CalcEdit::showCalculator);
}

void CalcEdit::showCalculator() {
    if (popup_)
        return;
    auto* popup = new CalcPopup(this, text().trimmed().toLongLong());
    popup_ = popup;
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    popup->setFocus();
}

QWidget* CalcEdit::calculator() const {
    return popup_;
}

CalcPopup::CalcPopup(CalcEdit* edit, qlonglong start)
    : QFrame(edit, Qt::Popup), edit_(edit), accumulator_(start), entry_(start) {
    setObjectName(QStringLiteral("calculator"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    display_ = new QLabel(this);
    display_->setObjectName(QStringLiteral("calcdisplay"));
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid->addWidget(display_, 0, 0, 1, 4);
    const char* keys[4][4] = {
        {"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"}, {"0", "C", "=", "+"}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromLatin1(keys[r][c]);
            auto* b = new QPushButton(key, this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(28, 24);
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(b, r + 1, c);
        }
    }
    showValue(start);
}

QString CalcPopup::display() const {
    return display_->text();
}

void CalcPopup::showValue(qlonglong value) {
    display_->setText(QString::number(value));
}

void CalcPopup::press(const QString& key) {
    if (key.size() != 1)
        return;
    const QChar k = key.at(0);
    if (k == QLatin1Char('C')) {
        accumulator_ = entry_ = 0;
        pending_ = QChar();
        entering_ = error_ = false;
        showValue(0);
        return;
    }
    if (error_)
        return;
    if (k.isDigit()) {
        entry_ = entering_ ? entry_ * 10 + k.digitValue() : k.digitValue();
        entering_ = true;
        showValue(entry_);
        return;
    }
    // An operation or "=": the pending operation takes the entry.
    if (!pending_.isNull() && entering_) {
        if (pending_ == QLatin1Char('+'))
            accumulator_ += entry_;
        else if (pending_ == QLatin1Char('-'))
            accumulator_ -= entry_;
        else if (pending_ == QLatin1Char('*'))
            accumulator_ *= entry_;
        else if (pending_ == QLatin1Char('/')) {
            if (entry_ == 0) {
                error_ = true;
                display_->setText(QStringLiteral("Error"));
                return;
            }
            accumulator_ /= entry_;
        }
    } else if (pending_.isNull() && entering_) {
        accumulator_ = entry_;
    }
    entering_ = false;
    entry_ = accumulator_;
    showValue(accumulator_);
    if (k == QLatin1Char('=')) {
        pending_ = QChar();
        apply();
        return;
    }
    pending_ = k;
}

void CalcPopup::apply() {
    const qlonglong value = qBound(qlonglong(kMin), accumulator_, qlonglong(kMax));
    // As typed: the box's change reaches the field it edits.
    edit_->selectAll();
    edit_->insert(QString::number(value));
    close();
    edit_->setFocus();
}

void CalcPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(QStringLiteral("="));
        return;
    case Qt::Key_Escape:
        close();
        edit_->setFocus();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        press(QStringLiteral("C"));
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && QStringLiteral("0123456789+-*/=").contains(text.at(0))) {
        press(text);
        return;
    }
    if (text == QLatin1String("c") || text == QLatin1String("C")) {
        press(QStringLiteral("C"));
        return;
    }
    QFrame::keyPressEvent(event);
}
