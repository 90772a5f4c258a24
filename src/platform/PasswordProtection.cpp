#include "platform/PasswordProtection.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumar {
namespace {

constexpr qsizetype keySize = crypto_secretbox_KEYBYTES;

void initSodium()
{
    if (sodium_init() < 0)
        throw Error(QCoreApplication::translate("Files", "The password protection (libsodium) could not be started."));
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A key held in memory, wiped when it goes.
struct Key {
    QByteArray bytes;
    ~Key()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), bytes.size());
    }
};

// The key in the file, or nothing when there is no key file. A key file that others may
// read is narrowed to its owner first. Throws FileError for a file that is not a key.
std::optional<QByteArray> readKey(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError(QCoreApplication::translate("Files", "The password key \"%1\" could not be read: %2").arg(path, systemError()));
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    QByteArray key(keySize + 1, '\0');
    qsizetype got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got != keySize) {
        sodium_memzero(key.data(), key.size());
        throw FileError(QCoreApplication::translate("Files", "The password key \"%1\" is damaged (it is not a key of %2 bytes).")
                            .arg(path).arg(keySize));
    }
    key.truncate(keySize);
    return key;
}

// Writes key (a new random one when empty) into a private temporary file (mkostemp
// creates it with mode 0600) and links it into place, so the key file never exists half
// written or readable by others. When another process made the key first, that key is
// kept.
void createKey(const QString &path, const QByteArray &given = QByteArray())
{
    const QString folder = QFileInfo(path).absolutePath();
    MakePrivateFolders(folder);
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.password.key.XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileError(QCoreApplication::translate("Files", "The password key \"%1\" could not be created: %2").arg(path, systemError()));
    ::fchmod(fd, 0600);
    unsigned char key[keySize];
    if (given.size() == keySize)
        std::memcpy(key, given.constData(), keySize);
    else
        randombytes_buf(key, sizeof key);
    const bool written = ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) && ::fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);
    const bool linked = written && (::link(temporary.constData(), QFile::encodeName(path).constData()) == 0 || errno == EEXIST);
    const QString why = systemError();
    ::unlink(temporary.constData());
    if (!linked)
        throw FileError(QCoreApplication::translate("Files", "The password key \"%1\" could not be written: %2").arg(path, why));
}

QByteArray randomKey()
{
    QByteArray key(keySize, '\0');
    randombytes_buf(key.data(), key.size());
    return key;
}

// Two keys that differ: the one error of the key lookup that a read does not swallow.
class DifferentKeys : public FileError {
    using FileError::FileError;
};

QString keyringEntry(const SecretStore *keyring)
{
    const QString store = keyring ? keyring->description() : QCoreApplication::translate("PasswordProtection", "the desktop keyring");
    return QCoreApplication::translate("PasswordProtection", "%1, entry \"%2\"").arg(store, PasswordProtection::keyringEntryName());
}

// Writes the note that the key lives in the keyring; a note that cannot be written only
// weakens the guard against a second key, so it is not an error.
void writeKeyringNote(const QString &path, const QString &where)
{
    if (QFileInfo::exists(path))
        return;
    try {
        MakePrivateFolders(QFileInfo(path).absolutePath());
    } catch (const FileError &) {
        return;
    }
    QFile note(path);
    if (note.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        note.write(QCoreApplication::translate("PasswordProtection", "The key that seals the saved passwords is in %1.\n")
                       .arg(where)
                       .toUtf8());
}

} // namespace

PasswordProtection::PasswordProtection(QString keyFilePath, std::shared_ptr<SecretStore> keyring)
    : m_keyFilePath(std::move(keyFilePath)), m_keyring(std::move(keyring))
{
}

QString PasswordProtection::defaultKeyFilePath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/vellumar/password.key");
}

const QString &PasswordProtection::prefix()
{
    static const QString p = QStringLiteral("vlmpw1:");
    return p;
}

