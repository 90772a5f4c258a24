#pragma once
// For the duration of a test, the program's Japanese message catalogue (as the program
// loads it at start); afterwards the English source texts again, as the other tests
// expect them.
#include "app/Translations.h"

namespace vellumar::test {

class JapaneseMessages {
public:
    JapaneseMessages() : m_loaded(installTranslations(QStringLiteral("ja")).program) {}
    ~JapaneseMessages() { installTranslations(QStringLiteral("en")); }
    JapaneseMessages(const JapaneseMessages &) = delete;
    JapaneseMessages &operator=(const JapaneseMessages &) = delete;
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded;
};

} // namespace vellumar::test
