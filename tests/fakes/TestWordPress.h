#pragma once
// The private test WordPress that scripts/wordpress/start.sh started: its endpoint and
// logins, read from the file named by VELLUMAR_WP_ENV (KEY=value lines; a value with
// blanks, such as an application password, is in single quotes there).
#include <QFile>
#include <QMap>
#include <QString>

namespace vellumar::test {

inline QMap<QString, QString> testWordPress()
{
    QMap<QString, QString> values;
    QFile file(qEnvironmentVariable("VELLUMAR_WP_ENV"));
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        QByteArray value = line.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
            value = value.mid(1, value.size() - 2);
        values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(value));
    }
    return values;
}

// The same values, read once per test program.
inline const QMap<QString, QString> &testBlog()
{
    static const QMap<QString, QString> values = testWordPress();
    return values;
}

// Resident memory of this process in KiB (/proc/self/statm).
inline long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : -1; // pages of 4 KiB
}

} // namespace vellumar::test
