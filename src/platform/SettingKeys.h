#pragma once
// Every key of the settings file in one table: its INI name, where the preferences window
// shows it, what kind of value it takes, its default and what it does. A new setting is
// one row here (and its reader in Settings.cpp). CheckSettingValue() tells whether a
// value typed for a key can be used, naming the field when not.
#include <QList>
#include <QString>
#include <QStringList>

namespace vellumar {

enum class SettingTab { General, Sources, Publishing, AutoPost };

enum class SettingKind {
    Text,     // any text
    Number,   // a whole number in the range the settings reader gives (settingRange)
    Switch,   // true or false
    Choice,   // one of choices
    Address,  // an http or https address with a host
    Template, // an address holding {keyword}
    Domain,   // a host name or the part of one that addresses are matched by
    CodePage, // an encoding name iconv knows
    Folder,   // a folder that can be made the owner's only
    Program,  // a program file, or a program name found on PATH
    Secret,   // kept in the desktop keyring, not in the settings file (when one answers)
};

struct SettingKey {
    const char *key;          // INI group/key
    SettingTab tab;
    const char *section;      // English source (context "SettingKeys") of the group it is shown in
    SettingKind kind;
    const char *caption;      // English source of the field's caption
    const char *tooltip;      // English source of what the value does
    const char *defaultValue; // the value used when the key is missing; "" none
    // English source of the placeholder when the default is not one value (it depends on
    // other settings or on the machine); null: the placeholder is the default itself.
    const char *defaultNote = nullptr;
    const char *choices = "";     // Choice: the values, separated by '|'

    QString translatedCaption() const;
    QString translatedTooltip() const;
    QString translatedSection() const;
    // What an empty field means, for the placeholder: the default value, the note, or
    // "(none)" where the default is empty.
    QString placeholder() const;
    QStringList choiceList() const;
    bool isSecret() const { return kind == SettingKind::Secret; }
};

// Every key, in the order the window shows them.
const QList<SettingKey> &SettingKeys();
// The row of key, or null.
const SettingKey *FindSettingKey(const QString &key);
// The INI names of the secrets (kept in the keyring).
QStringList SecretSettingKeys();
// The caption of a tab as the window shows it.
QString SettingTabCaption(SettingTab tab);

// Empty when value may be saved for key (an empty value always may: the key then takes
// its default); otherwise a message naming the field (caption and INI key) and what it
// takes. Trims nothing: the caller passes what will be written.
QString CheckSettingValue(const SettingKey &key, const QString &value);

} // namespace vellumar
