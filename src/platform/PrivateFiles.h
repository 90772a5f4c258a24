#pragma once
// Folders and files that only their owner may read: the program keeps login names,
// article bodies, response dumps and the password key in them.
#include <QString>

namespace vellumar {

// Creates every missing folder on the way to path with mode 0700; folders that exist
// are left as they are. Throws FileError naming the folder that could not be made.
void MakePrivateFolders(const QString &path);

// Takes the group's and others' rights off an existing file or folder (a folder keeps
// its owner's rights, so 0755 becomes 0700). Nothing happens when path does not exist.
void NarrowToOwner(const QString &path);

// Replaces the file at path with bytes, its owner's only (0600): written to a temporary
// file beside it, flushed to disk and renamed over it, so that a reader sees the old file
// or the new one, never a part. False, with the reason in error, when it failed; the old
// file is then unchanged.
bool WritePrivateFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

} // namespace vellumar
