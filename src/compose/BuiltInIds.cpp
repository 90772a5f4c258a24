#include "compose/BuiltInIds.h"

#include "platform/Settings.h"
#include "sources/ServiceCall.h"

#include <QCoreApplication>
#include <QStringList>
#include <atomic>

namespace vellumar {

QString BuiltInIdNotice(bool amazonWanted, const QString &typedAmazonTag, bool rakutenWanted,
                        const QString &typedRakutenId, const Settings &settings)
{
    const Settings builtIn;
    QStringList used;
    // The current ways (Creators API, Ichiba item search) use only ids the user set.
    if (amazonWanted && typedAmazonTag.isEmpty() && !usesAmazonCreators(settings)
        && settings.amazonAssociateTag == builtIn.amazonAssociateTag)
        used << QCoreApplication::translate("BuiltInIds", "the Amazon associate tag %1").arg(builtIn.amazonAssociateTag);
    if (rakutenWanted && typedRakutenId.isEmpty() && !usesRakutenIchiba(settings)
        && settings.rakutenAffiliateId == builtIn.rakutenAffiliateId)
        used << QCoreApplication::translate("BuiltInIds", "the 楽天 affiliate id %1").arg(builtIn.rakutenAffiliateId);
    if (used.isEmpty())
        return {};
    return QCoreApplication::translate(
               "BuiltInIds",
               "The product links carry %1 built into the program, not yours: their sales earn you nothing. Set "
               "your own in 「環境設定...」 (tab 取得元), or type it into the editor's box.")
        .arg(used.join(QCoreApplication::translate("BuiltInIds", " and ")));
}

QString TakeNoticeOnce(const QString &notice)
{
    static std::atomic_bool told{false};
    if (notice.isEmpty() || told.exchange(true))
        return {};
    return notice;
}

} // namespace vellumar
