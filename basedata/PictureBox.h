#pragma once

#include <QImage>
#include <QWidget>

// A picture drawn proportionally: scaled to fit the box, never stretched out of shape, and
// centred. It keeps the picture at its own size, so that callers can read its sides.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    void clear();
    bool isEmpty() const { return picture_.isNull(); }

    // Loads a picture file; throws IoError naming the file when it cannot be read (the box
    // keeps what it showed).
    void loadFromFile(const QString& path);
    // Clears the box, then loads the file when it exists and can be read; a missing or
    // unreadable file leaves the box empty. Returns whether a picture is shown.
    bool showFileIfAny(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
