#pragma once

#include <QDialog>

#include <memory>

class TFmain;
namespace Ui {
class TFcjhelp;
}

// The help window: a static page of operating steps, and the switch that decides
// whether it follows the creation of a project. Dragged by its background.
class TFcjhelp : public QDialog {
    Q_OBJECT
public:
    explicit TFcjhelp(QWidget* owner);
    ~TFcjhelp() override;

    // The switch "show after a new project" (ckbhint).
    bool showsAfterNewProject() const;
    void setShowsAfterNewProject(bool show);

private:
    void FormCreate();
    std::unique_ptr<Ui::TFcjhelp> ui_;
};

extern TFcjhelp* Fcjhelp;

// The main window's help action (also run after a project is created while the main
// window's settings have hinthelpadd set): the window, modal; a changed switch goes to the
// settings' hinthelpadd and [hint] hint_help_add of djstp.ini, an unchanged one writes nothing.
void RunHelpWindow(TFmain* main);
