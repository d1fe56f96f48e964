#pragma once

#include <QDialog>

#include <memory>

class LuckyDrawSource;
class QCheckBox;
class QProgressBar;
class QPushButton;

namespace Ui {
class TFwinlead;
}

// The lucky-draw import: takes the teams, names, prizes and winners of one project of the
// lucky-draw program's database over into the current project.
class TFwinlead : public QDialog {
    Q_OBJECT
public:
    explicit TFwinlead(QWidget* parent = nullptr);
    ~TFwinlead() override;

    QCheckBox* ckbteam = nullptr;
    QCheckBox* ckbmd = nullptr;
    QCheckBox* ckbjx = nullptr;
    QCheckBox* ckbwin = nullptr;
    QProgressBar* pbtype = nullptr;
    QProgressBar* pbrec = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnsave = nullptr;

    // The counters of the last run: teams, names, prizes, winners added.
    int counters[4] = {0, 0, 0, 0};

public slots:
    void btnokClick();

protected:
private:
    void FormCreate();

    std::unique_ptr<Ui::TFwinlead> ui_;
    // The lucky-draw database of the last run; it stays open until the next run.
    std::unique_ptr<LuckyDrawSource> source_;
};

extern TFwinlead* Fwinlead;
