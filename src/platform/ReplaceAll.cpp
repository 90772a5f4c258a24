#include "platform/ReplaceAll.h"

namespace vellumar {

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement)
{
    if (find.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(find, from, Qt::CaseSensitive);
        if (hit < 0)
            break;
        result.append(QStringView(text).mid(from, hit - from));
        result.append(replacement);
        from = hit + find.size();
    }
    result.append(QStringView(text).mid(from));
    return result;
}

} // namespace vellumar
