#include "platform/browser/MarkupSerialiser.h"

#include <QFile>

namespace vellumar {

const QString &markupSerialiser()
{
    static const QString script = [] {
        QFile file(QStringLiteral(":/js/serialise.js"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the resource :/js/serialise.js is missing from this build");
        return QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }();
    return script;
}

} // namespace vellumar
