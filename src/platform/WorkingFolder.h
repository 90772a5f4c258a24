#pragma once
// The working folder and its line-oriented text files. A working file is named as the
// old program named it, with a leading backslash ("\yahooblog.txt"); names match
// without regard to case, text goes through the configured code page, lines end CR LF.
#include "platform/CodePage.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <memory>
#include <optional>

namespace vellumar {

class TextFileWriter;

class WorkingFolder {
public:
    WorkingFolder(const QString &path, const CodePage &codePage);

    const QString &path() const { return m_path; }
    const CodePage &codePage() const { return m_codePage; }

    // The full path of the working file: an existing file whose name matches without
    // regard to case, else the name as given, in the folder. A name found in another case
    // is remembered, so the folder is listed again only when that file has gone.
    QString filePath(const QString &name) const;
    bool exists(const QString &name) const;
    // Every file of the folder whose name matches name without regard to case ("wp.csv",
    // "wp.CSV"), sorted; more than one only where the file system tells case apart.
    QStringList sameNameFiles(const QString &name) const;

    // The folder and its files are its owner's only: a missing folder is created with
    // mode 0700 (and any missing parent: looked for only when a file cannot be made for
    // want of it, not at each write), a new file with 0600; an existing folder is never
    // changed (PrepareWorkingFolder in PrivateFiles.h checks it at start). A file is never
    // written through a symbolic link.
    // Made anew: an existing file is removed first and a new one created in its place
    // (ext4 writes a file emptied and written again out to disk at its close; a new one it
    // does not). Throws FileError.
    TextFileWriter openForOutput(const QString &name) const;
    // For a dump that nothing reads back ("xxx.txt"): an existing plain file of one link
    // is written over from its start and cut to the new text at its close, which costs the
    // file system far less than a file made anew (OverwritablePrivateFile in
    // PrivateFiles.h); anything else is made anew as by openForOutput. Throws FileError.
    TextFileWriter openForOverwrite(const QString &name) const;
    // Created when missing. Throws FileError.
    TextFileWriter openForAppend(const QString &name) const;

    // Reads the whole file and decodes it. Throws FileError when it cannot be read.
    QString readText(const QString &name) const;
    // The lines of the file; a line ends at CR LF or a lone CR (a lone LF stays in it).
    QStringList readLines(const QString &name) const;
    // The lines of the file when it is a plain file (exists()), else nothing: one look at
    // the folder instead of two. Throws FileError when it is there but cannot be read.
    std::optional<QStringList> readLinesIfFile(const QString &name) const;

    // Splits text into lines the way readLines does.
    static QStringList splitLines(const QString &text);

private:
    struct NameCache;
    // Runs opening (an opening for writing); when that fails and the folder is missing,
    // makes the folder and runs it again.
    template <typename Opening>
    TextFileWriter inFolder(Opening &&opening) const;
    TextFileWriter openAnew(const QString &name) const;
    // The case rule in one place: probe is given the path of the name as given, then,
    // while it finds nothing there (returns false), the path of a name found in another
    // case (remembered, or from a listing of the folder). Returns the path probe took,
    // else the name as given. Each caller's probe is the look it needs anyway (an open,
    // an lstat), so that a file is looked at once.
    template <typename Probe>
    QString find(const QString &name, Probe &&probe) const;
    // Reads the file open at fd (closed here) whole and decodes it; nothing when it is not
    // a plain file and plainOnly. Throws FileError naming path.
    std::optional<QString> readOpen(int fd, const QString &path, bool plainOnly) const;

    QString m_path;
    CodePage m_codePage;
    std::shared_ptr<NameCache> m_names; // shared by copies: the same folder
};

// One open working file. Each written line is followed by CR LF. Lines are gathered and
// written in blocks of some tens of KiB; close() writes the rest. A failed write throws
// FileError from the writeLine() that sends the block, or from close(). Going out of
// scope writes the rest too, but cannot report a failure.
class TextFileWriter {
public:
    // Appends to the file, or makes it anew (append false: an existing file is removed and a
    // new one created, mode 0600, never through a symbolic link). Throws FileError.
    TextFileWriter(const QString &fullPath, const CodePage &codePage, bool append);
    // Writes to fd, a file opened for writing, which it closes; a file written over from
    // its start (oldSize its length before) is cut to what was written when closed.
    TextFileWriter(int fd, const QString &fullPath, const CodePage &codePage, qint64 oldSize = 0);
    TextFileWriter(TextFileWriter &&other) noexcept;
    TextFileWriter &operator=(TextFileWriter &&) = delete;
    ~TextFileWriter();

    void writeLine(const QString &line);
    // One line made of parts, written as their concatenation (without building it).
    void writeLine(std::initializer_list<QStringView> parts);
    void close();

private:
    // Encodes and writes what is gathered; false when the file did not take it all.
    bool writePending();
    // writePending, and the file cut to what was written where it was longer; false on a failure.
    bool finish();
    [[noreturn]] void throwWriteError() const;

    int m_fd = -1; // written straight, without a buffer or checks of its own between
    QString m_path;
    CodePage m_codePage;
    QString m_text;     // gathered lines when the code page is UTF-8 (encoded a block at a time)
    QByteArray m_bytes; // gathered encoded lines for other code pages
    qint64 m_oldSize = 0; // what a file written over held; cut to m_written when closed
    qint64 m_written = 0;
};

} // namespace vellumar
