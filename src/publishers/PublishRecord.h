#pragma once
// A publisher's record of what it sent and got (a working file such as "xxx.txt"),
// written once the blog may have acted on a request.
#include "platform/BackgroundWork.h"

#include <QString>
#include <functional>

namespace vellumar {

// Runs write, which writes the record. A record that cannot be written must not turn a
// post that was made into a failure (auto-posting would post it again) nor hide why a
// publish failed: its FileError comes back as a note to add to the message, "" when the
// record was written. Other errors pass through.
QString WriteRecordNoting(const std::function<void()> &write);

// write run through WriteRecordNoting on BackgroundWork's thread while the caller goes on
// (the record written while a request is in flight); write must not touch what the
// caller changes meanwhile. The destructor waits for it.
class RecordWrittenAside {
public:
    explicit RecordWrittenAside(std::function<void()> write)
        : m_work([this, write = std::move(write)] { m_note = WriteRecordNoting(write); })
    {
    }
    // Waits until the record is written; "" or the note saying it could not be.
    const QString &note()
    {
        m_work.wait(); // WriteRecordNoting does not throw a FileError: it is in the note
        return m_note;
    }

private:
    QString m_note;        // before m_work: its work writes it
    BackgroundWork m_work; // last: goes (and is waited for) first
};

} // namespace vellumar
