#pragma once

#include <QIcon>

// The main window's tool images, by their index in the image list `ImageListTools`.
// The pictures are drawn here (16 by 16) so the program carries no image files of others.
namespace ImageListTools {

// The image at `index`; an empty icon for an index without a picture.
QIcon icon(int index);

} // namespace ImageListTools
