// Vellumar: starts with the launcher window; the program ends with its last window. Any
// argument makes it a command-line run (app/CommandLine.h), with no window.
#include "app/CommandLine.h"
#include "app/ProgramStart.h"
#include "app/ServiceWiring.h"
#include "app/Translations.h"
#include "platform/DesktopKeyring.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "platform/Settings.h"
#include "shell/AppIcon.h"
#include "shell/Form1.h"
#include "shell/PreferencesWindow.h"
#include "shell/SettingsRepair.h"
#include "shell/SharedSettings.h"
#include "shell/ShellFonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QMessageBox>
#include <cstdio>
#include <optional>

namespace {

// Without a display Qt would abort the program in QApplication's constructor; a graphical
// display is any of these (QT_QPA_PLATFORM chooses one itself, offscreen for example).
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char **argv)
{
    if (vellumar::hasCommandLine(argc, argv))
        return vellumar::runCommandLine(argc, argv);
    vellumar::Settings settings;
    if (!hasDisplay()) {
        QCoreApplication core(argc, argv);
        try {
            vellumar::startProgram(QStringLiteral("Vellumar"));
        } catch (const vellumar::Error &e) {
            std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        }
        const QString line = QCoreApplication::translate(
            "main", "Vellumar needs a graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                    "\"vellumar autopost\" runs without one.");
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    vellumar::installFontSubstitutions();
    QApplication::setWindowIcon(vellumar::appIcon());
    try {
        // A value of the settings file that cannot be used is offered to the preferences
        // window, where it can be corrected; ending there ends the program as before.
        const std::optional<vellumar::Settings> started = vellumar::ReadSettingsOfferingPreferences(
            [] { return vellumar::startProgram(QStringLiteral("Vellumar")); },
            [] { return vellumar::PreferencesOptions::standard(); });
        if (!started)
            return 1;
        settings = *started;
        const QString warning = vellumar::prepareRun(settings);
        if (!warning.isEmpty())
            std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
    } catch (const vellumar::Error &e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("Vellumar"), e.text());
        return 1;
    }

    vellumar::Form2Options editorOptions = vellumar::Form2Options::standard();
    editorOptions.services = vellumar::makeComposerServices;
    // The settings every window runs with until the preferences change them: the file
    // read once here, with the keyring's secrets.
    try {
        editorOptions.settings = vellumar::readSharedSettings();
    } catch (const vellumar::Error &e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("Vellumar"), e.text());
        return 1;
    }
    auto *launcher = new vellumar::Form1(editorOptions);
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    launcher->show();
    // A key left in the key file moves into the keyring once the launcher is up; two
    // different keys are the user's to settle.
    QTimer::singleShot(0, launcher, [launcher] {
        try {
            vellumar::PasswordProtection(vellumar::PasswordProtection::defaultKeyFilePath(), vellumar::ProgramKeyring())
                .settleKey();
        } catch (const vellumar::Error &e) {
            vellumar::showMessageBox(launcher, e.text(), QMessageBox::Warning);
        } catch (const vellumar::RunStopped &) {
        }
    });
    return app.exec();
}