QString PasswordProtection::protect(const QString &password) const
{
    if (password.isEmpty())
        return {};
    initSodium();
    std::optional<QByteArray> stored = findKey(true);
    if (!stored)
        throw FileError(QCoreApplication::translate("Files", "The password key \"%1\" could not be created.").arg(m_keyFilePath));
    const Key key{std::move(*stored)};

    QByteArray plain = password.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), out, reinterpret_cast<const unsigned char *>(key.bytes.constData()));
    sodium_memzero(plain.data(), plain.size());
    return prefix() + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> PasswordProtection::tryUnprotect(const QString &field) const
{
    if (!isSealed(field))
        return field;
    const auto decoded = QByteArray::fromBase64Encoding(field.mid(prefix().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &sealed = decoded.decoded;
    if (!decoded || sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    initSodium();
    // Keys that differ are the user's to settle: that error goes up, unlike a missing key.
    std::optional<QByteArray> stored;
    try {
        stored = findKey(false);
    } catch (const DifferentKeys &) {
        throw;
    } catch (const Error &) {
        return std::nullopt; // no usable key
    }
    if (!stored)
        return std::nullopt;
    {
        const Key key{std::move(*stored)};
        const auto *in = reinterpret_cast<const unsigned char *>(sealed.constData());
        QByteArray plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                       sealed.size() - crypto_secretbox_NONCEBYTES, in,
                                       reinterpret_cast<const unsigned char *>(key.bytes.constData()))
            != 0)
            return std::nullopt;
        const QString password = QString::fromUtf8(plain);
        sodium_memzero(plain.data(), plain.size());
        return password;
    }
}

std::optional<QByteArray> PasswordProtection::findKey(bool create) const
{
    std::optional<QByteArray> inFile = readKey(m_keyFilePath);
    const Key fileKey{inFile.value_or(QByteArray())};
    const QString entry = keyringEntry(m_keyring.get());
    if (m_keyring) {
        const SecretStore::Lookup found = m_keyring->read(keyringEntryName());
        if (found.outcome == SecretStore::Outcome::Found) {
            const Key keyringKey{found.value};
            if (keyringKey.bytes.size() != keySize)
                throw FileError(QCoreApplication::translate(
                                    "PasswordProtection",
                                    "The key that seals the saved passwords, in %1, is damaged (it is not a key of %2 "
                                    "bytes).")
                                    .arg(entry)
                                    .arg(keySize));
            if (inFile && fileKey.bytes != keyringKey.bytes)
                throw DifferentKeys(QCoreApplication::translate(
                                        "PasswordProtection",
                                        "There are two different keys for the saved passwords: one in %1 and one in "
                                        "the file \"%2\". The program does not choose between them.\n"
                                        "Keep the one your saved passwords were sealed with: to keep the keyring's, "
                                        "move the file \"%2\" elsewhere; to keep the file's, delete the entry "
                                        "\"%3\" of the service \"Vellumar\" in the keyring (for example with "
                                        "Seahorse, 「パスワードと鍵」). Then start again.")
                                        .arg(entry, m_keyFilePath, keyringEntryName()));
            writeKeyringNote(keyringNotePath(), entry);
            return keyringKey.bytes;
        }
        if (found.outcome == SecretStore::Outcome::Missing) {
            if (inFile) {
                moveToKeyring(fileKey.bytes);
                return fileKey.bytes;
            }
            if (!create)
                return std::nullopt;
            const Key made{randomKey()};
            if (moveToKeyring(made.bytes).isEmpty())
                return made.bytes;
        }
    }
    if (inFile)
        return fileKey.bytes;
    if (!create)
        return std::nullopt;
    // The keyring holds the key but does not answer: a key made now would be a second one.
    if (QFileInfo::exists(keyringNotePath()))
        throw FileError(QCoreApplication::translate(
                            "PasswordProtection",
                            "The key that seals the saved passwords is in %1, which does not answer now, so nothing "
                            "was sealed.\nUnlock the keyring (log in to the desktop) and try again.")
                            .arg(entry));
    createKey(m_keyFilePath);
    return readKey(m_keyFilePath);
}

QString PasswordProtection::moveToKeyring(const QByteArray &key) const
{
    const SecretStore::Done written = m_keyring->write(keyringEntryName(), key);
    if (!written.ok)
        return written.problem;
    // The file goes only once the keyring gives the same key back.
    const SecretStore::Lookup back = m_keyring->read(keyringEntryName());
    if (back.outcome != SecretStore::Outcome::Found || back.value != key)
        return back.problem.isEmpty()
            ? QCoreApplication::translate("PasswordProtection", "the keyring did not give the key back as written")
            : back.problem;
    writeKeyringNote(keyringNotePath(), keyringEntry(m_keyring.get()));
    if (QFileInfo::exists(m_keyFilePath))
        QFile::remove(m_keyFilePath);
    return {};
}

QString PasswordProtection::settleKey() const
{
    if (!m_keyring || !QFileInfo::exists(m_keyFilePath))
        return {};
    initSodium();
    const SecretStore::Lookup found = m_keyring->read(keyringEntryName());
    if (found.outcome == SecretStore::Outcome::Unreachable)
        return found.problem;
    if (found.outcome == SecretStore::Outcome::Found) {
        findKey(false); // the same key in both, or two different keys
        return {};
    }
    std::optional<QByteArray> inFile = readKey(m_keyFilePath);
    if (!inFile)
        return {};
    const Key fileKey{std::move(*inFile)};
    return moveToKeyring(fileKey.bytes);
}

void PasswordProtection::keepCopyInFile() const
{
    initSodium();
    std::optional<QByteArray> key = findKey(false);
    if (!key)
        throw FileError(QCoreApplication::translate("PasswordProtection",
                                                    "There is no key for the saved passwords yet: nothing was copied."));
    const Key copy{std::move(*key)};
    if (!QFileInfo::exists(m_keyFilePath))
        createKey(m_keyFilePath, copy.bytes);
}

QString PasswordProtection::keyPlace(const QString &why) const
{
    const QString entry = keyringEntry(m_keyring.get());
    const bool inFile = QFileInfo::exists(m_keyFilePath);
    const bool inKeyring = QFileInfo::exists(keyringNotePath());
    if (m_keyring && why.isEmpty() && inKeyring)
        return inFile ? QCoreApplication::translate("PasswordProtection", "in %1, with a copy in the file \"%2\" (mode 0600)")
                            .arg(entry, m_keyFilePath)
                      : QCoreApplication::translate("PasswordProtection", "in %1").arg(entry);
    if (inFile)
        return QCoreApplication::translate("PasswordProtection", "in the file \"%1\" (mode 0600)").arg(m_keyFilePath);
    if (inKeyring)
        return QCoreApplication::translate("PasswordProtection",
                                           "in %1, which does not answer now: saved passwords cannot be opened until it "
                                           "does")
            .arg(entry);
    if (m_keyring && why.isEmpty())
        return QCoreApplication::translate("PasswordProtection", "not made yet; the first saved password makes it in %1")
            .arg(entry);
    return QCoreApplication::translate("PasswordProtection",
                                       "not made yet; the first saved password makes it in the file \"%1\" (mode 0600)")
        .arg(m_keyFilePath);
}

void RefuseSealedPassword(const QString &password)
{
    if (PasswordProtection::isSealed(password))
        throw InputError(QCoreApplication::translate(
            "PasswordProtection",
            "Nothing was sent: the box \"PassWord\" holds a saved password in its sealed form, not the "
            "password itself.\n"
            "Type the password into \"PassWord\" and try again."));
}

} // namespace vellumar
