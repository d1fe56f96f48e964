#include "mvdj.h"

#include "Application.h"
#include "Updata.h"

#include <QFont>

int mvdjMain(int argc, char** argv, void (*registerWindows)()) {
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("mvdj"));
    Application::setApplicationDisplayName(QStringLiteral("Morvin Expiry"));

    TFdata data(Application::applicationDirPath());
    Fdata = &data;
    if (!data.DataModuleCreate())
        return 1;
    // The default fallback can pick Japanese glyph shapes for Chinese text.
    QFont font(data.language == QLatin1String("big5") ? QStringLiteral("Noto Sans CJK TC")
                                                      : QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    Application::setFont(font);
    if (registerWindows)
        registerWindows();
    return 0;
}
