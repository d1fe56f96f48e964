#pragma once

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QTimer;
class TSubtitleLabel;
struct MainSettings;

// The subtitle strip along the bottom of the main window: the strip `panwin`, hidden while
// the subtitles are off, and its label `lblwinhint`, which the timer `timerunwth` moves from
// right to left with the current project's subtitle line.
class SubtitleStrip : public QObject {
    Q_OBJECT
public:
    // Takes the strip and its label as the main window's design made them.
    SubtitleStrip(QFrame* strip, TSubtitleLabel* label, QObject* parent);

    QWidget* panwin() const;
    QLabel* lblwinhint() const;
    QTimer* timerunwth() const { return timer_; }

    bool isOn() const { return on_; }
    // The label's left edge within the strip.
    int position() const { return position_; }
    const QString& text() const { return text_; }
    // The line to show; a running strip shows it at once where the label stands.
    void setText(const QString& text);
    // The settings' speed (the timer's interval) and font name for the label.
    void applySettings(const MainSettings& settings);

    // Switches the strip on (at left 20, with the text, the timer started anew) or off.
    void SwitchSubtitles();
    // Off: the strip hidden, its timer stopped.
    void SubtitlesOff();
    // One tick of timerunwth: the text moves 10 pixels to the left, and round from the
    // right edge of the window once it has left the strip.
    void timerunwthTimer();

signals:
    // The strip was switched on or off.
    void switched(bool on);

private:
    // The label shows the text at its current position, as wide as the text.
    void ShowSubtitleText();

    QFrame* strip_;
    TSubtitleLabel* label_;
    QTimer* timer_;
    bool on_ = false;
    int position_ = 0;
    QString text_;
};
