#pragma once

#include "Report.h"
#include "ReportDesigner.h"

#include <QDialog>

#include <memory>

class ReportDesignerView;

namespace Ui {
class RptdesignForm;
}

// The coupon template designer: the page with its bands and objects over one sample row,
// tools to add and delete objects and bands, and the properties of the selected object and
// the current band. It saves into the template file it was opened on.
class TFrptdesign : public QDialog {
    Q_OBJECT
public:
    explicit TFrptdesign(QWidget* parent = nullptr);
    ~TFrptdesign() override;

    // Starts on the template `doc` read from `file`, with `sample` as the rows shown.
    void open(const QString& file, const ReportDocument& doc, const ReportData& sample);

    ReportDesigner& designer() { return designer_; }
    ReportDesignerView* view() const { return view_; }

public slots:
    // Writes the template file; false after the failure has been shown.
    bool btnsaveClick();
    void btnundoClick();
    void btnaddbandClick();
    void btndeleteClick();
    void btnfontClick();
    void btnapplyClick();
    void btnpicfileClick();
    void btninsfieldClick();
    void btndelbandClick();
    void objectRectEdited();
    void frameEdited();
    void bandEdited();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the model again: the view and the panels.
    void refresh();
    // Sizes and places the window within the screen's free area.
    void fitScreen();
    void fillPanels();
    QString selectedName() const;

    std::unique_ptr<Ui::RptdesignForm> ui_;
    ReportDesigner designer_;
    ReportDesignerView* view_ = nullptr;
    QString file_;
    QString caption_;
    bool filling_ = false;
};

extern TFrptdesign* Frptdesign;
