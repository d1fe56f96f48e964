#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>

class QCloseEvent;
namespace Ui {
class TFdbbackup;
}

// Backup and compaction of the program's database (the file the data link names): a
// time-stamped backup file in a chosen folder, with its progress, and the compaction
// of the database file in place. Both run while other stations go on writing.
class TFdbbackup : public QDialog {
    Q_OBJECT
public:
    explicit TFdbbackup(QWidget* owner);
    ~TFdbbackup() override;

    // The clock that names the backup files (tests set it).
    static std::function<QDateTime()> clock;

public slots:
    void btebackupPropertiesButtonClick();
    void btnbackupClick();
    void btnpriorClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // Runs `work` on a thread of its own while the dialog goes on painting and takes no input;
    // the progress bar follows the work's progress (a busy bar when it gives none). Rethrows
    // what the work threw.
    void runWork(const std::function<void(const std::function<void(qint64, qint64)>&)>& work);
    void showProgress(qint64 done, qint64 total);

    std::unique_ptr<Ui::TFdbbackup> ui_;
    bool working_ = false;
};

extern TFdbbackup* Fdbbackup;

// The main window's backup action (after its rights check): the dialog, modal, freed.
void RunBackupDialog(QWidget* owner);
