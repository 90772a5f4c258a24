#pragma once
// The password as it is stored in a saved field set: sealed for the current user with
// libsodium's crypto_secretbox under a per-user random key. The key lives in a file only
// its owner may read (mode 0600), by default $XDG_CONFIG_HOME/vellumar/password.key,
// created on the first protect(). A protected value is a fixed prefix and the base64 of
// nonce and ciphertext: it holds no comma and no line break.
#include <QString>

namespace vellumar {

class PasswordProtection {
public:
    explicit PasswordProtection(QString keyFilePath = defaultKeyFilePath());

    // The protected form of password; the empty password stays empty. Creates the key
    // file (and its folder, mode 0700) when missing. Throws FileError.
    QString protect(const QString &password) const;
    // The password in a stored field. A field without the prefix, or one that does not
    // open with this user's key, is the password itself. Never creates the key file.
    QString unprotect(const QString &field) const;

    const QString &keyFilePath() const { return m_keyFilePath; }
    static QString defaultKeyFilePath();
    static const QString &prefix();

private:
    QString m_keyFilePath;
};

} // namespace vellumar
