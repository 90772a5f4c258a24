#pragma once
// The password as it is stored in a saved field set: sealed for the current user with
// libsodium's crypto_secretbox under a per-user random key. The key lives in the desktop
// keyring (entry "password-key" of the service "Vellumar") when one is given and answers,
// else in a file only its owner may read (mode 0600), by default
// $XDG_CONFIG_HOME/vellumar/password.key; it is created on the first protect(). A key
// found in the file and not in the keyring is moved there (the file then gives way to a
// note "password.key.in-keyring", so that a start without the keyring never makes a
// second key); a key in both that differ is an error naming both. A protected value is a
// fixed prefix and the base64 of nonce and ciphertext: it holds no comma and no line
// break.
#include <QString>
#include <memory>
#include <optional>

namespace vellumar {

class SecretStore;

class PasswordProtection {
public:
    // Without a keyring only the key file is used.
    explicit PasswordProtection(QString keyFilePath = defaultKeyFilePath(), std::shared_ptr<SecretStore> keyring = {});

    // The protected form of password; the empty password stays empty. Creates the key
    // file (and its folder, mode 0700) when missing. Throws FileError.
    QString protect(const QString &password) const;
    // The password in a stored field: a field without the prefix is the password itself;
    // a sealed one is opened with this user's key. Nothing when a sealed field cannot be
    // opened (no key, another key, a damaged value). Never creates a key. Throws FileError
    // when the keyring and the key file hold different keys.
    std::optional<QString> tryUnprotect(const QString &field) const;
    // As tryUnprotect(), with the empty password for a sealed field that cannot be opened: a
    // sealed text is never taken as a password.
    QString unprotect(const QString &field) const { return tryUnprotect(field).value_or(QString()); }
    // Whether text has the form of a protected value (begins with the prefix).
    static bool isSealed(const QString &text) { return text.startsWith(prefix()); }

    // What a start does: moves a key that lies in the key file only into the keyring.
    // Nothing happens without a key file or without a keyring. Returns why the keyring did
    // not answer or take the key (empty when it did, or was not needed). Throws FileError
    // when both hold a key and the two differ.
    QString settleKey() const;
    // Puts a copy of the keyring's key into the key file, for runs that have no keyring
    // (cron): a key in both that is the same is no conflict. Throws FileError.
    void keepCopyInFile() const;
    // Where the key is kept, for the user: the keyring, the file, or neither yet; when the
    // keyring does not answer (why: its problem), where it would be.
    QString keyPlace(const QString &why = QString()) const;

    const QString &keyFilePath() const { return m_keyFilePath; }
    // The note beside the key file's place that says the key is in the keyring.
    QString keyringNotePath() const { return m_keyFilePath + QStringLiteral(".in-keyring"); }
    static QString defaultKeyFilePath();
    static const QString &prefix();
    static QString keyringEntryName() { return QStringLiteral("password-key"); }

private:
    // The key; create: a new one when there is none. Nothing when there is none.
    std::optional<QByteArray> findKey(bool create) const;
    // Puts key into the keyring and, once it reads back the same, removes the key file.
    // Empty when done, else why the keyring did not take it (the file then stays).
    QString moveToKeyring(const QByteArray &key) const;

    QString m_keyFilePath;
    std::shared_ptr<SecretStore> m_keyring;
};

// The guard of every command that sends the password: throws InputError when password is
// a sealed value (a saved password that was never opened), so it is never sent as one.
void RefuseSealedPassword(const QString &password);

// The mask that stands for a password in the dumps and transcripts.
inline constexpr char16_t kPasswordMask[] = u"********";

} // namespace vellumar
