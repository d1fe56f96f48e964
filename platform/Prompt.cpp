#include "Prompt.h"

#include "Application.h"
#include "Fonts.h"
#include "PlatformText.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLayout>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QQueue>
#include <QRegularExpression>
#include <QStyle>

namespace Prompt {
namespace {

struct Script {
    bool on = false;
    QQueue<int> answers;
    QQueue<std::pair<bool, QString>> texts; // accepted?, text
    QQueue<QString> files;
    QQueue<std::pair<bool, QFont>> fonts; // accepted?, font
    QList<Asked> asked;
};

Script& script() {
    static Script s;
    return s;
}

QPointer<QWidget>& parentHolder() {
    static QPointer<QWidget> p;
    return p;
}

QWidget* parent() {
    if (parentHolder())
        return parentHolder();
    return QApplication::activeWindow();
}

int defaultAnswer(int flags) {
    switch (flags) {
    case QuestionYesNo:
    case QuestionYesNoCancel:
        return IdYes;
    case QuestionYesNoDefNo:
    case WarningYesNoDefNo:
        return IdNo;
    default:
        return IdOk;
    }
}

void record(const QString& kind, const QString& text, const QString& caption, int flags = 0,
            const QString& detail = QString(), const QString& filter = QString()) {
    script().asked.append(Asked{kind, text, caption, flags, detail, filter});
}

QString nextFile() {
    return script().files.isEmpty() ? QString() : script().files.dequeue();
}

// The extensions of a chooser filter: "pdf" of "PDF (*.pdf)", "tif" and "tiff" of
// "TIFF (*.tif *.tiff)", none of "All (*)".
QStringList filterExtensions(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;*?()]+)"));
    QStringList out;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(filter))
        out << match.captured(1);
    return out;
}

} // namespace

QString withFilterExtension(const QString& file, const QString& filter) {
    const QStringList extensions = filterExtensions(filter);
    if (file.isEmpty() || extensions.isEmpty())
        return file;
    // The dots of a typed name are its own ("names2024.12.13", "report.old"): only an
    // extension of the filter counts as one.
    for (const QString& extension : extensions)
        if (file.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return file;
    return file + QLatin1Char('.') + extensions.constFirst();
}

namespace {

// Whether the user lets `file`, the file a save will write, be replaced: asked only when it
// exists.
bool mayReplace(const QString& file, const QString& caption) {
    if (!QFileInfo::exists(file))
        return true;
    const QString question =
        PlatformText::text("0380", QStringLiteral("%1 already exists.\nDo you want to replace it?"),
                           {QDir::toNativeSeparators(file)});
    return messageBox(question, caption, WarningYesNoDefNo) == IdYes;
}

// The save chooser: the name typed gets the chosen filter's extension as withFilterExtension
// gives it, and the replace question is about that name, the file that will be written.
class SaveChooser : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    const QString& chosen() const { return chosen_; }

    void accept() override {
        const QStringList files = selectedFiles();
        const QFileInfo typed(files.isEmpty() ? QString() : files.constFirst());
        // A folder typed or chosen opens it, as the chooser does by itself.
        if (files.size() == 1 && !typed.isDir()) {
            const QString file = withFilterExtension(typed.filePath(), selectedNameFilter());
            if (!mayReplace(file, windowTitle()))
                return;
            chosen_ = file;
        }
        QFileDialog::accept();
    }

private:
    QString chosen_;
};

// Icons and type names by the kind of entry only. Qt's own provider asks the MIME database,
// which opens and reads any file whose name does not settle its type (a database's -wal
// and -shm files among them).
class PlainIconProvider : public QAbstractFileIconProvider {
public:
    PlainIconProvider() { setOptions(DontUseCustomDirectoryIcons); }
    QIcon icon(IconType type) const override {
        switch (type) {
        case Computer:
            return standard(QStyle::SP_ComputerIcon);
        case Desktop:
            return standard(QStyle::SP_DesktopIcon);
        case Trashcan:
            return standard(QStyle::SP_TrashIcon);
        case Network:
            return standard(QStyle::SP_DriveNetIcon);
        case Drive:
            return standard(QStyle::SP_DriveHDIcon);
        case Folder:
            return standard(folderIcon);
        default:
            return standard(fileIcon);
        }
    }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return standard(QStyle::SP_DriveHDIcon);
        return standard(info.isDir() ? folderIcon : fileIcon);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isRoot())
            return PlatformText::text("0344", QStringLiteral("Drive"));
        if (info.isDir())
            return PlatformText::text("0343", QStringLiteral("Folder"));
        // By the name alone: the MIME database does not open the file for it. Its comments are
        // in the default locale's language.
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static constexpr QStyle::StandardPixmap folderIcon = QStyle::SP_DirIcon;
    static constexpr QStyle::StandardPixmap fileIcon = QStyle::SP_FileIcon;
    static QIcon standard(QStyle::StandardPixmap pixmap) {
        return QApplication::style()->standardIcon(pixmap);
    }
};

PlainIconProvider* iconProvider() {
    static PlainIconProvider provider;
    return &provider;
}

// The chooser's list with the sizes and dates of its files written in the default locale:
// Qt's own list writes them in the system's locale, which need not be the installation's.
class LocaleTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int sizeColumn = 1;
    static constexpr int dateColumn = 3;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == sizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == dateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

