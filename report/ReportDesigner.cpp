/*
 * Edit operations of the report designer over a ReportDocument. Every mutating method runs its
 * change through edit(), which snapshots the document, selection and current band, then either
 * restores the snapshot (refused or no-op change) or keeps it as one step in a bounded undo list.
 * Designer layout is derived: relayout() restacks band tops on the first report page in bandOrder,
 * each band under a caption strip, while object rects stay relative to their band. The selection
 * holds object names, resolved again by find() on each use, so it survives index shifts but must
 * be pruned after edits. Modification is judged by comparing the fr3 serialization with the bytes
 * kept at reset or save.
 */
#include "ReportDesigner.h"

#include <algorithm>

namespace {

// Print order of band kinds; Unknown ranks last (5), so such bands are shown after the page
// footer.
int kindRank(ReportBandKind kind) {
    switch (kind) {
    case ReportBandKind::ReportTitle:
        return 0;
    case ReportBandKind::PageHeader:
        return 1;
    case ReportBandKind::MasterData:
        return 2;
    case ReportBandKind::ReportSummary:
        return 3;
    case ReportBandKind::PageFooter:
        return 4;
    case ReportBandKind::Unknown:
        break;
    }
    return 5;
}

// Prefix handed to uniqueName when a band is added; Unknown falls back to "Band".
QString bandPrefix(ReportBandKind kind) {
    switch (kind) {
    case ReportBandKind::ReportTitle:
        return QStringLiteral("ReportTitle");
    case ReportBandKind::PageHeader:
        return QStringLiteral("PageHeader");
    case ReportBandKind::MasterData:
        return QStringLiteral("MasterData");
    case ReportBandKind::ReportSummary:
        return QStringLiteral("ReportSummary");
    case ReportBandKind::PageFooter:
        return QStringLiteral("PageFooter");
    case ReportBandKind::Unknown:
        break;
    }
    return QStringLiteral("Band");
}

// Prefix handed to uniqueName when an object is added; Unknown falls back to "Object".
QString objectPrefix(ReportObjectKind kind) {
    switch (kind) {
    case ReportObjectKind::Memo:
        return QStringLiteral("Memo");
    case ReportObjectKind::Barcode:
        return QStringLiteral("BarCode");
    case ReportObjectKind::Picture:
        return QStringLiteral("Picture");
    case ReportObjectKind::Line:
        return QStringLiteral("Line");
    case ReportObjectKind::Shape:
        return QStringLiteral("Shape");
    case ReportObjectKind::Unknown:
        break;
    }
    return QStringLiteral("Object");
}

// Keeps `rect` inside a band of the given width and height (as far as its size allows).
QRectF keptInside(QRectF rect, double width, double height) {
    // The upper bound is max(0, size - rect size) so std::clamp always gets lo <= hi; a rect wider
    // than the band is pinned at 0 and overflows to the right. Example: width 100, rect left 90
    // and width 30 gives left 70.
    rect.moveLeft(std::clamp(rect.left(), 0.0, std::max(0.0, width - rect.width())));
    rect.moveTop(std::clamp(rect.top(), 0.0, std::max(0.0, height - rect.height())));
    return rect;
}

} // namespace

// Anything serializeFr3 does not write is ignored by this comparison.
bool reportDocumentsEqual(const ReportDocument& a, const ReportDocument& b) {
    return serializeFr3(a) == serializeFr3(b);
}

ReportDesigner::ReportDesigner() = default;

ReportDesigner::ReportDesigner(const ReportDocument& doc) {
    reset(doc);
}

// saved_ is taken after relayout(), so the baseline is the relaid-out document, the same form
// edit() leaves doc_ in.
void ReportDesigner::reset(const ReportDocument& doc) {
    doc_ = doc;
    selection_.clear();
    undo_.clear();
    currentBand_ = -1;
    relayout();
    saved_ = serializeFr3(doc_);
    // With no report page, page() is -1 and bandOrder returns an empty list, so the loop never
    // indexes the page list; the current band becomes the first master data band shown, else the
    // first band shown, else stays -1.
    const QList<int> order = bandOrder(page());
    for (int b : order)
        if (doc_.pages.at(page()).bands.at(b).kind == ReportBandKind::MasterData) {
            currentBand_ = b;
            break;
        }
    if (currentBand_ < 0 && !order.isEmpty())
        currentBand_ = order.first();
}

