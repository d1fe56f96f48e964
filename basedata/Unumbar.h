#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class Query;

namespace Ui {
class NumbarForm;
}

// The coupon dialog: keeps the coupon templates of the language's template folder and
// prints the chosen one over the names of the current project.
class TFnumbar : public QDialog {
    Q_OBJECT
public:
    explicit TFnumbar(QWidget* parent = nullptr);
    ~TFnumbar() override;

    // The rows printed; only its five declared fields are visible to templates.
    Query* qy_rpt = nullptr;

    // The name of the current template: always the name selected in the list.
    QString currenttemplate;

    // The template folder of the language (ends with "/").
    QString folder() const;
    QStringList names() const;

    void LoadTemplateList();

    // What the dialog asks of the report engine: the modal preview of a template file over
    // the rows of qy_rpt (titled `title`), and the designer on a template file with the
    // rows as sample data. Tests replace them with recorders.
    using ReportCall = std::function<void(const QString& file, const QString& title, Query* rows)>;
    static void setPreviewCall(ReportCall call);
    static void setDesignCall(ReportCall call);

public slots:
    void btnfindokClick();
    void btncjedtClick();
    void btncjinsClick();
    void btnnewcopyClick();
    void btnmbrenameClick();
    void btncjdelClick();
    void btnleadinClick();
    void ccbcjmodelPropertiesChange(int index);
    void edtbeginChange();
    void edtendChange();
    void edtfilterChange();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    // New and Copy: asks for a name and copies `source` to it.
    void newFrom(const QString& promptCode, const QString& source);
    // Whether a typed name may become a template's; otherwise the refusal is shown.
    bool nameAccepted(const QString& name);
    // After a refused file operation: the list as the folder now is, the current name
    // selected again when it is still there.
    void reloadAfterFailure();
    void selectName(const QString& name);
    QString templateFile(const QString& name) const;
    // The current template, "default" when the list has no selection.
    QString chosenTemplate();

    std::unique_ptr<Ui::NumbarForm> ui_;
};

extern TFnumbar* Fnumbar;
