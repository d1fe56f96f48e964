#include "PictureBox.h"

#include "Catalogue.h"
#include "Errors.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMinimumSize(16, 16);
}

void PictureBox::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureBox::clear() {
    picture_ = QImage();
    update();
}

void PictureBox::loadFromFile(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw IoError(CatalogueText(QStringLiteral("0106"), {path, reader.errorString()}));
    setPicture(image);
}

bool PictureBox::showFileIfAny(const QString& path) {
    clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QImage image = QImageReader(path).read();
    setPicture(image);
    return !image.isNull();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = picture_.size().scaled(contentsRect().size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(contentsRect().center());
    painter.drawImage(target, picture_);
}
