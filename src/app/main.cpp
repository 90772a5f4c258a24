// Vellumar: starts with the launcher window; the program ends with its last window. Any
// argument makes it a command-line run (app/CommandLine.h), with no window.
#include "app/CommandLine.h"
#include "app/ServiceWiring.h"
#include "app/Translations.h"
#include "platform/Settings.h"
#include "shell/AppIcon.h"
#include "shell/Form1.h"
#include "shell/ShellFonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (vellumar::hasCommandLine(argc, argv))
        return vellumar::runCommandLine(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumar"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(VELLUMAR_VERSION_MAJOR)
                                            .arg(VELLUMAR_VERSION_MINOR)
                                            .arg(VELLUMAR_VERSION_PATCH));
    vellumar::installTranslations(vellumar::Settings::load().uiLanguage);
    vellumar::installFontSubstitutions();
    QApplication::setWindowIcon(vellumar::appIcon());

    vellumar::Form2Options editorOptions = vellumar::Form2Options::standard();
    editorOptions.services = vellumar::makeComposerServices;
    auto *launcher = new vellumar::Form1(editorOptions);
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    launcher->show();
    return app.exec();
}
