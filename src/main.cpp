// Vellumar: starts with the launcher window; the program ends with its last window.
#include "shell/AppIcon.h"
#include "shell/Form1.h"
#include "shell/ShellFonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumar"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(VELLUMAR_VERSION_MAJOR)
                                            .arg(VELLUMAR_VERSION_MINOR)
                                            .arg(VELLUMAR_VERSION_PATCH));
    vellumar::installFontSubstitutions();
    QApplication::setWindowIcon(vellumar::appIcon());

    auto *launcher = new vellumar::Form1;
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    launcher->show();
    return app.exec();
}
