#pragma once
// A lock that one process at a time holds on a file, such as the working folder's
// "autopost.lock": the file is made with mode 0600 and never opened through a symbolic
// link (OpenPrivateFile); it holds the process id of the holder. The lock (flock) ends
// with the process that holds it, so a run that crashed leaves no lock behind, and it is
// refused to a second holder in the same process too.
#include <QString>

namespace vellumar {

class LockFile {
public:
    // Opens (creates) the file. Throws FileError naming it when it cannot be opened.
    explicit LockFile(const QString &path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Takes the lock without waiting and writes this process's id into the file; false
    // when another holder has it.
    bool tryLock();
    // The process id the file names (the holder's while it is locked), 0 when unknown.
    qint64 holderPid() const;

private:
    QString m_path;
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace vellumar