QString runChooser(QFileDialog::FileMode mode, QFileDialog::AcceptMode accept, const QString& caption,
                   const QString& dir, const QString& filter) {
    QFileDialog dialog(parent(), caption, dir, filter);
    prepareChooser(&dialog);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString runSaveChooser(const QString& caption, const QString& dir, const QString& filter) {
    SaveChooser dialog(parent(), caption, dir, filter);
    prepareChooser(&dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The chooser's own question would be about the name as typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosen();
}

// A box's text is shown as it stands: a message may carry names and numbers users typed.
void showsPlainText(QMessageBox& box, const QString& text) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

} // namespace

int messageBox(const QString& text, const QString& caption, int flags, const QString& detail) {
    if (script().on) {
        record(QStringLiteral("message"), text, caption, flags, detail);
        return script().answers.isEmpty() ? defaultAnswer(flags) : script().answers.dequeue();
    }
    QMessageBox box(parent());
    showsPlainText(box, text);
    box.setWindowTitle(caption);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    switch (flags) {
    case WarningOk:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case QuestionYesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case QuestionYesNoDefNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case WarningYesNoDefNo:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case QuestionYesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    default:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IdYes;
    case QMessageBox::No:
        return IdNo;
    case QMessageBox::Cancel:
        return IdCancel;
    case QMessageBox::Ok:
        return IdOk;
    default:
        // Closing a Yes/No box by Esc or its close box answers its escape button.
        return flags == WarningOk || flags == InfoOk ? IdOk
                                                     : (flags == QuestionYesNoCancel ? IdCancel : IdNo);
    }
}

bool inputQuery(const QString& caption, const QString& prompt, QString* value) {
    if (script().on) {
        record(QStringLiteral("input"), prompt, caption);
        if (script().texts.isEmpty())
            return false;
        const auto [accepted, text] = script().texts.dequeue();
        if (accepted)
            *value = text;
        return accepted;
    }
    QInputDialog dialog(parent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(*value);
    // A fixed size: a window manager adds no resize handle under the buttons. (The dialog's
    // own layout sets only a minimum; it exists once the dialog has sized itself.)
    dialog.adjustSize();
    if (QLayout* layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *value = dialog.textValue();
    return true;
}

QString openFileName(const QString& caption, const QString& dir, const QString& filter) {
    if (script().on) {
        record(QStringLiteral("open"), dir, caption, 0, QString(), filter);
        return nextFile();
    }
    return runChooser(QFileDialog::ExistingFile, QFileDialog::AcceptOpen, caption, dir, filter);
}

QString saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    if (!script().on)
        return runSaveChooser(caption, dir, filter);
    // Scripted: the queued name stands for the chooser's answer, its replace question
    // included; the filter chosen is the one whose extension the name ends in, else the first.
    record(QStringLiteral("save"), dir, caption, 0, QString(), filter);
    const QString typed = nextFile();
    const QStringList filters = filter.split(QStringLiteral(";;"));
    QString chosen = filters.constFirst();
    for (const QString& f : filters)
        if (!filterExtensions(f).isEmpty() && withFilterExtension(typed, f) == typed)
            chosen = f;
    return withFilterExtension(typed, chosen);
}

QString existingFolder(const QString& caption, const QString& dir) {
    if (script().on) {
        record(QStringLiteral("folder"), dir, caption);
        return nextFile();
    }
    return runChooser(QFileDialog::Directory, QFileDialog::AcceptOpen, caption, dir, QString());
}

void prepareChooser(QFileDialog* dialog) {
    // The desktop's own dialogs look at file contents by themselves.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog->setIconProvider(iconProvider());
    dialog->setProxyModel(new LocaleTexts(dialog));
}

QString pictureFilter(const QString& masks) {
    return PlatformText::text("0345", QStringLiteral("Pictures")) + QStringLiteral(" (") + masks +
           QStringLiteral(");;") + PlatformText::text("0346", QStringLiteral("All files")) +
           QStringLiteral(" (*)");
}

bool chooseFont(const QString& caption, QFont* font) {
    QFont chosen = *font;
    if (script().on) {
        record(QStringLiteral("font"), font->toString(), caption);
        if (script().fonts.isEmpty())
            return false;
        const auto [accepted, answer] = script().fonts.dequeue();
        if (!accepted)
            return false;
        chosen = answer;
    } else if (!Fonts::runFontDialog(parent(), caption, &chosen)) {
        return false;
    }
    *font = Fonts::keepStoredFamily(*font, chosen);
    return true;
}

void errorBox(const QString& message) {
    if (script().on) {
        record(QStringLiteral("error"), message, QString());
        return;
    }
    QMessageBox box(parent());
    showsPlainText(box, message);
    box.setWindowTitle(Application::title());
    box.setIcon(QMessageBox::Critical);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void setParentWidget(QWidget* p) {
    parentHolder() = p;
}

void setScripted(bool on) {
    script().on = on;
}
bool isScripted() {
    return script().on;
}
void setNextAnswer(int answer) {
    script().answers.enqueue(answer);
}
void setNextText(const QString& text) {
    script().texts.enqueue({true, text});
}
void setNextCancel() {
    script().texts.enqueue({false, QString()});
}
void setNextFileName(const QString& path) {
    script().files.enqueue(path);
}
void setNextFont(const QFont& font) {
    script().fonts.enqueue({true, font});
}
void setNextFontCancel() {
    script().fonts.enqueue({false, QFont()});
}
const QList<Asked>& asked() {
    return script().asked;
}
QStringList askedTexts() {
    QStringList out;
    for (const Asked& a : script().asked)
        out << a.text;
    return out;
}
void clearAsked() {
    script().asked.clear();
    script().answers.clear();
    script().texts.clear();
    script().files.clear();
    script().fonts.clear();
}

} // namespace Prompt
