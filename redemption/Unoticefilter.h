#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFnoticefilter;
}

// The notice's filter: all winners, one prize level or one draw batch. Both lists start
// with "--" (all winners); the batches come newest first. Choosing in a list checks its
// radio button. Each list drops down at most 15 rows. The dialog stands in the middle of
// the screen and is dragged by its picture.
class TFnoticefilter : public QDialog {
    Q_OBJECT
public:
    // FormCreate: window texts, the batches of the project, the levels of qy_jianpin.
    explicit TFnoticefilter(QWidget* parent = nullptr);
    ~TFnoticefilter() override;

    // Whether the winners are chosen by prize level (rb1) rather than by draw batch (rb2).
    bool byLevel() const;
    // The value of the selected item of each list ("--" for all winners).
    QString levelValue() const;
    QString batchValue() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TFnoticefilter> ui_;
};

extern TFnoticefilter* Fnoticefilter;
