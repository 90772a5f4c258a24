#include "platform/PasswordProtection.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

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

// Writes a new random key into a private temporary file (mkostemp creates it with mode
// 0600) and links it into place, so the key file never exists half written or readable
// by others. When another process made the key first, that key is kept.
void createKey(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    MakePrivateFolders(folder);
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.password.key.XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileError(QCoreApplication::translate("Files", "The password key \"%1\" could not be created: %2").arg(path, systemError()));
    ::fchmod(fd, 0600);
    unsigned char key[keySize];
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

} // namespace

PasswordProtection::PasswordProtection(QString keyFilePath) : m_keyFilePath(std::move(keyFilePath)) {}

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
    std::optional<QByteArray> stored = readKey(m_keyFilePath);
    if (!stored) {
        createKey(m_keyFilePath);
        stored = readKey(m_keyFilePath);
        if (!stored)
            throw FileError(QCoreApplication::translate("Files", "The password key \"%1\" could not be created.").arg(m_keyFilePath));
    }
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
    try {
        initSodium();
        std::optional<QByteArray> stored = readKey(m_keyFilePath);
        if (!stored)
            return std::nullopt;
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
    } catch (const Error &) {
        return std::nullopt; // no usable key
    }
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
