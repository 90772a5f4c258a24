// The notice about the program's built-in affiliate ids: given when a wanted product
// block would carry one (an empty editor box and the setting at its default, with the
// specified way of the source), never for the current ways, and once per process.
#include "compose/BuiltInIds.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

using namespace vellumar;

TEST(BuiltInIds, TheNoticeNamesEachBuiltInIdAPublishWouldUse)
{
    Settings own;
    own.amazonAssociateTag = QStringLiteral("mine-22");
    own.rakutenAffiliateId = QStringLiteral("mine.1");
    Settings creators;
    creators.amazonCredentialId = QStringLiteral("cred"); // the Creators API
    Settings ichiba;
    ichiba.rakutenAccessKey = QStringLiteral("key"); // the Ichiba item search
    const Settings builtIn;
    const struct {
        const char *what;
        bool amazon;
        QString typedTag;
        bool rakuten;
        QString typedId;
        Settings settings;
        bool amazonNamed, rakutenNamed;
    } cases[] = {
        {"nothing wanted", false, {}, false, {}, builtIn, false, false},
        {"both wanted, boxes empty", true, {}, true, {}, builtIn, true, true},
        {"amazon box typed", true, QStringLiteral("typed-22"), true, {}, builtIn, false, true},
        {"rakuten box typed", true, {}, true, QStringLiteral("typed"), builtIn, true, false},
        {"own ids in the settings", true, {}, true, {}, own, false, false},
        {"the Creators API", true, {}, false, {}, creators, false, false},
        {"the Ichiba item search", false, {}, true, {}, ichiba, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString notice = BuiltInIdNotice(c.amazon, c.typedTag, c.rakuten, c.typedId, c.settings);
        EXPECT_EQ(notice.contains(builtIn.amazonAssociateTag), c.amazonNamed) << notice.toStdString();
        EXPECT_EQ(notice.contains(builtIn.rakutenAffiliateId), c.rakutenNamed) << notice.toStdString();
        EXPECT_EQ(notice.isEmpty(), !c.amazonNamed && !c.rakutenNamed);
        if (!notice.isEmpty()) {
            EXPECT_TRUE(notice.contains(QStringLiteral("環境設定"))) << "points to the window";
        }
    }
}

TEST(BuiltInIds, TheNoticeIsGivenOncePerProcess)
{
    EXPECT_EQ(TakeNoticeOnce(QString()), QString()) << "no notice uses up nothing";
    EXPECT_EQ(TakeNoticeOnce(QStringLiteral("first")), QStringLiteral("first"));
    EXPECT_EQ(TakeNoticeOnce(QStringLiteral("second")), QString());
}
