#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TProjectPanel;
}

// The main window's project panel `panitem`: hidden in the main window, shown inside
// the modal host dialog for a new project (tag 1) or the current project's properties
// (tag 2). Its fields, draw mode and copy boxes keep their state between showings.
class TProjectPanel : public QWidget {
    Q_OBJECT
public:
    // A child of the main window, hidden. Create it before the main window's texts are
    // localised, so its texts are localised with the window's.
    explicit TProjectPanel(QWidget* owner);
    ~TProjectPanel() override;

    // 1 a new project, 2 the current project's properties.
    int tag = 0;

    // Fills the fields for a new project with `key`.
    void fillNew(const QString& key);
    // Fills the fields from the current project (qy_dj_item).
    void fillEdit();
    // The host idiom: shows the panel in Ftemp titled `caption`; returns the modal result.
    int showHosted(const QString& caption);

signals:
    // A new project has been stored and made current.
    void projectCreated();
    // The current project's properties have been stored.
    void projectEdited();

public slots:
    void btnokClick();
    void btnsaveClick();
    void btnstpClick();
    void btntestClick();

private:
    void saveNew();
    void saveEdit();
    void closeHost(int result);
    std::unique_ptr<Ui::TProjectPanel> ui_;
    QWidget* owner_;
};
