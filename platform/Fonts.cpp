#include "Fonts.h"

#include <QFont>
#include <QStringList>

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

} // namespace Fonts
