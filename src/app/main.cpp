// Vellumar: starts with the launcher window; the program ends with its last window. Any
// argument makes it a command-line run (app/CommandLine.h), with no window.
#include "app/CommandLine.h"
#include "app/ProgramStart.h"
#include "app/ServiceWiring.h"
#include "shell/AppIcon.h"
#include "shell/Form1.h"
#include "shell/ShellFonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    if (vellumar::hasCommandLine(argc, argv))
        return vellumar::runCommandLine(argc, argv);
    QApplication app(argc, argv);
    vellumar::startProgram(QStringLiteral("Vellumar"));
    vellumar::installFontSubstitutions();
    QApplication::setWindowIcon(vellumar::appIcon());

    vellumar::Form2Options editorOptions = vellumar::Form2Options::standard();
    editorOptions.services = vellumar::makeComposerServices;
    auto *launcher = new vellumar::Form1(editorOptions);
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    launcher->show();
    return app.exec();
}
