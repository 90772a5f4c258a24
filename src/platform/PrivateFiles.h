#pragma once
// Folders and files that only their owner may read: the program keeps login names,
// article bodies, response dumps and the password key in them. Nothing here follows a
// symbolic link to a file, and no mode is changed but that of a file opened here.
#include <QByteArray>
#include <QString>
#include <optional>

struct stat;

namespace vellumar {

// Creates every missing folder on the way to path with mode 0700; folders that exist
// are left as they are. Throws FileError naming the folder that could not be made.
void MakePrivateFolders(const QString &path);

// Makes the working folder ready at the start of a run: a missing one is created 0700
// (MakePrivateFolders); an existing one is used as it is, never changed. Throws
// FileError when it is not a folder, belongs to another user, or others may write in it
// (a shared folder such as /tmp). Returns a one-line warning when others may read it or
// look into it, else the empty text.
QString PrepareWorkingFolder(const QString &path);

// Opens a file for writing without following a symbolic link: a missing file is created
// with mode 0600 (O_EXCL, so that nothing made meanwhile is written through); an
// existing one is emptied (or appended to) and narrowed to 0600. The descriptor is not
// inherited by programs the process starts (O_CLOEXEC). Throws FileError naming the file
// when it is a symbolic link or not a plain file, or cannot be opened.
// Replace: an existing file is removed and a new one created in its place (0600, O_EXCL),
// rather than emptied, so that no emptied file is written out to disk at its close (ext4
// does that); a symbolic link or what is not a plain file at the name is refused, not
// removed.
enum class FileOpening { Append, Replace };
int OpenPrivateFile(const QString &path, FileOpening how);
// The Replace opening for a caller that has just looked at path without following a
// link (lstat): seen is what it found there, or nullptr when nothing was there. The
// first look of the opening is then the caller's. Throws as OpenPrivateFile.
int ReplacePrivateFile(const QString &path, const struct stat *seen);

// For a dump that nothing reads back, written over from its start (TextFileWriter cuts it
// to what it wrote): fd, opened on path for writing without following a link (O_NOFOLLOW,
// O_NONBLOCK) or -1, is kept when it is a plain file of one link that is the user's
// (narrowed to 0600; *size is then its length), so that the file system frees and makes no
// inode and ext4 writes nothing out at its close. Anything else is closed and path opened
// with Replace instead (*size 0): a link to another file leaves that file alone. A reader
// meanwhile, or after a crash, may find the end of the old text after the new. Throws as
// OpenPrivateFile.
int OverwritablePrivateFile(int fd, const QString &path, qint64 *size);

// Writes all of bytes to the open file fd, again after an interruption. False, with errno
// set, when the file did not take them all (a full disk, a size limit).
bool WriteAll(int fd, const QByteArray &bytes);

// Reads a whole file without following a symbolic link; nothing when it does not exist.
// Throws FileError naming the file when it is a symbolic link or cannot be read.
std::optional<QByteArray> ReadPrivateFile(const QString &path);

// Replaces the file at path with bytes, its owner's only (0600): written to a temporary
// file beside it, flushed to disk and renamed over it, so that a reader sees the old file
// or the new one, never a part. False, with the reason in error, when it failed; the old
// file is then unchanged.
bool WritePrivateFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

} // namespace vellumar
