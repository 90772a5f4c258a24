#pragma once
// The program's message catalogue. Japanese is the default whatever the locale, since the
// windows' captions are Japanese; the language "en" keeps the English source texts.
// Installs the compiled catalogue (built into the program from translations/*_ja.ts) and
// Qt's own Japanese translations (qtbase_ja.qm of the system's Qt) into the running
// QCoreApplication, replacing any installed before. Needs Qt Core only, so the command
// line can use it without a display.
#include <QString>

namespace vellumar {

struct TranslationsLoaded {
    bool program = false; // the program's own catalogue
    bool qt = false;      // Qt's dialogs and buttons
};

TranslationsLoaded installTranslations(const QString &language);

// The name of the built-in catalogue (a Qt resource path).
QString programCatalogue();

} // namespace vellumar