// reset() runs whatever loadFr3 returned, so a failed load still replaces the document and clears
// undo and selection.
bool ReportDesigner::load(const QString& path, QString* error) {
    ReportDocument doc;
    const bool ok = loadFr3(path, &doc, error, true);
    reset(doc);
    return ok;
}

// saved_ moves only after a successful write; a failed save leaves the document counted as
// modified.
bool ReportDesigner::save(const QString& path, QString* error) {
    if (!saveFr3(path, doc_, error))
        return false;
    saved_ = serializeFr3(doc_);
    return true;
}

// Serializes the whole document on every call.
bool ReportDesigner::isModified() const {
    return serializeFr3(doc_) != saved_;
}

// The first page of kind Report; any other pages are never shown or laid out.
int ReportDesigner::page() const {
    for (int i = 0; i < doc_.pages.size(); ++i)
        if (doc_.pages.at(i).kind == ReportPageKind::Report)
            return i;
    return -1;
}

// An out-of-range page gives an empty list; stable_sort keeps document order among bands of equal
// rank, such as several master data bands.
QList<int> ReportDesigner::bandOrder(int page) const {
    QList<int> order;
    if (page < 0 || page >= doc_.pages.size())
        return order;
    const QList<ReportBand>& bands = doc_.pages.at(page).bands;
    for (int i = 0; i < bands.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return kindRank(bands.at(a).kind) < kindRank(bands.at(b).kind); });
    return order;
}

// Null rect for a missing band; every band spans x 0 to the printable width.
QRectF ReportDesigner::bandRect(int page, int band) const {
    const ReportBand* b = this->band(page, band);
    if (!b)
        return QRectF();
    return QRectF(0, b->top, doc_.pages.at(page).printableWidthUnits(), b->height);
}

// The caption strip lies directly above the band top; a null band rect passes through unchanged.
QRectF ReportDesigner::bandCaptionRect(int page, int band) const {
    const QRectF r = bandRect(page, band);
    return r.isNull() ? r : QRectF(r.left(), r.top() - CaptionHeight, r.width(), CaptionHeight);
}

// Height is the lowest band bottom plus BandGap; a page without bands gives height BandGap (6).
QSizeF ReportDesigner::canvasSize(int page) const {
    if (page < 0 || page >= doc_.pages.size())
        return QSizeF();
    double bottom = 0;
    for (const ReportBand& b : doc_.pages.at(page).bands)
        bottom = std::max(bottom, b.top + b.height);
    return QSizeF(doc_.pages.at(page).printableWidthUnits(), bottom + BandGap);
}

// The caption counts as part of the band, so a point on a caption strip picks that band.
int ReportDesigner::bandAt(int page, const QPointF& point) const {
    for (int b : bandOrder(page))
        if (bandRect(page, b).contains(point) || bandCaptionRect(page, b).contains(point))
            return b;
    return -1;
}

const ReportBand* ReportDesigner::band(int page, int band) const {
    if (page < 0 || page >= doc_.pages.size() || band < 0 || band >= doc_.pages.at(page).bands.size())
        return nullptr;
    return &doc_.pages.at(page).bands.at(band);
}

// Only the band top is added, since bands start at x 0 in designer coordinates.
QRectF ReportDesigner::objectRect(const ReportObjectPos& pos) const {
    const ReportBand* b = band(pos.page, pos.band);
    if (!b || pos.object < 0 || pos.object >= b->objects.size())
        return QRectF();
    return b->objects.at(pos.object).rect.translated(0, b->top);
}

