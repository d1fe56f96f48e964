#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, painted in code: the banners of the login and the
// navigator, the navigator's button pictures and the tool-bar images of the list windows.
namespace Pictures {

// The three parts of the navigator's banner: 0 left, 1 centre, 2 right.
QPixmap navigatorBanner(int part, QSize size);
// The login dialog's banner.
QPixmap loginBanner(QSize size);
// The picture of a navigator button, by the button's name ("btnbaseteam").
QIcon navigatorButton(const QString& buttonName);
// The program's icon.
QIcon applicationIcon();
// The image at `index` of the main window's image list ImageListTools (empty when unused).
QIcon imageListTools(int index);
// A dialog background in place of a picture file: a vertical gradient from `top` to `bottom`.
QPixmap softGradient(QSize size, const QColor& top, const QColor& bottom);

} // namespace Pictures
