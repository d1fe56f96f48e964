#include "mvdj.h"

#include "Application.h"
#include "Catalogue.h"
#include "Core.h"
#include "Fonts.h"
#include "Pictures.h"
#include "PlatformText.h"
#include "Prompt.h"
#include "Ulogin.h"
#include "Umain.h"
#include "Updata.h"

#include <QDir>
#include <QFont>

int mvdjMain(int argc, char** argv, void (*registerWindows)()) {
    // 1: the application.
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("mvdj"));
    // The task bar and the desktop entry know the program by its name; no display name is set,
    // so window titles stay exactly their captions.
    Application::setDesktopFileName(QStringLiteral("mvdj"));
    Application::setTitle(QStringLiteral("Morvin Expiry"));
    Application::setWindowIcon(Pictures::applicationIcon());

    // 2: the data module.
    TFdata data(Application::applicationDirPath());
    Fdata = &data;
    if (!data.DataModuleCreate())
        return 1;
    // A message file the program refused to read (far too large, not a regular file) leaves
    // every message as its code: the reason is given in the platform's own words.
    if (const Catalogue* catalogue = Catalogue::program(); catalogue && !catalogue->loadError().isEmpty())
        Prompt::messageBox(
            PlatformText::text("0371",
                               QStringLiteral("The file %1 was not read (%2); the program goes on "
                                              "without it."),
                               {QDir::toNativeSeparators(data.apppath + QStringLiteral("djmsg_") +
                                                         data.language + QStringLiteral(".ini")),
                                catalogue->loadError()}),
            QStringLiteral("System tip"), Prompt::WarningOk);
    // The default fallback can pick Japanese glyph shapes for Chinese text.
    QFont font(data.language == QLatin1String("big5") ? QStringLiteral("Noto Sans CJK TC")
                                                      : QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    Application::setFont(font);
    Fonts::installSubstitutions(data.language);
    // The platform's dialogs take their captions from the window-text file too.
    PlatformText::setFormLocalizer([](QWidget* dialog) { Fdata->LocalizeForm(dialog); });
    Application::useLanguage(data.language);
    Core::registerWindows();
    if (registerWindows)
        registerWindows();

    // 3: the main window, hidden until the login has succeeded.
    if (!runGuarded([] { Fmain = new TFmain; }))
        return 1;
    // An action without its window is a fault of the build: stop before anyone logs in.
    if (const QStringList missing = Fmain->missingOpeners(); !missing.isEmpty()) {
        qCritical("no window is registered for the actions %s", qPrintable(missing.join(QLatin1Char(' '))));
        delete Fmain;
        return 2;
    }

    // 4: the login. Cancelling it (its button, Esc, its close box) or switching the version
    // frees the main window and ends the program with nothing shown.
    bool loggedIn = false;
    runGuarded([&] {
        Flogin = new TFlogin;
        loggedIn = Flogin->exec() == QDialog::Accepted && !Flogin->endedProgram();
    });
    delete Flogin;
    if (!loggedIn || !Fmain) {
        delete Fmain;
        return 0;
    }

    // 5: the message loop, which shows the main window.
    Fmain->show();
    Fmain->activateWindow();
    const int result = Application::exec();
    delete Fmain;
    return result;
}