// Reverse display order and reverse object order, so the object drawn last is found first.
ReportObjectPos ReportDesigner::objectAt(int page, const QPointF& point) const {
    const QList<int> order = bandOrder(page);
    // Later bands and later objects lie on top.
    for (auto b = order.crbegin(); b != order.crend(); ++b) {
        const ReportBand& band = doc_.pages.at(page).bands.at(*b);
        for (int o = static_cast<int>(band.objects.size()) - 1; o >= 0; --o) {
            // A line is picked within a few units of its path.
            const QRectF r = objectRect({page, *b, o}).adjusted(-2, -2, 2, 2);
            if (r.contains(point))
                return {page, *b, o};
        }
    }
    return {};
}

// Case-insensitive, first match in page, band, object order; names differing only in case resolve
// to the first one.
ReportObjectPos ReportDesigner::find(const QString& name) const {
    for (int p = 0; p < doc_.pages.size(); ++p)
        for (int b = 0; b < doc_.pages.at(p).bands.size(); ++b) {
            const QList<ReportObject>& objects = doc_.pages.at(p).bands.at(b).objects;
            for (int o = 0; o < objects.size(); ++o)
                if (objects.at(o).name.compare(name, Qt::CaseInsensitive) == 0)
                    return {p, b, o};
        }
    return {};
}

const ReportObject* ReportDesigner::object(const QString& name) const {
    const ReportObjectPos pos = find(name);
    return pos.isValid() ? &doc_.pages.at(pos.page).bands.at(pos.band).objects.at(pos.object) : nullptr;
}

// Checks only isValid(), not bounds; it is meant for positions freshly returned by find().
ReportObject* ReportDesigner::objectAt(const ReportObjectPos& pos) {
    return pos.isValid() ? &doc_.pages[pos.page].bands[pos.band].objects[pos.object] : nullptr;
}

// Without `add` the selection is cleared even when the name is not found.
void ReportDesigner::select(const QString& name, bool add) {
    const ReportObjectPos pos = find(name);
    if (!add)
        selection_.clear();
    if (!pos.isValid())
        return;
    // The stored spelling of the name is kept, so selection entries match object names exactly
    // whatever case was asked for.
    const QString exact = doc_.pages.at(pos.page).bands.at(pos.band).objects.at(pos.object).name;
    if (!selection_.contains(exact))
        selection_ << exact;
    currentBand_ = pos.band;
}

void ReportDesigner::clearSelection() {
    selection_.clear();
}

// Replaces the selection; the 1-unit margin gives lines of zero width or height an area that
// intersects() can meet.
void ReportDesigner::selectIn(int page, const QRectF& area) {
    selection_.clear();
    for (int b : bandOrder(page)) {
        const QList<ReportObject>& objects = doc_.pages.at(page).bands.at(b).objects;
        for (int o = 0; o < objects.size(); ++o)
            if (objectRect({page, b, o}).adjusted(-1, -1, 1, 1).intersects(area))
                select(objects.at(o).name, true);
    }
}

// An index that is not a band of the shown page is ignored.
void ReportDesigner::setCurrentBand(int band) {
    if (this->band(page(), band))
        currentBand_ = band;
}

// Example: bands of height 40 and 60 get tops 18 and 18 + 40 + 6 + 18 = 82.
void ReportDesigner::relayout() {
    const int p = page();
    if (p < 0)
        return;
    double y = CaptionHeight;
    for (int b : bandOrder(p)) {
        ReportBand& band = doc_.pages[p].bands[b];
        band.top = y;
        y += band.height + BandGap + CaptionHeight;
    }
}

// Needed after deletes; a current band that no longer exists falls back to the first band shown,
// or -1.
void ReportDesigner::dropMissingFromSelection() {
    selection_.removeIf([&](const QString& name) { return !find(name).isValid(); });
    if (!band(page(), currentBand_))
        currentBand_ = bandOrder(page()).value(0, -1);
}

