#include "ReportPreviewDialog.h"
#include "Application.h"

#include "Catalogue.h"
#include "Format.h"
#include "Prompt.h"
#include "ReportExport.h"
#include "ui_ReportPreviewDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

const double fixedZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};

} // namespace

ReportPreviewDialog::ReportPreviewDialog(QWidget* parent, const ReportDocument& doc, const ReportData& data,
                                         const QString& caption, const ReportPreviewOptions& options)
    : ReportPreviewDialog(parent, ReportRenderer(doc, data, options.baseFolder), caption, options) {}

ReportPreviewDialog::ReportPreviewDialog(QWidget* parent, ReportRenderer&& report, const QString& caption,
                                         const ReportPreviewOptions& options)
    : QDialog(parent), ui(std::make_unique<Ui::ReportPreviewDialog>()), report_(std::move(report)),
      options_(options) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(caption.isEmpty() ? report_.document().name : caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(true);

    ui->btnprint->setText(msg(QStringLiteral("0195")));
    ui->btnpdf->setText(msg(QStringLiteral("0196")));
    ui->btncsv->setText(msg(QStringLiteral("0197")));
    ui->btntext->setText(msg(QStringLiteral("0198")));
    ui->btnimage->setText(msg(QStringLiteral("0199")));
    ui->btnfirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    ui->btnprior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    ui->btnnext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    ui->btnlast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    ui->btnfirst->setToolTip(msg(QStringLiteral("0403")));
    ui->btnprior->setToolTip(msg(QStringLiteral("0404")));
    ui->btnnext->setToolTip(msg(QStringLiteral("0405")));
    ui->btnlast->setToolTip(msg(QStringLiteral("0406")));
    const int pages = report_.pageCount();
    // The page box takes any number as long as the last page's: one beyond the last page
    // shows the last page (showPage), never its first digits as another page.
    int highest = 9;
    while (highest < pages)
        highest = highest * 10 + 9;
    ui->edtpage->setRange(pages > 0 ? 1 : 0, pages > 0 ? highest : 0);
    // Wide enough for such a number: the row never squeezes a digit out of sight.
    ui->edtpage->setMinimumWidth(ui->edtpage->sizeHint().width());
    ui->lblpages->setText(Format(msg(QStringLiteral("0200")), {QString::number(pages)}));
    ui->cbxzoom->addItem(msg(QStringLiteral("0201")));
    ui->cbxzoom->addItem(msg(QStringLiteral("0202")));
    for (double z : fixedZooms)
        ui->cbxzoom->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
    ui->cbxzoom->setCurrentIndex(1);
    QPalette back = ui->scrollpage->palette();
    back.setColor(QPalette::Window, QColor(128, 128, 128));
    ui->scrollpage->setPalette(back);
    ui->scrollpage->setBackgroundRole(QPalette::Window);

    connectGuarded(ui->btnprint, &QPushButton::clicked, this, &ReportPreviewDialog::btnprintClick);
    connectGuarded(ui->btnpdf, &QPushButton::clicked, this, &ReportPreviewDialog::btnpdfClick);
    connectGuarded(ui->btncsv, &QPushButton::clicked, this, &ReportPreviewDialog::btncsvClick);
    connectGuarded(ui->btntext, &QPushButton::clicked, this, &ReportPreviewDialog::btntextClick);
    connectGuarded(ui->btnimage, &QPushButton::clicked, this, &ReportPreviewDialog::btnimageClick);
    connectGuarded(ui->btnfirst, &QToolButton::clicked, this, [this] { showPage(0); });
    connectGuarded(ui->btnprior, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connectGuarded(ui->btnnext, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connectGuarded(ui->btnlast, &QToolButton::clicked, this, [this] { showPage(report_.pageCount() - 1); });
    connectGuarded(ui->edtpage, &QSpinBox::valueChanged, this, [this](int value) {
        if (value >= 1)
            showPage(value - 1);
    });
    connectGuarded(ui->cbxzoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
    ui->scrollpage->viewport()->installEventFilter(this);
    // Shortcuts, not key presses: they turn pages and zoom wherever the focus is, also in
    // the page box and the scrolling page, which take these keys for themselves.
    const QList<QPair<QKeySequence, std::function<void()>>> keys = {
        {QKeySequence(Qt::Key_PageDown), [this] { showPage(page_ + 1); }},
        {QKeySequence(Qt::Key_PageUp), [this] { showPage(page_ - 1); }},
        {QKeySequence::ZoomIn, [this] { zoomStep(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomStep(1); }},
        {QKeySequence::ZoomOut, [this] { zoomStep(-1); }},
    };
    for (const auto& [key, run] : keys)
        connectGuarded(new QShortcut(key, this), &QShortcut::activated, this, run);
    const bool any = pages > 0;
    for (QWidget* w : {static_cast<QWidget*>(ui->btnprint), static_cast<QWidget*>(ui->btnfirst),
                       static_cast<QWidget*>(ui->btnprior), static_cast<QWidget*>(ui->btnnext),
                       static_cast<QWidget*>(ui->btnlast), static_cast<QWidget*>(ui->edtpage)})
        w->setEnabled(any);
    showPage(0);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

QString ReportPreviewDialog::msg(const QString& code) const {
    return CatalogueText(code);
}

void ReportPreviewDialog::showPage(int index) {
    const int pages = report_.pageCount();
    index = std::clamp(index, 0, std::max(pages - 1, 0));
    page_ = index;
    if (pages > 0 && ui->edtpage->value() != index + 1) {
        const QSignalBlocker block(ui->edtpage);
        ui->edtpage->setValue(index + 1);
    }
    ui->btnfirst->setEnabled(pages > 0 && index > 0);
    ui->btnprior->setEnabled(pages > 0 && index > 0);
    ui->btnnext->setEnabled(index + 1 < pages);
    ui->btnlast->setEnabled(index + 1 < pages);
    render();
}

double ReportPreviewDialog::zoomFactor() const {
    const int choice = ui->cbxzoom->currentIndex();
    if (choice >= 2)
        return fixedZooms[std::min<size_t>(static_cast<size_t>(choice - 2), std::size(fixedZooms) - 1)];
    if (report_.pageCount() == 0)
        return 1;
    const QSizeF mm = report_.pageSizeMm(page_);
    const QSize view = ui->scrollpage->viewport()->size() - QSize(24, 24);
    const double widthZoom = view.width() / (mm.width() * ReportUnitsPerMm);
    const double heightZoom = view.height() / (mm.height() * ReportUnitsPerMm);
    return std::max(0.1, choice == 0 ? std::min(widthZoom, heightZoom) : widthZoom);
}

void ReportPreviewDialog::render() {
    if (report_.pageCount() == 0) {
        ui->imgpage->clear();
        return;
    }
    const double ratio = devicePixelRatioF();
    QImage image = report_.pageImage(page_, 96.0 * zoomFactor() * ratio);
    image.setDevicePixelRatio(ratio);
    ui->imgpage->setPixmap(QPixmap::fromImage(image));
}

void ReportPreviewDialog::zoomStep(int direction) {
    // From any zoom, fitting ones too, to the next fixed one in that direction.
    const double now = zoomFactor();
    int choice = -1;
    for (int i = 0; i < static_cast<int>(std::size(fixedZooms)); ++i) {
        const double z = fixedZooms[i];
        if (direction > 0 ? z > now + 1e-6 && choice < 0 : z < now - 1e-6)
            choice = i;
    }
    if (choice >= 0)
        ui->cbxzoom->setCurrentIndex(choice + 2);
}

bool ReportPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->scrollpage->viewport()) {
        // The fitting zooms follow the viewport's size: it has its real size only once the
        // dialog is shown, and again after every resize.
        if (event->type() == QEvent::Resize && ui->cbxzoom->currentIndex() < 2)
            render();
        // Ctrl with the wheel zooms instead of scrolling.
        if (event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                if (wheel->angleDelta().y() != 0)
                    zoomStep(wheel->angleDelta().y() > 0 ? 1 : -1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(report_.pageCount() - 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QString ReportPreviewDialog::askFile(const QString& caption, const QString& filter) {
    QString name = report_.document().name.isEmpty() ? windowTitle() : report_.document().name;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return Prompt::saveFileName(caption, name, filter);
}

void ReportPreviewDialog::reportFailure(const QString& path, const QString& error) {
    Prompt::messageBox(Format(msg(QStringLiteral("0203")), {QFileInfo(path).fileName(), error}),
                       windowTitle(), Prompt::WarningOk);
}

bool ReportPreviewDialog::runOverPages(const std::function<bool(QString* error)>& run, QString* error,
                                       bool* cancelled) {
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setWindowTitle(windowTitle());
    progress.setCancelButtonText(msg(QStringLiteral("0305")));
    progress.setRange(0, report_.pageCount());
    progress.setMinimumDuration(400);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    report_.setProgress([&](int done, int pages) {
        progress.setLabelText(
            Format(msg(QStringLiteral("0304")), {QString::number(done), QString::number(pages)}));
        progress.setValue(done); // lets the program answer while it runs, and the button cancel it
        return !progress.wasCanceled();
    });
    const bool ok = run(error);
    report_.setProgress({});
    *cancelled = progress.wasCanceled();
    return ok;
}

void ReportPreviewDialog::runExport(const QString& path, const std::function<bool(QString* error)>& run) {
    QString error;
    bool cancelled = false;
    if (runOverPages(run, &error, &cancelled))
        done_ = true;
    else if (!cancelled)
        reportFailure(path, error);
}

void ReportPreviewDialog::btnprintClick() {
    if (report_.pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    ReportExport::selectPrinterByName(printer, options_.printerName.isEmpty() ? report_.document().printerName
                                                                              : options_.printerName);
    printer.setDocName(windowTitle());
    printer.setFromTo(1, report_.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, report_.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    QString error;
    bool cancelled = false;
    const bool ok = runOverPages(
        [&](QString* why) {
            return ReportExport::print(report_, printer, range ? printer.fromPage() : 0,
                                       range ? printer.toPage() : 0, why);
        },
        &error, &cancelled);
    if (ok)
        done_ = true;
    else if (!cancelled)
        Prompt::messageBox(Format(msg(QStringLiteral("0204")), {error}), windowTitle(), Prompt::WarningOk);
}

void ReportPreviewDialog::btnpdfClick() {
    const QString path = askFile(ui->btnpdf->text(), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    runExport(path, [&](QString* error) { return ReportExport::toPdf(report_, path, error); });
}

void ReportPreviewDialog::btncsvClick() {
    const QString path = askFile(ui->btncsv->text(), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    runExport(path,
              [&](QString* error) { return ReportExport::toCsv(report_, path, QLatin1Char(';'), error); });
}

void ReportPreviewDialog::btntextClick() {
    const QString path = askFile(ui->btntext->text(), QStringLiteral("TXT (*.txt)"));
    if (path.isEmpty())
        return;
    runExport(path, [&](QString* error) { return ReportExport::toText(report_, path, error); });
}

void ReportPreviewDialog::btnimageClick() {
    const QString path = askFile(ui->btnimage->text(), QStringLiteral("PNG (*.png);;TIFF (*.tif *.tiff)"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QByteArray format =
        suffix.startsWith(QLatin1String("tif")) ? QByteArray("tiff") : QByteArray("png");
    QString target = path;
    if (suffix.isEmpty())
        target += QStringLiteral(".png");
    // The chooser asked only about the file of one page: the page files of an earlier export
    // of several pages to the name are replaced or removed by this one.
    const QStringList earlier = ReportExport::imagePageFiles(target, format);
    if (!earlier.isEmpty() &&
        Prompt::messageBox(Format(msg(QStringLiteral("0400")),
                                  {QFileInfo(target).fileName(), QString::number(earlier.size()),
                                   QFileInfo(earlier.first()).fileName()}),
                           windowTitle(), Prompt::WarningYesNoDefNo) != Prompt::IdYes)
        return;
    runExport(target,
              [&](QString* error) { return ReportExport::toImages(report_, target, format, 150, error); });
}
