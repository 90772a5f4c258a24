#pragma once
// The settings file as the preferences window reads and writes it: values by INI key
// ("network/timeout_s"), as the user wrote them (commas kept), and changes written
// through QSettings. Keys the window does not change stay as they are.
#include <QHash>
#include <QString>

namespace vellumar {

// Every value of the file by key; a missing file has none.
QHash<QString, QString> ReadSettingValues(const QString &iniPath);

// Sets each key to its value, or removes it where the value is empty; other keys keep
// theirs. Creates the file's folder (mode 0700) when missing; a file holding a secret is
// made 0600. Throws FileError when the file cannot be written.
void WriteSettingValues(const QString &iniPath, const QHash<QString, QString> &changes);

} // namespace vellumar
