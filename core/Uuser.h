#pragma once

#include <QDialog>

#include <memory>

class QKeyEvent;
class QModelIndex;
class QueryModel;
class QWidget;
class UserDelegate;
namespace Ui {
class TFuser;
}

// The users: the administrator keeps the users, their passwords and their two rights
// in a grid over the data module's qy_user. Every change stays in the query's cache
// until btnok writes the whole batch; any other end of the dialog drops it.
class TFuser : public QDialog {
    Q_OBJECT
public:
    explicit TFuser(QWidget* owner);
    ~TFuser() override;

    // The grid's columns, in order.
    static const QStringList columns;
    // What a password cell shows for a stored password: never the hash, nor its length.
    static const QString passwordMask;

public slots:
    void btnaddClick();
    void btndelClick();
    void btnokClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    // Esc: leaves the dialog, asking first when users were typed or changed.
    void escapeClick();
    // Moves the focus out of the grid when `cell` is its last cell (forward) or its first
    // (back); false otherwise.
    bool leaveGrid(const QModelIndex& cell, bool forward);
    // Writes what the open cell editor holds into the cache.
    void commitEditor();
    // Every user number filled in and used once; false after the refusal has been shown.
    bool numbersUsable();

    std::unique_ptr<Ui::TFuser> ui_;
    QueryModel* model_ = nullptr;
    UserDelegate* delegate_ = nullptr;
};

extern TFuser* Fuser;

// The main window's user action (after its rights check): the dialog over qy_user,
// modal; any end but OK cancels every unsaved change.
void RunUserDialog(QWidget* owner);
