#pragma once

// The edit operations of the template designer over a report document, without a view:
// selection, moving and resizing, adding and deleting objects and bands, the properties of
// memos, barcodes, pictures and lines, fonts, frames, band height and columns, undo and save.
// Every change that alters the document is one undo step; a change that would alter nothing
// (or is refused) leaves no step and returns false.
//
// Designer coordinates: the bands of a page are stacked top to bottom, each under a caption
// strip, in the order they print (report title, page header, master data, summary, footer);
// an object's rect stays relative to its band, as in the document.

#include "Report.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// Where an object lies in the document.
struct ReportObjectPos {
    int page = -1;
    int band = -1;
    int object = -1;
    bool isValid() const { return page >= 0 && band >= 0 && object >= 0; }
};

class ReportDesigner {
public:
    // Height of the caption strip above each band, and the gap between bands (report units).
    static constexpr double CaptionHeight = 18;
    static constexpr double BandGap = 6;
    static constexpr double MinBandHeight = ReportLimits::MinRowHeight; // a printed row takes as much
    static constexpr double MinObjectSize = 4;
    static constexpr int UndoDepth = 100;

    ReportDesigner();
    explicit ReportDesigner(const ReportDocument& doc);

    const ReportDocument& document() const { return doc_; }
    // Starts over on `doc`: no undo step, nothing selected, not modified.
    void reset(const ReportDocument& doc);
    // Loads a template (a missing file gives an empty report); false with the reason.
    bool load(const QString& path, QString* error = nullptr);
    // Writes the template; on success the document counts as unmodified. A document the
    // reader would refuse is not written (the reason in `error`).
    bool save(const QString& path, QString* error = nullptr);
    // Whether the document differs from the one started on or last saved (so undoing every
    // change leaves it unmodified).
    bool isModified() const;

    // The page shown (the first report page; -1 while there is none).
    int page() const;

    // --- layout in designer coordinates ---
    // The bands of the page in the order they are shown.
    QList<int> bandOrder(int page) const;
    // The area of a band's content (below its caption strip).
    QRectF bandRect(int page, int band) const;
    QRectF bandCaptionRect(int page, int band) const;
    // The size of the whole page area.
    QSizeF canvasSize(int page) const;
    // The band whose content or caption holds the point (-1 when none).
    int bandAt(int page, const QPointF& point) const;
    // An object's rect in designer coordinates.
    QRectF objectRect(const ReportObjectPos& pos) const;
    // The topmost object under the point (invalid when none).
    ReportObjectPos objectAt(int page, const QPointF& point) const;
    ReportObjectPos find(const QString& name) const;
    const ReportObject* object(const QString& name) const;
    const ReportBand* band(int page, int band) const;

    // --- selection (by object name; no undo step) ---
    const QStringList& selection() const { return selection_; }
    void select(const QString& name, bool add = false);
    void clearSelection();
    // Selects the objects whose rects meet `area` (designer coordinates).
    void selectIn(int page, const QRectF& area);
    // The band that is current for band properties (of the last selected object, or set).
    int currentBand() const { return currentBand_; }
    void setCurrentBand(int band);

    // --- edits (each one undo step) ---
    // Moves the selected objects by `delta`, each kept inside its band's width and height.
    bool moveSelection(const QPointF& delta);
    // Moves an object so that its top left lies at `point` (designer coordinates); when the
    // point lies in another band the object goes there.
    bool moveObjectTo(const QString& name, const QPointF& point);
    // Sets an object's rect (relative to its band); sizes below the minimum are raised,
    // except the zero height or width of a line.
    bool setObjectRect(const QString& name, const QRectF& rect);
    // Adds a memo, barcode, picture, line or shape to a band at `rect` (relative to the
    // band; a rect without width and height takes the kind's default size at its top left)
    // and selects it.
    // Returns its name, empty when there is no such band.
    QString addObject(ReportObjectKind kind, int band, const QRectF& rect = QRectF());
    // Adds a band of that kind to the page (a page is made when there is none) and returns
    // its index; the report title, page header, summary and footer exist once at most.
    int addBand(ReportBandKind kind);
    bool deleteSelection();
    bool deleteBand(int band);

    // A text or picture the template could not hold (beyond ReportLimits, or a file the
    // reader would refuse) is refused with the reader's reason in `refusal`.
    bool setMemoText(const QString& name, const QString& text, QString* refusal = nullptr);
    bool setBarcode(const QString& name, const QString& expression, const QString& barType);
    bool setBarcodeOptions(const QString& name, bool showText, int rotation, double zoom);
    // A memo's or barcode's rotation: a multiple of 90 degrees, counter-clockwise.
    bool setRotation(const QString& name, int rotation);
    bool setPicture(const QString& name, const QString& fileName, const QByteArray& imageData,
                    QString* refusal = nullptr);
    bool setAlignment(const QString& name, ReportHAlign h, ReportVAlign v);
    bool setWordWrap(const QString& name, bool on);
    bool setFill(const QString& name, const QColor& fill);
    // Fonts and frames go to every selected object.
    bool setFont(const ReportFont& font);
    bool setFrame(const ReportFrame& frame);
    bool setBandHeight(int band, double height);
    // Columns side by side across a master data band; width and gap in report units.
    bool setBandColumns(int band, int columns, double columnWidth, double columnGap);

    bool canUndo() const { return !undo_.isEmpty(); }
    bool undo();

private:
    struct Snapshot {
        ReportDocument doc;
        QStringList selection;
        int currentBand = -1;
    };
    // Runs `change` on a copy; keeps it as one undo step when it altered the document.
    template <typename Change>
    bool edit(Change change);
    ReportObject* objectAt(const ReportObjectPos& pos);
    void relayout();
    void dropMissingFromSelection();

    ReportDocument doc_;
    QStringList selection_;
    int currentBand_ = -1;
    QList<Snapshot> undo_;
    QByteArray saved_; // the document as started on or last saved
};

// Whether two documents are the same as a designer sees them (what a save would write).
bool reportDocumentsEqual(const ReportDocument& a, const ReportDocument& b);
