#include "compose/DetectBlogService.h"

#include "platform/Settings.h"
#include "platform/WordPressAddress.h"

#include <QList>

namespace vellumar {
namespace {

struct Row {
    QString key;
    BlogService service;
};

QList<Row> serviceTable(const Settings &settings)
{
    return {
        {settings.fc2Domain, BlogService::Fc2},
        {settings.dtiDomain, BlogService::DtiBlog},
        {QStringLiteral("seesaa"), BlogService::Seesaa},
        {QStringLiteral("jugem"), BlogService::Jugem},
    };
}

// The key of the REST API, tested before the others: its address may hold any of them.
const QString kRestKey = QStringLiteral("/wp-json");

} // namespace

QString DetectBlogService(const QString &url, const Settings &settings)
{
    if (isWordPressRestUrl(url))
        return kRestKey;
    for (const Row &row : serviceTable(settings)) {
        if (!row.key.isEmpty() && url.contains(row.key, Qt::CaseSensitive))
            return row.key;
    }
    return QStringLiteral("wordpress");
}

BlogService blogServiceForKey(const QString &key, const Settings &settings)
{
    if (key == kRestKey)
        return BlogService::WordPressRest;
    for (const Row &row : serviceTable(settings)) {
        if (row.key == key)
            return row.service;
    }
    return BlogService::WordPress;
}

} // namespace vellumar
