#include "Fonts.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>

namespace Fonts {

namespace {

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}

void substitute(const QStringList& families, const QStringList& by) {
    for (const QString& family : families) {
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, by);
    }
}

} // namespace

void installSubstitutions(const QString& language) {
    const bool big5 = language == QLatin1String("big5");
    const QStringList kaiTc =
        names({"AR PL UKai TW", "AR PL KaitiM Big5", "AR PL UKai CN", "Noto Serif CJK TC"});
    const QStringList kaiSc =
        names({"AR PL UKai CN", "AR PL UKai TW", "AR PL KaitiM Big5", "Noto Serif CJK SC"});
    const QStringList serifTc = names({"Noto Serif CJK TC", "Noto Serif CJK SC"});
    const QStringList serifSc = names({"Noto Serif CJK SC", "Noto Serif CJK TC"});
    const QStringList sansTc = names({"Noto Sans CJK TC", "Noto Sans CJK SC"});
    const QStringList sansSc = names({"Noto Sans CJK SC", "Noto Sans CJK TC"});

    // Traditional and Simplified names keep their own script.
    substitute(names({"標楷體", "華康標楷體", "DFKai-SB", "楷體"}), kaiTc);
    substitute(names({"楷体", "楷体_GB2312", "标楷体", "KaiTi", "KaiTi_GB2312", "华文楷体", "STKaiti"}),
               kaiSc);
    substitute(names({"細明體", "新細明體", "MingLiU", "PMingLiU", "標宋體"}), serifTc);
    substitute(names({"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "FangSong", "细明体",
                      "新细明体", "华文宋体", "STSong"}),
               serifSc);
    substitute(names({"微軟正黑體", "Microsoft JhengHei", "細黑體"}), sansTc);
    substitute(names({"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "幼圆", "华文细黑"}), sansSc);
    // Western names: the program's script.
    substitute(names({"MS Serif", "Times New Roman", "Times", "Roman", "Courier New", "Courier"}),
               big5 ? serifTc : serifSc);
    substitute(names({"MS Sans Serif", "Arial", "Tahoma", "Verdana", "System", "MS Shell Dlg",
                      "MS Shell Dlg 2", "Microsoft Sans Serif"}),
               big5 ? sansTc : sansSc);
}

QString shownFamily(const QFont& font) {
    const QString family = font.family();
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return family;
    return QFontInfo(font).family();
}

QFont keepStoredFamily(const QFont& stored, const QFont& chosen) {
    const QString family = stored.family();
    const QString shown = shownFamily(stored);
    if (shown.compare(family, Qt::CaseInsensitive) == 0 ||
        chosen.family().compare(shown, Qt::CaseInsensitive) != 0)
        return chosen;
    QFont kept = chosen;
    kept.setFamily(family);
    return kept;
}

QString styleText(const QString& style) {
    auto translated = [](const QString& text) {
        // A font's own name for its plain style; Qt's texts call it "Normal".
        static const QStringList plain = {QStringLiteral("Regular"), QStringLiteral("Book"),
                                          QStringLiteral("Roman"), QStringLiteral("Normal")};
        const QString source = plain.contains(text, Qt::CaseInsensitive) ? QStringLiteral("Normal") : text;
        return QCoreApplication::translate("QFontDatabase", source.toUtf8().constData());
    };
    const QString whole = translated(style);
    if (whole != style || style.isEmpty())
        return whole;
    QStringList words = style.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words)
        word = translated(word);
    return words.join(QLatin1Char(' '));
}

namespace {

// The list of a font dialog whose label reads `labelText` (Qt's own text, translated), and the
// read-only box above it that shows the list's current entry.
struct DialogList {
    QListView* list = nullptr;
    QLineEdit* box = nullptr;
};

DialogList dialogList(QFontDialog* dialog, const char* labelText) {
    DialogList found;
    const QString text = QCoreApplication::translate("QFontDialog", labelText);
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text() == text)
            found.list = qobject_cast<QListView*>(label->buddy());
    }
    if (!found.list)
        return found;
    for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
        if (box->focusProxy() == found.list)
            found.box = box;
    }
    return found;
}

// Shows a style list's names in the language of Qt's own texts.
class StyleNames : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return styleText(value.toString());
    }
};

// Rewrites what a box shows whenever the dialog writes into it.
template <typename Rewrite>
void keepRewritten(QLineEdit* box, Rewrite rewrite) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box, rewrite](const QString& text) {
        const QString shown = rewrite(text);
        if (shown != text)
            box->setText(shown);
    });
    box->setText(rewrite(box->text()));
}

} // namespace

bool runFontDialog(QWidget* parent, const QString& caption, QFont* font) {
    const QString stored = font->family();
    const QString shown = shownFamily(*font);
    QFont start = *font;
    start.setFamily(shown);
    QFontDialog dialog(start, parent);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);

    const DialogList styles = dialogList(&dialog, "Font st&yle");
    if (styles.list)
        styles.list->setItemDelegate(new StyleNames(styles.list));
    if (styles.box)
        keepRewritten(styles.box, [](const QString& text) { return styleText(text); });
    // A stored name that only its substitute shows: the family box names both while the
    // substitute is chosen.
    const DialogList families = dialogList(&dialog, "&Font");
    if (families.box && shown.compare(stored, Qt::CaseInsensitive) != 0) {
        const QString both = stored + QStringLiteral("（") + shown + QStringLiteral("）");
        keepRewritten(families.box, [shown, both](const QString& text) {
            return text.compare(shown, Qt::CaseInsensitive) == 0 ? both : text;
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *font = dialog.selectedFont();
    return true;
}

} // namespace Fonts
