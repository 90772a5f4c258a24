#include "shell/SettingsRepair.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace vellumar {
namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(SettingsRepair)
};

// The refusal with the offer; true when the user chose to open the preferences.
bool offerPreferences(const QString &refusal)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vellumar"),
                    refusal + QLatin1Char('\n')
                        + Text::tr("You can correct them with \"Open Preferences...\"; the program starts once they are "
                                   "saved."));
    box.setObjectName(QStringLiteral("settingsRefused"));
    QPushButton *open = box.addButton(Text::tr("Open Preferences..."), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("openPreferences"));
    QPushButton *quit = box.addButton(Text::tr("Quit"), QMessageBox::RejectRole);
    quit->setObjectName(QStringLiteral("quit"));
    box.setDefaultButton(open);
    box.setEscapeButton(quit);
    box.exec();
    return box.clickedButton() == open;
}

} // namespace

std::optional<Settings> ReadSettingsOfferingPreferences(const std::function<Settings()> &read,
                                                        const std::function<PreferencesOptions()> &preferences)
{
    for (;;) {
        QString refusal;
        try {
            return read();
        } catch (const FileError &e) {
            refusal = e.text();
        }
        std::fprintf(stderr, "%s\n", refusal.toLocal8Bit().constData()); // as every failed start
        if (!offerPreferences(refusal))
            return std::nullopt;
        // Modal: no other window is open yet, and the start waits for it.
        PreferencesWindow window(preferences ? preferences() : PreferencesOptions::standard());
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
    }
}

} // namespace vellumar
