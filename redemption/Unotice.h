#pragma once

#include "NoticeBoard.h"
#include "NoticeLayout.h"

#include <QWidget>

#include <memory>

class QTimer;
namespace Ui {
class TFnotice;
}

// The winners' notice: a borderless window over the whole screen with a title band and
// below it the chosen winners under their level headers, scrolling upwards without end.
// Its creation reads the settings and lays out every label from the winners query, the
// prize list, the project's draw mode and the batch caption of the notice's control; it writes no
// data. It takes no keys of its own: the main window's keys (Esc, Ctrl+PgDn) close it.
class TFnotice : public QWidget {
    Q_OBJECT
public:
    // FormCreate: window texts, settings, every header and number label.
    explicit TFnotice(QWidget* parent = nullptr);
    ~TFnotice() override;

    QTimer* timenotice = nullptr;

    // The current top of panshow within pannotice.
    int scrolltop = 0;

    const QVector<NoticeHeader>& levellabels() const;
    const QVector<NoticeNumber>& numberlabels() const;
    const NoticeSettings& settings() const { return settings_; }
    bool photoMode() const { return photoMode_; }

    // Puts the list 100 pixels below the visible area and (re)starts the scrolling.
    void FormShow();
    // One scroll step: 8 pixels up; past its own height above the top it comes back at
    // the bottom edge.
    void timenoticeTimer();
    // Centres panshow on the notice's width.
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void build();

    std::unique_ptr<Ui::TFnotice> ui_;
    NoticeSettings settings_;
    bool photoMode_ = false;
};

extern TFnotice* Fnotice;
