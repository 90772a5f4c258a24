#include "platform/LockFile.h"

#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

namespace vellumar {

LockFile::LockFile(const QString &path) : m_path(path)
{
    // Opened for appending, so that opening it never empties the holder's id.
    m_fd = OpenPrivateFile(path, FileOpening::Append);
}

LockFile::~LockFile()
{
    if (m_locked)
        ::ftruncate(m_fd, 0);
    ::close(m_fd); // ends the lock
}

bool LockFile::tryLock()
{
    if (m_locked)
        return true;
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return false;
    m_locked = true;
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::write(m_fd, pid.constData(), size_t(pid.size()));
    return true;
}

qint64 LockFile::holderPid() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.read(32).trimmed().toLongLong();
}

} // namespace vellumar
