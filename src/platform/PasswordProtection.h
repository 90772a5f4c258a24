#pragma once
// The password as it is stored in a saved field set: sealed for the current user with
// libsodium's crypto_secretbox under a per-user random key. The key lives in a file only
// its owner may read (mode 0600), by default $XDG_CONFIG_HOME/vellumar/password.key,
// created on the first protect(). A protected value is a fixed prefix and the base64 of
// nonce and ciphertext: it holds no comma and no line break.
#include <QString>
#include <optional>

namespace vellumar {

class PasswordProtection {
public:
    explicit PasswordProtection(QString keyFilePath = defaultKeyFilePath());

    // The protected form of password; the empty password stays empty. Creates the key
    // file (and its folder, mode 0700) when missing. Throws FileError.
    QString protect(const QString &password) const;
    // The password in a stored field: a field without the prefix is the password itself;
    // a sealed one is opened with this user's key. Nothing when a sealed field cannot be
    // opened (no key file, another key, a damaged value). Never creates the key file.
    std::optional<QString> tryUnprotect(const QString &field) const;
    // As tryUnprotect(), with the empty password for a sealed field that cannot be opened: a
    // sealed text is never taken as a password.
    QString unprotect(const QString &field) const { return tryUnprotect(field).value_or(QString()); }
    // Whether text has the form of a protected value (begins with the prefix).
    static bool isSealed(const QString &text) { return text.startsWith(prefix()); }

    const QString &keyFilePath() const { return m_keyFilePath; }
    static QString defaultKeyFilePath();
    static const QString &prefix();

private:
    QString m_keyFilePath;
};

// The guard of every command that sends the password: throws InputError when password is
// a sealed value (a saved password that was never opened), so it is never sent as one.
void RefuseSealedPassword(const QString &password);

// The mask that stands for a password in the dumps and transcripts.
inline constexpr char16_t kPasswordMask[] = u"********";

} // namespace vellumar