template <typename Change>
bool ReportDesigner::edit(Change change) {
    // Copies of document, selection and current band, taken before the lambda may alter any of
    // them.
    Snapshot before{doc_, selection_, currentBand_};
    // A refusing change may already have altered state (as setMemoText does before fr3ReadsBack),
    // so all three are restored.
    if (!change()) {
        doc_ = before.doc;
        selection_ = before.selection;
        currentBand_ = before.currentBand;
        return false;
    }
    // Band tops are recomputed before comparing, so the comparison sees the document as it will be
    // shown.
    relayout();
    dropMissingFromSelection();
    // A change that leaves the document equal restores only the document; selection and current
    // band changes made by the lambda stay.
    if (reportDocumentsEqual(before.doc, doc_)) {
        doc_ = before.doc;
        return false;
    }
    undo_.append(std::move(before));
    // The oldest step is dropped once the list exceeds UndoDepth (100).
    if (undo_.size() > UndoDepth)
        undo_.removeFirst();
    return true;
}

// There is no redo; the popped snapshot is discarded.
bool ReportDesigner::undo() {
    if (undo_.isEmpty())
        return false;
    Snapshot last = undo_.takeLast();
    doc_ = std::move(last.doc);
    selection_ = last.selection;
    currentBand_ = last.currentBand;
    return true;
}

// `any` is true for a move that clamping turns into no move; edit() then finds the document equal
// and records no step.
bool ReportDesigner::moveSelection(const QPointF& delta) {
    return edit([&] {
        bool any = false;
        for (const QString& name : selection_) {
            const ReportObjectPos pos = find(name);
            ReportObject* o = objectAt(pos);
            if (!o)
                continue;
            const ReportBand& b = doc_.pages.at(pos.page).bands.at(pos.band);
            o->rect = keptInside(o->rect.translated(delta), doc_.pages.at(pos.page).printableWidthUnits(),
                                 b.height);
            any = true;
        }
        return any;
    });
}

bool ReportDesigner::moveObjectTo(const QString& name, const QPointF& point) {
    return edit([&] {
        const ReportObjectPos pos = find(name);
        if (!pos.isValid())
            return false;
        // A point outside every band keeps the object in its own band.
        int target = bandAt(pos.page, point);
        if (target < 0)
            target = pos.band;
        ReportPage& page = doc_.pages[pos.page];
        // The object is taken out and appended, so it ends up last in the target band and is
        // picked first by objectAt, even within the same band.
        ReportObject o = page.bands[pos.band].objects.takeAt(pos.object);
        const ReportBand& b = page.bands.at(target);
        // A point on the target's caption strip gives a negative y, which keptInside raises to 0.
        o.rect.moveTopLeft(QPointF(point.x(), point.y() - b.top));
        o.rect = keptInside(o.rect, page.printableWidthUnits(), b.height);
        page.bands[target].objects.append(o);
        currentBand_ = target;
        return true;
    });
}

bool ReportDesigner::setObjectRect(const QString& name, const QRectF& rect) {
    return edit([&] {
        ReportObject* o = objectAt(find(name));
        if (!o)
            return false;
        QRectF r = rect.normalized();
        // Only a straight line may keep a zero size; the raw rect is tested, so a negative
        // zero-sized side still counts as zero.
        const bool line = o->kind == ReportObjectKind::Line && !o->diagonal;
        if (!(line && rect.width() == 0) && r.width() < MinObjectSize)
            r.setWidth(MinObjectSize);
        if (!(line && rect.height() == 0) && r.height() < MinObjectSize)
            r.setHeight(MinObjectSize);
        // Only negative positions are moved; the rect is not clamped to the band's width or
        // height.
        if (r.left() < 0)
            r.moveLeft(0);
        if (r.top() < 0)
            r.moveTop(0);
        o->rect = r;
        return true;
    });
}

QString ReportDesigner::addObject(ReportObjectKind kind, int bandIndex, const QRectF& rect) {
    QString name;
    edit([&] {
        const int p = page();
        if (!band(p, bandIndex) || kind == ReportObjectKind::Unknown)
            return false;
        ReportObject o = newReportObject(kind);
        o.name = doc_.uniqueName(objectPrefix(kind));
        // A rect with neither width nor height keeps the size from newReportObject and only takes
        // the top left.
        if (rect.width() > 0 || rect.height() > 0)
            o.rect = rect.normalized();
        else
            o.rect.moveTopLeft(rect.topLeft());
        ReportBand& b = doc_.pages[p].bands[bandIndex];
        o.rect = keptInside(o.rect, doc_.pages.at(p).printableWidthUnits(), b.height);
        b.objects.append(o);
        name = o.name;
        selection_ = QStringList{name};
        currentBand_ = bandIndex;
        return true;
    });
    // Empty when the change was refused.
    return name;
}

