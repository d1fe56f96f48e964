#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// The navigator's painted texts, placed by Umenu.ui.

// An anti-aliased heading: painted text, not a label, so it carries no window texts.
class SmoothLabel : public QWidget {
public:
    explicit SmoothLabel(QWidget* parent = nullptr);
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
};

// The banner's title, drawn twice one pixel apart: white under dark blue.
class TitleLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override;
    QSize sizeHint() const override { return QLabel::sizeHint() + QSize(1, 1); }
};
