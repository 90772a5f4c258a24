#pragma once
// A publisher's record of what it sent and got (a working file such as "xxx.txt"),
// written once the blog may have acted on a request.
#include <QString>
#include <functional>

namespace vellumar {

// Runs write, which writes the record. A record that cannot be written must not turn a
// post that was made into a failure (auto-posting would post it again) nor hide why a
// publish failed: its FileError comes back as a note to add to the message, "" when the
// record was written. Other errors pass through.
QString WriteRecordNoting(const std::function<void()> &write);

} // namespace vellumar
