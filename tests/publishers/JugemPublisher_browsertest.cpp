// PublishJugem end to end against a JUGEM-like site in real headless Chromium.
#include "fakes/ErrorOf.h"
#include "fakes/JugemSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/JugemPublisher.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const std::string kOptions =
    "<option label=\"XNews\" value=\"11\">XNews</option>\n"
    "<option label=\"Tokyo News\" value=\"13\">Tokyo News</option>\n"
    "<option label=\"News\" value=\"12\">News</option>\n"
    "<option label=\"diary\" value=\"40\">diary</option>\n"
    "<option label=\"Diary\" value=\"31\">Diary (5)</option>\n"
    "<option label=\"A&amp;B\" value=\"50\">A&amp;B</option>";

class JugemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        site = new JugemSite;
    }
    static void TearDownTestSuite() { delete site; }
    void SetUp() override
    {
        site->clearRequests();
        site->setCategoryOptions(kOptions);
        site->setEntryForm(true);
    }

    PostRequest request(const QString &category) const
    {
        return PostRequest{QStringLiteral("taro"), QStringLiteral("s3cret&pw"), QStringLiteral("blog"),
                           site->loginUrl(), category, QStringLiteral("日本語 title"),
                           QStringLiteral("<![CDATA[本文 & more<br>second line]]>")};
    }

    static inline JugemSite *site = nullptr;
    TempFolder folder;
    Environment env{testSettings(folder.path())};
};

TEST_F(JugemTest, LogsInPostsTheArticleAndLogsOut)
{
    PostRequest r = request(QStringLiteral("News"));
    PublishJugem(r, env);

    // The login location carries a query; the entry and logout addresses are that
    // location with the suffix appended as it is.
    std::vector<std::string> order;
    for (const RecordedRequest &rec : site->requests())
        if (rec.path != "/favicon.ico") // the browser's own
            order.push_back(rec.method + " " + rec.target);
    const std::string location = JugemSite::kLoginLocation;
    const std::vector<std::string> expected{"GET /login",
                                            "POST /dologin",
                                            "GET " + location,
                                            "GET " + location + "?mode=entry",
                                            "POST /admin/entry",
                                            "GET " + location + "?mode=logout"};
    EXPECT_EQ(order, expected);

    const auto login = site->requestsFor("/dologin");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].field("account_name"), "taro");
    EXPECT_EQ(login[0].field("password"), "s3cret&pw");
    const auto posts = site->requestsFor("/admin/entry");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].field("category_id"), "12");
    EXPECT_EQ(posts[0].field("title"), "日本語 title");
    EXPECT_EQ(posts[0].field("description"), "<![CDATA[本文 & more<br>second line]]>");

    // The dump: the entry page's body as the browser serialises it (white space between
    // elements as one blank, line breaks in text as CR LF), then CR LF.
    const QString expectedDump = QStringLiteral(
        " <H1>New entry</H1> <FORM name=form1 action=/admin/entry method=post> <P>Category\r\n"
        "<SELECT name=category_id id=category_id> <OPTION value=0 selected>(none)</OPTION> "
        "<OPTION label=XNews value=11>XNews</OPTION> <OPTION label=\"Tokyo News\" value=13>Tokyo News</OPTION> "
        "<OPTION label=News value=12>News</OPTION> <OPTION label=diary value=40>diary</OPTION> "
        "<OPTION label=Diary value=31>Diary (5)</OPTION> <OPTION label=A&amp;B value=50>A&amp;B</OPTION> </SELECT></P> "
        "<P><INPUT type=text name=title size=40></P> <P><TEXTAREA name=description rows=10></TEXTAREA></P> "
        "<P><INPUT type=submit name=submit value=Post></P> </FORM> \r\n");
    EXPECT_EQ(QString::fromUtf8(folder.read(QStringLiteral("bbb.txt"))), expectedDump);
}

struct CategoryCase {
    const char *name;
    const char *category;
    const char *posted; // category_id received
};

TEST_F(JugemTest, ChoosesTheCategoryWhoseNameMatchesWhole)
{
    const CategoryCase cases[] = {
        {"beside XNews and Tokyo News", "News", "12"},
        {"a name with a blank (quoted label)", "Tokyo News", "13"},
        {"a name that ends another", "XNews", "11"},
        {"lower case, as typed", "diary", "40"},
        {"an ampersand, escaped as the browser writes it", "A&B", "50"},
        {"second attempt: the option's label", "Diary", "31"},
        {"a category the page lacks keeps the page's choice", "Sports", "0"},
    };
    for (const CategoryCase &c : cases) {
        site->clearRequests();
        PostRequest r = request(QString::fromUtf8(c.category));
        PublishJugem(r, env);
        const auto posts = site->requestsFor("/admin/entry");
        ASSERT_EQ(posts.size(), 1u) << c.name;
        EXPECT_EQ(posts[0].field("category_id"), c.posted) << c.name;
        EXPECT_EQ(site->count("/admin/"), 3) << c.name; // after login, entry, logout
    }
}

TEST_F(JugemTest, APageWithoutTheArticleFormStopsWithAClearError)
{
    site->setEntryForm(false);
    PostRequest r = request(QStringLiteral("News"));
    // Browser profiles go below a folder of this test's own, so that browsers of tests
    // running in parallel do not count.
    QTemporaryDir ownTemp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", ownTemp.path().toLocal8Bit());
    const BrowserError e = errorOf<BrowserError>([&] { PublishJugem(r, env); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("\"form1\""))) << e.message().toStdString();
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    EXPECT_EQ(site->count("/admin/entry"), 0);
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), ownTemp.path() + QStringLiteral("/vellumar-browser-")});
    pgrep.waitForFinished();
    EXPECT_TRUE(pgrep.readAllStandardOutput().trimmed().isEmpty()) << "a browser was left running";
}

TEST(JugemCategoryValue, LineByLineLastMatchWins)
{
    const QStringList lines{QStringLiteral("<OPTION label=News value=1>News</OPTION>"),
                            QStringLiteral("<OPTION value=2>News</OPTION>"),
                            QStringLiteral("<OPTION label=News value=3 selected>News</OPTION>"),
                            QStringLiteral("<OPTION label=News value=9>NEWS</OPTION>")};
    EXPECT_EQ(FindJugemCategoryValue(lines, QStringLiteral("News")), QStringLiteral("3"));
    EXPECT_EQ(FindJugemCategoryValue(lines.mid(1, 1), QStringLiteral("News")), std::nullopt);
    EXPECT_EQ(FindJugemCategoryValue(lines, QStringLiteral("NEWS")), std::nullopt); // label is News
}

} // namespace