int ReportDesigner::addBand(ReportBandKind kind) {
    int added = -1;
    edit([&] {
        if (kind == ReportBandKind::Unknown)
            return false;
        // The page is made inside the edit, so it becomes part of the same undo step.
        if (page() < 0)
            doc_.pages.append(newReportPage());
        ReportPage& p = doc_.pages[page()];
        // A fresh page has no bands, so this duplicate check cannot refuse after a page was just
        // made.
        if (kind != ReportBandKind::MasterData)
            for (const ReportBand& b : p.bands)
                if (b.kind == kind)
                    return false;
        ReportBand b = newReportBand(kind);
        b.name = doc_.uniqueName(bandPrefix(kind));
        // A master data band with no row count and no data set gets the data set "frddesign".
        if (kind == ReportBandKind::MasterData && b.rowCount == 0 && b.dataSet.isEmpty())
            b.dataSet = QStringLiteral("frddesign");
        p.bands.append(b);
        // The index in the page's band list, not in display order; relayout() places the band by
        // its kind.
        added = static_cast<int>(p.bands.size()) - 1;
        currentBand_ = added;
        selection_.clear();
        return true;
    });
    return added;
}

bool ReportDesigner::deleteSelection() {
    return edit([&] {
        bool any = false;
        // Each name is found again after earlier removals, so index shifts within a band do no
        // harm.
        for (const QString& name : selection_) {
            const ReportObjectPos pos = find(name);
            if (!pos.isValid())
                continue;
            doc_.pages[pos.page].bands[pos.band].objects.removeAt(pos.object);
            any = true;
        }
        selection_.clear();
        return any;
    });
}

bool ReportDesigner::deleteBand(int bandIndex) {
    return edit([&] {
        const int p = page();
        if (!band(p, bandIndex))
            return false;
        doc_.pages[p].bands.removeAt(bandIndex);
        // dropMissingFromSelection() then picks the first band shown; names of the removed band's
        // objects are pruned from the selection.
        currentBand_ = -1;
        return true;
    });
}

namespace {
template <typename Apply>
bool onKinds(ReportObject* o, std::initializer_list<ReportObjectKind> kinds, Apply apply) {
    if (!o || std::find(kinds.begin(), kinds.end(), o->kind) == kinds.end())
        return false;
    apply(*o);
    return true;
}
} // namespace

// The text is set first and the whole document checked by fr3ReadsBack; on refusal edit() puts the
// old text back.
bool ReportDesigner::setMemoText(const QString& name, const QString& text, QString* refusal) {
    return edit([&] {
        return onKinds(objectAt(find(name)), {ReportObjectKind::Memo},
                       [&](ReportObject& o) { o.text = text; }) &&
               fr3ReadsBack(doc_, refusal);
    });
}

bool ReportDesigner::setBarcode(const QString& name, const QString& expression, const QString& barType) {
    return edit([&] {
        if (!reportBarcodeTypes().contains(barType))
            return false;
        return onKinds(objectAt(find(name)), {ReportObjectKind::Barcode}, [&](ReportObject& o) {
            o.expression = expression;
            o.barType = barType;
        });
    });
}

bool ReportDesigner::setBarcodeOptions(const QString& name, bool showText, int rotation, double zoom) {
    return edit([&] {
        // Example: -90 passes the check and is stored as ((-90 % 360) + 360) % 360 = 270; zoom
        // must be positive.
        if (rotation % 90 != 0 || zoom <= 0)
            return false;
        return onKinds(objectAt(find(name)), {ReportObjectKind::Barcode}, [&](ReportObject& o) {
            o.showText = showText;
            o.rotation = ((rotation % 360) + 360) % 360;
            o.zoom = zoom;
        });
    });
}

