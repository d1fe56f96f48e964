#pragma once

#include "CommandCollector.h"
#include "ListForm.h"

#include <QColor>

#include <memory>

class GridFooter;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QueryModel;
class Redeem;

// The redemption counter. The operator, or a scanner that types like a keyboard, enters a
// winning number; the window checks it against the project's valid winners and the
// redemptions recorded, shows the prize, asks for a verify code where the settings want
// one, records the redemption with a running number, plays the redemption sound, shows
// the last operation and refreshes the per-level counts. The keystroke commands "$$$01"
// to "$$$04" drive it without a mouse. Its record list lists, refreshes, finds, filters
// and exports only; it opens empty and gains a row per redemption recorded here.
class TFwdws : public TListForm {
    Q_OBJECT
public:
    explicit TFwdws(QWidget* parent = nullptr);
    ~TFwdws() override;

    // The prize level of the last number that the number check found among the valid
    // winners (the hint and the prize boxes show it).
    QString winlevel;

    // The colours of the hint line: guidance, the winner found, a refusal.
    static const QColor clNavy;
    static const QColor clMaroon;
    static const QColor clRed;
    // The boxes' background while focused, and otherwise.
    static const QColor clInfoBk;
    QColor hintColor() const { return hintColor_; }
    // The footer text under a column of the count grid.
    QString stateFooterText(const QString& fieldName) const;

    // True when the number needs a verify code and the verify box is empty; the hint then
    // asks for it and the focus has moved.
    bool CheckVerifyRequired();
    // Fills the six prize boxes with the level's prize, or empties them.
    void ShowPrizeInfo(const QString& level);
    // The number check, run when the focus leaves the number box after its text was typed.
    void ctenoPropertiesValidate();
    // Key preview: every typed character of the window comes here first; true when the
    // keystroke-command reader took it.
    bool FormKeyPress(QKeyEvent* event);

public slots:
    // Records the redemption (the OK button, Alt+S, Enter in the verify box, "$$$03").
    void at_okExecute();
    void at_clearExecute();
    void at_fsnumExecute();
    void at_fsvfyExecute();
    // This window's refresh: prize levels, counts and the record list read again.
    void at_RefrechExecute() override;
    // Whenever the window becomes the active child window: the number box takes the focus.
    void FormActivate() override;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* makeOwnAction(const char* name, const QString& text, const QKeySequence& key);
    void buildRedemptionPanel();
    void buildCountGrid();
    QLineEdit* addPrizeBox(QGridLayout* grid, int row, int column, const char* name, const QString& caption);
    void setHint(const QString& text, const QColor& color);
    void setBoxColour(QLineEdit* box, bool focused);
    void loadPrizes();
    void reloadCounts();
    // The rules of the current project, with their statements prepared once.
    const Redeem& rules();
    // Records the redemption; false when it was refused (no chime for a keystroke command).
    bool recordRedemption();
    bool okRun();
    void refuseRedeemed();
    void refuseNotWinner(const QString& typed);
    // Empties the number box and the prize for a number refused at its check.
    void refuseNumber(const QString& hint, const QColor& colour);
    void runCommand(int command);
    void ctenoKeyDown();
    void cteverifyKeyDown();

    enum class LastCheck { None, Empty, TooLong, NotFound, Found, AlreadyRedeemed };

    // The redemption panel above the lists: the number and verify boxes with their buttons and
    // the hint line, the prize boxes and the last operation.
    QWidget* pandj = nullptr;
    QGroupBox* gb1 = nullptr;
    QLineEdit* cteno = nullptr;
    QLineEdit* cteverify = nullptr;
    QPushButton* btnadd = nullptr;
    QPushButton* btnclear = nullptr;
    QLabel* lblhint = nullptr;
    QGroupBox* gb2 = nullptr;
    QLineEdit* ctejxlevel = nullptr;
    QLineEdit* ctejxname = nullptr;
    QLineEdit* ctejxqty = nullptr;
    QLineEdit* ctejxper = nullptr;
    QLineEdit* ctejiabin = nullptr;
    QLineEdit* ctermk = nullptr;
    QLabel* lbllast = nullptr;
    // The per-level counts beside the records.
    QWidget* cgstate = nullptr;
    QTableView* cgdtvstate = nullptr;
    QueryModel* ds_state = nullptr;
    QLabel* lblstatecap = nullptr;
    QAction* at_ok = nullptr;
    QAction* at_clear = nullptr;
    QAction* at_fsnum = nullptr;
    QAction* at_fsvfy = nullptr;

    CommandCollector reader_;
    std::unique_ptr<Redeem> rules_;
    GridFooter* stateFooter_ = nullptr;
    QColor hintColor_;
    QColor windowColour_;
    bool numberTyped_ = false; // the number box was typed in since its last check
    LastCheck lastCheck_ = LastCheck::None;
};

extern TFwdws* Fwdws;
