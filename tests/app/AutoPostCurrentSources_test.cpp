// `vellumar autopost` with today's content services configured in its settings file, run
// as the built program: the step lines name source and way, --dry-run shows the blocks,
// and no secret reaches stdout, stderr or a working file.
#include "fakes/CurrentSourceServices.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/ProgramRun.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vellumar::test;

namespace {

TEST(AutoPostCurrentSources, DryRunShowsTheBlocksAndTheStepsNameTheWay)
{
    FakeXmlRpcServer blog;
    blog.answerAsWordPress();
    FakeRakutenIchiba rakuten;
    FakeAmazonCreators amazon;
    rakuten.items = {{"Tea", "https://item.test/tea", "https://aff.test/tea", "Tea Shop", "https://shop.test/tea", std::nullopt,
                      "https://img.test/tea.jpg", 1200}};
    amazon.items = {{"https://www.amazon.co.jp/dp/B01", "Pot", "https://img.test/pot.jpg", "￥2,000"}};

    ProgramSandbox sandbox;
    sandbox.set(QStringLiteral("services/rakuten_ichiba_endpoint"), rakuten.url(QString::fromLatin1(FakeRakutenIchiba::kPath)));
    sandbox.set(QStringLiteral("ids/rakuten_application_id"), QString::fromStdString(rakuten.applicationId));
    sandbox.set(QStringLiteral("ids/rakuten_access_key"), QString::fromStdString(rakuten.accessKey));
    sandbox.set(QStringLiteral("ids/rakuten_app_url"), QString::fromStdString(rakuten.appUrl));
    sandbox.set(QStringLiteral("services/amazon_token_endpoint"), amazon.url(QStringLiteral("/token")));
    sandbox.set(QStringLiteral("services/amazon_creators_endpoint"), amazon.url());
    sandbox.set(QStringLiteral("ids/amazon_credential_id"), QString::fromStdString(amazon.credentialId));
    sandbox.set(QStringLiteral("ids/amazon_credential_secret"), QString::fromStdString(amazon.secret));
    sandbox.set(QStringLiteral("ids/amazon_associate_tag"), QString::fromStdString(amazon.partnerTag));
    sandbox.set(QStringLiteral("autopost/amazon"), true);
    sandbox.set(QStringLiteral("autopost/rakuten"), true);
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"),
                             QStringLiteral("taro,pw,%1,blog,Title,News,body,お茶,3\r\n").arg(blog.url()).toUtf8());

    const ProgramResult r = sandbox.run({QStringLiteral("autopost"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Searching Rakuten (item search API)"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Searching Amazon (Creators API)"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("<a href=\"https://aff.test/tea\"><img src=\"https://img.test/tea.jpg\"></a>"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("<p>価格：1200円</p>"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("https://www.amazon.co.jp/dp/B01"))) << r.out.toStdString();
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 0);
    EXPECT_EQ(amazon.tokensIssued(), 1);

    for (const std::string &secret : {rakuten.accessKey, amazon.secret, amazon.lastToken()}) {
        const QString s = QString::fromStdString(secret);
        EXPECT_FALSE(r.out.contains(s) || r.err.contains(s)) << secret;
        for (const QString &name : QDir(sandbox.workingFolder()).entryList(QDir::Files))
            EXPECT_FALSE(sandbox.readWorkingFile(name).contains(QByteArray::fromStdString(secret))) << name.toStdString();
    }
}

} // namespace
