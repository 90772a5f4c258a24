// What a failed browser publish tells the user, in real headless Chromium against the fake
// admin sites and the program's Japanese catalogue: the headline names the service, the
// next line the page step, then the browser's finding, the likely cause (the address is
// not the login page, the login was refused, the service's page has changed) with its
// remedy, and the browser's own text on the last "詳細:" line.
#include "fakes/FaultServer.h"
#include "fakes/Fc2Site.h"
#include "fakes/FakeSite.h"
#include "fakes/JapaneseMessages.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/Fc2Publisher.h"
#include "publishers/JugemPublisher.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const char kJugemLoginPage[] =
    "<html><head><title>JUGEM login</title></head><body>"
    "<form name=\"login_form\" action=\"/dologin\" method=\"post\">"
    "<input type=\"text\" name=\"account_name\"><input type=\"password\" name=\"password\">"
    "<input type=\"submit\" value=\"login\"></form></body></html>";

struct Outcome {
    QString headline;
    QStringList lines;
};

Outcome failureOf(const std::function<void(PostRequest &, const Environment &)> &publish, const QString &url,
                  const Environment &env)
{
    PostRequest request{QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("blog"), url,
                        QStringLiteral("News"), QStringLiteral("Title"), QStringLiteral("<![CDATA[body]]>")};
    try {
        publish(request, env);
    } catch (const BrowserError &e) {
        return {e.headline(), e.message().split(QLatin1Char('\n'))};
    }
    return {QStringLiteral("(no BrowserError)"), {}};
}

const QString kFc2Headline = QStringLiteral("FC2 への投稿に失敗しました。");
const QString kFc2NotLoginPage = QStringLiteral("「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスが FC2 の管理画面ログインページではない可能性があります。");
const QString kFc2EnterLoginPage =
    QStringLiteral("「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」に FC2 の管理画面ログインページのアドレスを入れてください。サービスの画面が変わった可能性もあります。");

} // namespace

class BrowserPublishMessages : public ::testing::Test {
protected:
    JapaneseMessages japanese;
    TempFolder folder;
    Environment env{testSettings(folder.path())};
};

TEST_F(BrowserPublishMessages, AnAddressThatIsNotTheLoginPage)
{
    ASSERT_TRUE(japanese.loaded());
    FaultServer faults;
    const Outcome o = failureOf(PublishFc2, faults.url(QStringLiteral("/noform")), env);
    EXPECT_EQ(o.headline, kFc2Headline);
    EXPECT_EQ(o.lines, (QStringList{QStringLiteral("「ログイン」の手順で止まりました。"),
                                    QStringLiteral("ページに、この手順で入力するフォームがありません。"), kFc2NotLoginPage,
                                    kFc2EnterLoginPage, QStringLiteral("詳細: フォーム \"login\"")}));
}

// The HTML name of the form JUGEM's login page lacks ("login_form") is a technical name:
// only on the last "詳細:" line, not in the headline or the lines the user acts on.
TEST_F(BrowserPublishMessages, TheMissingFormsNameIsOnlyOnTheDetailLine)
{
    ASSERT_TRUE(japanese.loaded());
    FaultServer faults;
    const Outcome o = failureOf(PublishJugem, faults.url(QStringLiteral("/noform")), env);
    EXPECT_EQ(o.headline, QStringLiteral("JUGEM への投稿に失敗しました。"));
    ASSERT_GE(o.lines.size(), 3) << o.lines.join('\n').toStdString();
    EXPECT_EQ(o.lines.value(1), QStringLiteral("ページに、この手順で入力するフォームがありません。"));
    EXPECT_EQ(o.lines.last(), QStringLiteral("詳細: フォーム \"login_form\""));
    EXPECT_FALSE(o.headline.contains(QLatin1String("login_form")));
    EXPECT_FALSE(o.lines.mid(0, o.lines.size() - 1).join('\n').contains(QLatin1String("login_form")))
        << o.lines.join('\n').toStdString();
}

TEST_F(BrowserPublishMessages, AServerThatIsDown)
{
    ASSERT_TRUE(japanese.loaded());
    DeadAddress dead;
    const QString url = dead.url(QStringLiteral("/login.php"));
    const Outcome o = failureOf(PublishFc2, url, env);
    EXPECT_EQ(o.headline, kFc2Headline);
    ASSERT_EQ(o.lines.size(), 5) << o.lines.join('\n').toStdString();
    EXPECT_EQ(o.lines.mid(0, 4),
              (QStringList{QStringLiteral("「ログイン」の手順で止まりました。"),
                           QStringLiteral("「%1」に接続できませんでした。サーバーが止まっているか、アドレスが違います。").arg(url),
                           kFc2NotLoginPage, kFc2EnterLoginPage}));
    EXPECT_TRUE(o.lines.last().startsWith(QStringLiteral("詳細: "))) << o.lines.last().toStdString();
    EXPECT_TRUE(o.lines.last().contains(QStringLiteral("ERR_CONNECTION_REFUSED"))) << o.lines.last().toStdString();
}

TEST_F(BrowserPublishMessages, AServicePageThatHasChanged)
{
    ASSERT_TRUE(japanese.loaded());
    Fc2Site site(blogCategories());
    site.omitElement(QStringLiteral("entry[title]"));
    const Outcome o = failureOf(PublishFc2, site.loginUrl(), env);
    EXPECT_EQ(o.headline, kFc2Headline);
    EXPECT_EQ(o.lines, (QStringList{QStringLiteral("「タイトルの入力」の手順で止まりました。"),
                                    QStringLiteral("ページのフォームに、この手順で入力する欄がありません。"),
                                    QStringLiteral("FC2 の画面が変わったため、この手順に必要な項目が見つからなくなった可能性があります。"),
                                    QStringLiteral("ブラウザーで FC2 に投稿できるか確かめてください。"),
                                    QStringLiteral("詳細: フォーム \"entry\" の入力欄 \"entry[title]\"")}));
    EXPECT_FALSE(site.log().contains(QStringLiteral("save"))) << "saved without a title";
}

TEST_F(BrowserPublishMessages, ALoginTheServiceRefused)
{
    ASSERT_TRUE(japanese.loaded());
    // The service answers the login's submit with its login page again.
    PageSite site;
    site.setPage("/login", kJugemLoginPage);
    site.setPage("/dologin", kJugemLoginPage);
    const Outcome o = failureOf(PublishJugem, site.url("/login"), env);
    EXPECT_EQ(o.headline, QStringLiteral("JUGEM への投稿に失敗しました。"));
    EXPECT_EQ(o.lines, (QStringList{QStringLiteral("「カテゴリーの選択」の手順で止まりました。"),
                                    QStringLiteral("ページに、この手順で使う入力欄やボタンがありません。"),
                                    QStringLiteral("JUGEM がログインを受け付けませんでした。ID とパスワードを送った後もログインページが表示されています。"),
                                    QStringLiteral("「ID」と「PassWord」の内容を確かめてください。"),
                                    QStringLiteral("詳細: 要素 \"category_id\"")}));
}

TEST_F(BrowserPublishMessages, EnglishWhenTheLanguageIsEnglish)
{
    installTranslations(QStringLiteral("en"));
    FaultServer faults;
    const Outcome o = failureOf(PublishFc2, faults.url(QStringLiteral("/noform")), env);
    EXPECT_EQ(o.headline, QStringLiteral("Publishing to FC2 failed."));
    EXPECT_EQ(o.lines.value(0), QStringLiteral("It stopped at the step \"logging in\"."));
    EXPECT_EQ(o.lines.value(2), QStringLiteral("The address in \"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\" is probably not FC2's admin login page."));
}