// Applies to memos and barcodes only, with the same normalization into 0 to 270.
bool ReportDesigner::setRotation(const QString& name, int rotation) {
    return edit([&] {
        if (rotation % 90 != 0)
            return false;
        return onKinds(objectAt(find(name)), {ReportObjectKind::Memo, ReportObjectKind::Barcode},
                       [&](ReportObject& o) { o.rotation = ((rotation % 360) + 360) % 360; });
    });
}

bool ReportDesigner::setPicture(const QString& name, const QString& fileName, const QByteArray& imageData,
                                QString* refusal) {
    return edit([&] {
        return onKinds(objectAt(find(name)), {ReportObjectKind::Picture},
                       [&](ReportObject& o) {
                           o.fileName = fileName;
                           o.imageData = imageData;
                       }) &&
               fr3ReadsBack(doc_, refusal);
    });
}

bool ReportDesigner::setAlignment(const QString& name, ReportHAlign h, ReportVAlign v) {
    return edit([&] {
        return onKinds(objectAt(find(name)), {ReportObjectKind::Memo}, [&](ReportObject& o) {
            o.hAlign = h;
            o.vAlign = v;
        });
    });
}

bool ReportDesigner::setWordWrap(const QString& name, bool on) {
    return edit([&] {
        return onKinds(objectAt(find(name)), {ReportObjectKind::Memo},
                       [&](ReportObject& o) { o.wordWrap = on; });
    });
}

bool ReportDesigner::setFill(const QString& name, const QColor& fill) {
    return edit([&] {
        return onKinds(objectAt(find(name)), {ReportObjectKind::Memo, ReportObjectKind::Shape},
                       [&](ReportObject& o) { o.fill = fill; });
    });
}

bool ReportDesigner::setFont(const ReportFont& font) {
    return edit([&] {
        bool any = false;
        for (const QString& name : selection_)
            any |= onKinds(objectAt(find(name)), {ReportObjectKind::Memo, ReportObjectKind::Barcode},
                           [&](ReportObject& o) { o.font = font; });
        return any;
    });
}

// Goes to every selected object of a framed kind; `any` is true when at least one took it.
bool ReportDesigner::setFrame(const ReportFrame& frame) {
    return edit([&] {
        bool any = false;
        for (const QString& name : selection_)
            any |= onKinds(objectAt(find(name)),
                           {ReportObjectKind::Memo, ReportObjectKind::Picture, ReportObjectKind::Line,
                            ReportObjectKind::Shape, ReportObjectKind::Barcode},
                           [&](ReportObject& o) {
                               if (o.kind == ReportObjectKind::Line) {
                                   // A line keeps its own direction; only its pen changes.
                                   o.frame.width = frame.width;
                                   o.frame.color = frame.color;
                                   o.frame.style = frame.style;
                               } else {
                                   o.frame = frame;
                               }
                           });
        return any;
    });
}

bool ReportDesigner::setBandHeight(int bandIndex, double height) {
    return edit([&] {
        const int p = page();
        // Only a lower bound; objects are not refitted to a smaller band.
        if (!band(p, bandIndex) || height < MinBandHeight)
            return false;
        doc_.pages[p].bands[bandIndex].height = height;
        return true;
    });
}

bool ReportDesigner::setBandColumns(int bandIndex, int columns, double columnWidth, double columnGap) {
    return edit([&] {
        const int p = page();
        const ReportBand* b = band(p, bandIndex);
        if (!b || b->kind != ReportBandKind::MasterData || columns < 1 || columnWidth < 0 || columnGap < 0)
            return false;
        ReportBand& target = doc_.pages[p].bands[bandIndex];
        target.columns = columns;
        // With one column the width and gap are stored as 0 whatever was passed.
        target.columnWidth = columns > 1 ? columnWidth : 0;
        target.columnGap = columns > 1 ? columnGap : 0;
        return true;
    });
}
