#pragma once
// The preferences window 「環境設定」: every key of the settings table (SettingKeys.h) on
// the tabs 全般, 取得元, 投稿先 and 自動投稿, each field with its default as placeholder
// and a tooltip. OK checks every value (the message names the field) and writes the
// settings file; the API secrets go to the desktop keyring, their INI keys left empty
// (into the file, mode 0600, only when no keyring answers). Cancel writes nothing.
// 既定値に戻す empties a tab's fields (its secrets stay). Not modal: once saved (the signal
// saved) the windows' shared settings are read again, for their next command.
#include "platform/PasswordProtection.h"
#include "platform/SettingKeys.h"
#include "shell/CommandGuard.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace vellumar {

class SecretStore;

struct PreferencesOptions {
    QString iniPath;
    // The keyring of the secrets; null: none answers.
    std::shared_ptr<SecretStore> keyring;
    PasswordProtection passwordProtection;
    ShowMessage showMessage;

    // The program's own: its settings file, keyring, key file and message boxes.
    static PreferencesOptions standard();
};

class PreferencesWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesWindow(PreferencesOptions options, QWidget *parent = nullptr);

    // Opens the program's one preferences window (or raises it when open), not modal.
    static PreferencesWindow *open(QWidget *parent, PreferencesOptions options = PreferencesOptions::standard());

    // The field of an INI key (a QLineEdit or, for switches and choices, a QComboBox).
    QWidget *field(const QString &key) const { return m_fields.value(key); }
    // The field's value as it would be written; empty: the default.
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    QTabWidget *tabs() const { return m_tabs; }
    // The notice that the keyring does not answer (hidden when it does).
    QLabel *keyringNotice() const { return m_keyringNotice; }
    // The offer to move the secrets found in the settings file into the keyring.
    QCheckBox *moveSecretsBox() const { return m_moveSecrets; }

    // Checks and writes; false (with a message naming the field) when a value is refused
    // or the file could not be written.
    bool save();
    // Empties the fields of a tab, its secrets excepted.
    void resetTab(SettingTab tab);

public Q_SLOTS:
    void accept() override;

Q_SIGNALS:
    // The settings file has been written (save succeeded); the windows read it again.
    void saved();

private:
    // One tab: its keys' fields grouped by section in a scroll area, 既定値に戻す under it.
    void buildTab(SettingTab tab);
    void addKeyGroups(SettingTab tab, QWidget *content, QVBoxLayout *contentLayout);
    // The key's caption and field (kept in m_fields under the key's name).
    void addKeyRow(const SettingKey &key, QFormLayout *form, QWidget *content);
    // Switches and choices: 「既定値（…）」 (an empty value) and each allowed value.
    static QComboBox *makeChoiceField(const SettingKey &key, QWidget *content);
    static QLineEdit *makeTextField(const SettingKey &key, QWidget *content);
    // The folder's line with a button that picks the folder.
    QWidget *makeFolderRow(QLineEdit *line, const QString &name, QWidget *content);
    QGroupBox *makeSavedPasswordsGroup(QWidget *content);
    QPushButton *makeResetButton(SettingTab tab, QWidget *page);
    void loadValues();
    // The secrets to write: into the keyring where it takes them, else into changes.
    bool saveSecrets(QHash<QString, QString> &changes);
    void copyKeyForCron();

    PreferencesOptions m_options;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_keyringNotice = nullptr;
    QLabel *m_keyPlace = nullptr;
    QCheckBox *m_moveSecrets = nullptr;
    QHash<QString, QWidget *> m_fields;
    QHash<QString, QString> m_original;   // each key's value when the window opened
    QStringList m_secretsInFile;          // secrets the settings file holds
    QString m_keyringProblem;             // why the keyring did not answer; empty when it did
};

} // namespace vellumar
