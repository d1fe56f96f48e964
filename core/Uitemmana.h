#pragma once

#include <QDialog>

#include <memory>

class QWidget;
class QueryModel;
namespace Ui {
class TFitemmana;
}

// Project management: lists every project (the data module's qy_itemmana) and lets
// any user open one, set or clear its flag, or delete it with all its rows.
class TFitemmana : public QDialog {
    Q_OBJECT
public:
    explicit TFitemmana(QWidget* owner);
    ~TFitemmana() override;

public slots:
    void btnopenitemClick();
    void btndefyClick();
    void btndefnClick();
    void btndelClick();

private:
    void FormCreate();
    void setFlag(bool on);
    // Makes the grid's selected row the current row of the list; false when there is none.
    bool selectCurrent();
    std::unique_ptr<Ui::TFitemmana> ui_;
    QueryModel* model_ = nullptr;
};

extern TFitemmana* Fitemmana;
