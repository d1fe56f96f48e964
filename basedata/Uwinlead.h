#pragma once

#include <QDialog>

#include <memory>

class LuckyDrawSource;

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

    // The counters of the last run: teams, names, prizes, winners added.
    int counters[4] = {0, 0, 0, 0};

public slots:
    void btnokClick();

private:
    void FormCreate();

    std::unique_ptr<Ui::TFwinlead> ui_;
    // The lucky-draw database of the last run; it stays open until the next run.
    std::unique_ptr<LuckyDrawSource> source_;
};

extern TFwinlead* Fwinlead;
