#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class NumberStore;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Tbuildnum;

// The number builder's panel `panbuild` (492 by 202) of the name list. The name list keeps
// it hidden among its children and shows it in the modal host dialog:
//     TFtemp::Host(owner, panbuild, btnpbshow->text(), QSize(4, 3), QPoint(0, 0));
// Build checks the parameters and starts a Tbuildnum that walks the range on its own thread;
// each new number becomes a row of psnperson in the current project (Fdata->itemfile), in
// the team the function given to setCurrentTeam() names when its batch is stored (the walk
// hands numbers over in small batches). Numbers the project already has, in any team, are
// left out.
//
// The panel may be closed (BitBtn1 or the host's close box) while a build runs: the build
// goes on and showing the panel again shows it running, with the progress bar at 0 until the
// next number is stored. StopBuild() (and the destructor) stops a running build and waits
// for its thread, so no number reaches a window that has gone: the name list calls it when it
// closes.
class TBuildPanel : public QFrame {
    Q_OBJECT
public:
    explicit TBuildPanel(QWidget* parent = nullptr);
    ~TBuildPanel() override;

    // The ct_index of the name list's focused team; asked for each stored batch of numbers.
    // It must not run a nested event loop.
    void setCurrentTeam(std::function<QString()> currentTeam);

    bool isBuilding() const { return !buildthread.isNull(); }
    // Stops a running build, waits for its thread and writes the rows it has stored.
    void StopBuild();

    QGroupBox* gbbatch = nullptr;
    QLineEdit* edtqz = nullptr;
    QLineEdit* edthz = nullptr;
    QLineEdit* edtbegin = nullptr;
    QLineEdit* edtend = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* ckb1 = nullptr;
    QCheckBox* ckb2 = nullptr;
    QCheckBox* ckb3 = nullptr;
    QCheckBox* ckb4 = nullptr;
    QCheckBox* ckb5 = nullptr;
    QCheckBox* ckb6 = nullptr;
    QCheckBox* ckb7 = nullptr;
    QCheckBox* ckb8 = nullptr;
    QCheckBox* ckb9 = nullptr;
    QCheckBox* ckb0 = nullptr;
    QCheckBox* ckbauto = nullptr;
    QPushButton* btnbuild = nullptr;
    QPushButton* btnstop = nullptr;
    QProgressBar* pbbuild = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // The most numbers one hand-over of the next build carries; 0 keeps the builder's default.
    int handOverLimit = 0;

    // The builder last started, empty when no build runs.
    QPointer<Tbuildnum> buildthread;

signals:
    // Rows were written to psnperson (the name list reads its rows again).
    void numbersStored(int count);
    // A build went back to idle: its range was done, it was stopped, or it failed.
    void buildEnded();

public slots:
    void btnbuildClick();
    void btnstopClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool storeNumbers(const QStringList& numbers, qint64 position);
    void buildFinished(Tbuildnum* builder);
    // Back to idle: writes the kept rows, swaps the buttons back, tells the owner.
    void endBuild();
    // Stops every builder of this panel and waits for their threads.
    void stopAndWaitAll();
    void failBuild(const QString& message);
    // Writes the kept rows of the build; a failure is shown in the error box.
    void flushStore();
    void setIdle();
    void setRunning();

    std::function<QString()> currentTeam_;
    std::unique_ptr<NumberStore> store_;
    qint64 progressSpan_ = 0; // end - begin + 1 of the running build
};
