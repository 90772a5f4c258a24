#pragma once
// Helpers for the window tests: message boxes recorded instead of shown, the end of the
// program counted instead of quitting the test, settings on a private folder.
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "app/ServiceWiring.h"
#include "shell/Form2.h"
#include "shell/ShellFonts.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace vellumar::test {

struct ShownMessage {
    QString text;
    QMessageBox::Icon icon;
};

// Records the addresses the close command opens instead of starting a browser.
class RecordingLauncher : public BrowserLauncher {
public:
    explicit RecordingLauncher(QStringList &launched) : m_launched(launched) {}
    void launchDetached(const QString &address) override { m_launched.append(address); }

private:
    QStringList &m_launched;
};

struct WindowProbe {
    TempFolder folder;
    QList<ShownMessage> messages;
    int programEnded = 0;
    QStringList launched;
    // What the open-file dialog answers; nothing means the user cancelled.
    std::optional<QString> chosenFile;
    int dialogShown = 0;
    // What a yes-or-no question is answered, and the questions asked.
    bool confirmAnswer = true;
    QStringList questions;

    Form2Options options(
        std::function<ComposerServices(const Environment &, EditorFields &, std::function<void(const QString &)>)>
            services = {})
    {
        Form2Options o = Form2Options::standard();
        o.services = services ? std::move(services) : makeComposerServices;
        o.settings = std::make_shared<SharedSettings>(testSettings(folder.path()),
                                                      [this] { return testSettings(folder.path()); });
        o.showMessage = [this](QWidget *, const QString &text, QMessageBox::Icon icon) {
            messages.append({text, icon});
        };
        o.endProgram = [this] { ++programEnded; };
        o.browserLauncher = [this](const Settings &) { return std::make_unique<RecordingLauncher>(launched); };
        o.chooseSettingsFile = [this](QWidget *) { ++dialogShown; return chosenFile; };
        o.confirm = [this](QWidget *, const QString &question) {
            questions << question;
            return confirmAnswer;
        };
        o.passwordProtection = [this] { return PasswordProtection(folder.file(QStringLiteral("password.key"))); };
        return o;
    }
};

inline QList<QWidget *> visibleTopLevels()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.append(w);
    return shown;
}

// Deletes every window a test left behind (without closing them, so that no handler
// of theirs runs any more).
inline void deleteAllWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            windows.append(w);
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}

inline void prepareGuiTests()
{
    installFontSubstitutions();
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace vellumar::test
