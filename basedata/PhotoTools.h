#pragma once

#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The name list's picture files: resizing them in place, the stored folder of a photo,
// and the rows a folder import adds. Paths given here are native ("/"); `projectFolder`
// is the program folder followed directly by the project key (no trailing "/"), the
// base of stored photo folders.
namespace PhotoTools {

// The formats a resize rewrites a picture in. The extension is compared exactly, so
// ".bmp", ".jpg", ".jpeg" and ".png" are rewritten and any other extension, upper-case
// ones included (".JPG"), is left alone.
enum class Kind { Other, Bmp, Jpeg, Png };
Kind kindOf(const QString& path);

// How a resize sizes its pictures: a fixed width and height, or a percentage of a
// reference picture's sides (the picture shown beside the list when the resize began).
// With an empty reference the percentage is taken of each picture's own sides.
struct ResizeSettings {
    bool byPercent = false;
    QSize fixed{180, 150};
    int percent = 50;
    QSize reference;
};

// The size a picture of `own` size is given: each side percent / 100 of the reference
// (or of `own` when the reference is empty), rounded to the nearest whole pixel and at
// least 1; or the fixed size.
QSize targetSize(const ResizeSettings& settings, const QSize& own);

// Resizes one picture file in place, in the format of its extension. Returns false when
// the file does not exist or its extension is not one that is rewritten (nothing
// changes). Throws IoError naming the file when the picture cannot be read or written;
// the file is then left as it was.
bool resizePicture(const QString& path, const ResizeSettings& settings);

// Resizes the files one after the other, calling `progress` with the number done after
// each. A picture that cannot be read or written does not stop the others: its error
// is collected in `failures`.
struct BatchResult {
    int resized = 0;
    QStringList failures;
};
BatchResult resizePictures(const QStringList& paths, const ResizeSettings& settings,
                           const std::function<void(int)>& progress = {});

// The folder part of a path: up to and including its last "\", "/" or ":" (empty when
// it has none).
QString folderPart(const QString& path);

// A file's name without its folder and without its extension (the text from the last
// "." on): the participant number a picture file gives.
QString numberOf(const QString& path);

// The stored folder of the photo chooser and the picture number: the folder part of the
// file's path made relative to the project folder ("\number\"), or the absolute folder
// when the file lies outside it.
QString storedFolderOf(const QString& projectFolder, const QString& file);

// The stored folder of a folder import: the chosen folder relative to the project folder,
// in stored form, ending with "/" ("\number\pics/"), or the absolute folder ending with
// "/" when it lies outside. The project folder itself is stored as "\".
QString importFolder(const QString& projectFolder, const QString& chosen);

// One row a folder import appends.
struct ImportRow {
    QString num;       // the file's name without its extension, as `fit` stores it
    QString photoName; // the file's name with its extension
};

// The rows a folder import appends: one per file of `folder` (files of any kind, hidden
// ones included; sub-folders skipped), in name order, whose number is not empty and not
// yet one of `existing` nor of a row appended before it. Numbers compare without regard to letter
// case, as the database's identity of a participant does. `fit`, when given, turns a file's
// number into the number stored (trimmed and cut as a pasted cell) before it is compared.
QList<ImportRow> importRows(const QString& folder, const QStringList& existing,
                            const std::function<QString(const QString&)>& fit = {});

} // namespace PhotoTools
