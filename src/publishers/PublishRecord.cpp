#include "publishers/PublishRecord.h"

#include "platform/Errors.h"

#include <QCoreApplication>

namespace vellumar {

QString WriteRecordNoting(const std::function<void()> &write)
{
    try {
        write();
        return QString();
    } catch (const FileError &e) {
        return e.message() + QLatin1Char('\n')
            + QCoreApplication::translate("PublishRecord", "(The working file is only a record of the exchange with the "
                                                           "blog; what the blog did is told here.)");
    }
}

} // namespace vellumar
