#pragma once
// The program's built-in affiliate ids (the defaults of ids/amazon_associate_tag and
// ids/rakuten_affiliate_id) earn the user nothing: a publish or an auto-posting run that
// would use one says so, once per process, and points to the preferences window. The
// current ways of the sources (Creators API, Ichiba item search) never use them.
#include <QString>

namespace vellumar {

struct Settings;

// The notice for a publish whose product blocks are wanted as given, with the ids typed
// into the editor's boxes (empty: the settings' id is used); empty when no built-in id
// would be used. Auto-posting passes empty boxes: it always uses the settings' ids.
QString BuiltInIdNotice(bool amazonWanted, const QString &typedAmazonTag, bool rakutenWanted,
                        const QString &typedRakutenId, const Settings &settings);

// The notice the first time this process has one to give, empty after that and when
// notice is empty.
QString TakeNoticeOnce(const QString &notice);

} // namespace vellumar
