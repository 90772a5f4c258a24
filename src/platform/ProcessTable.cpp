#include "platform/ProcessTable.h"

#include <QDir>
#include <QFile>

namespace vellumar {

QList<ProcessEntry> ReadProcessTable()
{
    QList<ProcessEntry> table;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool isPid = false;
        const qint64 pid = name.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid pgrp ... utime stime cutime cstime ..."; comm may hold
        // blanks and parentheses, so the fields are counted from its last ")".
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> f = line.mid(close + 2).split(' ');
        if (f.size() < 15 || f[0].isEmpty())
            continue;
        table.append({pid, f[1].toLongLong(), f[2].toLongLong(), f[0].at(0),
                      f[11].toDouble() + f[12].toDouble() + f[13].toDouble() + f[14].toDouble()});
    }
    return table;
}

} // namespace vellumar
