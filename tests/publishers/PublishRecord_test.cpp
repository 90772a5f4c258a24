// The WordPress publishers write their record of the exchange ("xxx.txt") once the blog may
// have acted. A record that cannot be written (here: a folder stands at its name) must not
// turn a post that was made into a failure - auto-posting would post it again - nor hide
// why a publish failed.
#include "fakes/FakeWordPressRest.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/WordPressRest.h"
#include "publishers/rpcMT.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QString kAppPassword = QStringLiteral("abcd EFGH 1234 ijkl MNOP 5678");

struct XmlRpcBlog {
    FakeXmlRpcServer server{QStringLiteral("alice"), QStringLiteral("s3cret")};
    explicit XmlRpcBlog(bool publishRefused)
    {
        server.setReply(QStringLiteral("metaWeblog.newPost"), {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<string>12</string>"))});
        server.setReply(QStringLiteral("mt.getCategoryList"),
                        {200, FakeXmlRpcServer::categoryList({{QStringLiteral("2"), QStringLiteral("News")}})});
        server.setReply(QStringLiteral("mt.setPostCategories"), {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<boolean>1</boolean>"))});
        server.setReply(QStringLiteral("mt.publishPost"),
                        publishRefused ? FakeXmlRpcServer::Reply{200, FakeXmlRpcServer::faultResponse(401, QStringLiteral("Sorry, you are not allowed to publish this post."))}
                                       : FakeXmlRpcServer::Reply{200, FakeXmlRpcServer::valueResponse(QStringLiteral("<int>12</int>"))});
    }
    QString publish(const Environment &env)
    {
        PostRequest r{QStringLiteral("alice"), QStringLiteral("s3cret"), QStringLiteral("blog"), server.url(),
                      QStringLiteral("News"), QStringLiteral("Hello"), QStringLiteral("<![CDATA[body]]>")};
        return PublishWordPress(r, env);
    }
    int posts() const
    {
        int n = 0;
        for (const RecordedXmlRpcCall &call : server.calls())
            n += call.method == QLatin1String("mt.publishPost");
        return n;
    }
};

struct RestBlog {
    FakeWordPressRest rest{QStringLiteral("alice"), kAppPassword};
    explicit RestBlog(bool publishRefused)
    {
        rest.addCategory(QStringLiteral("News"));
        rest.setCanPublish(!publishRefused);
    }
    QString publish(const Environment &env)
    {
        PostRequest r{QStringLiteral("alice"), kAppPassword, QStringLiteral("blog"), rest.url(), QStringLiteral("News"),
                      QStringLiteral("Hello"), QStringLiteral("<![CDATA[body]]>")};
        return PublishWordPressRest(r, env);
    }
    int posts() const { return int(rest.posts().size()); }
};

template <typename Blog>
void expectRecordFailureOnlyNoted(const char *name)
{
    SCOPED_TRACE(name);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "publish refused" : "published");
        TempFolder folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("xxx.txt"))); // the record cannot be made
        const Environment env(testSettings(folder.path()));
        Blog blog(refused);
        try {
            const QString notice = blog.publish(env);
            EXPECT_FALSE(refused) << "no error for a refused publish";
            EXPECT_EQ(blog.posts(), 1);
            EXPECT_TRUE(notice.contains(QLatin1String("xxx.txt"))) << notice.toStdString();
        } catch (const FileError &e) {
            ADD_FAILURE() << "the record's failure was thrown: " << e.message().toStdString();
        } catch (const Error &e) {
            // The blog's refusal stays the reason; the record's failure is a line of it.
            EXPECT_TRUE(refused) << e.text().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("not allowed"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("xxx.txt"))) << e.message().toStdString();
        }
    }
}

} // namespace

TEST(PublishRecord, ARecordThatCannotBeWrittenIsANoteNotAFailure)
{
    expectRecordFailureOnlyNoted<XmlRpcBlog>("XML-RPC");
    expectRecordFailureOnlyNoted<RestBlog>("REST");
}
