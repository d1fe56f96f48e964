#pragma once

#include "ListForm.h"

class PictureBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class TBuildPanel;

// The participants of the current project: number, verify code, team, telephone, remark
// and photo. The list shows the names of the team focused in the team grid beside it; the
// window adds the focused person's photo, the photo chooser of the edit panel, a number
// taken from a picture file, the import of a folder of pictures, clearing a team's names
// and resizing the pictures.
class TFpsnmd : public TListForm {
    Q_OBJECT
public:
    explicit TFpsnmd(QWidget* parent = nullptr);

    // The key (ct_index) and name of the focused team; empty without a team.
    QString focusedTeam() const;
    QString focusedTeamName() const;
    // The photo file of the focused person (native path; the project folder when the row
    // has no photo).
    QString photoFile() const;

    // Shows a tool panel (the resize panel, the number builder's panel) in the modal host,
    // titled by the caption of the button that opened it.
    int hostToolPanel(QWidget* panel, QPushButton* button);

    // The required fields, and a number that another participant of the project already has.
    bool CheckRequiredFields() override;

public slots:
    // Refresh reads the teams again, focuses the first one and lists its names.
    void at_RefrechExecute() override;
    void cgdtvteamFocusedRecordChanged();
    void cgdtvFocusedRecordChanged();
    void cdephotoPropertiesButtonClick(int index);
    void btnleadnumClick();
    void btnleaddirectClick();
    void btnclearClick();
    void btnpicbatchClick();
    void btnpbshowClick();
    void btnimgokClick();
    void btnimgnoClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void qyAfterInsert() override;
    // Names go into the focused team: without one nothing is added.
    QString addRefusal() const override;
    void pasteRowComplete() override;
    void afterCancel() override;
    void afterFind() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTeamPanel();
    void buildEditPanelPicture();
    void buildResizePanel();
    // Lists the names of the focused team under the statement in force (the project's or
    // the last find's).
    void setTeamFilter();
    void syncTeamView();
    QString photoFileOfRow(int row) const;
    void showSidePhoto();
    // Refuses a number that another participant of the project already has.
    void checkNumberFree(const QString& number, const QString& storedNumber) const;
    // Writes the cache; a failure drops the change, so the rows show their stored values.
    void writeOrDrop();
    // Reads the names again after the builder stored some; while a row is being edited the
    // reading waits until the edit panel closes.
    void rereadNames();

    // The teams beside the list, with the window's tools and the focused person's photo.
    Query* qy_psnteam = nullptr;
    QueryModel* ds_psnteam = nullptr;
    QTableView* cgdtvteam = nullptr;
    QPushButton* btnpbshow = nullptr;
    QPushButton* btnpicbatch = nullptr;
    PictureBox* img_jp = nullptr;
    // The participant-number builder's panel, shown by btnpbshow.
    TBuildPanel* panbuild = nullptr;
    // The edit panel's photo.
    PictureBox* imgmd = nullptr;
    // The resize panel.
    QWidget* panimgbatch = nullptr;
    QRadioButton* imgsrb1 = nullptr;
    QRadioButton* imgcrb2 = nullptr;
    QSpinBox* pic_wth = nullptr;
    QSpinBox* pic_hgh = nullptr;
    QSpinBox* pic_scale = nullptr;
    QProgressBar* pbimg = nullptr;

    QString baseSql_;
    QVariantList baseParams_;
    QString appliedTeam_;
    bool syncingTeam_ = false;
    bool rereadPending_ = false;
    // The stored number of the row being edited, so that keeping one's own number is no
    // repetition.
    QString storedNum_;
};

extern TFpsnmd* Fpsnmd;
