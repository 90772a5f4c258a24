// The fault table of the XML-RPC publisher and the category list: a blog that is down, too
// slow, answers HTTP 500, a body that is not XML, an XML-RPC fault, a 10 MB answer or an
// empty one; each ends in a NetworkError or PublishError with a readable message (the
// blog's fault string where it sent one), no hang and no file descriptor left open.
#include "compose/SavedFieldSets.h"
#include "model/EditorFields.h"
#include "model/PostRequest.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/FaultServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "publishers/getcategosub.h"
#include "publishers/rpcMT.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

enum class Kind { Network, Publish };

struct Row {
    const char *fault;
    const char *path; // nullptr: the dead address
    Kind kind;
    const char *message; // part of the message
    bool emptyList;      // the category list's result: no error, an empty "\catelist.txt"
    // Only the time-out row runs with a short time-out: the others must not meet theirs,
    // however busy the machine.
    int timeoutSeconds = 60;
};

const Row kRows[] = {
    {"server down", nullptr, Kind::Network, "127.0.0.1", false},
    {"time-out", "/slow", Kind::Network, "127.0.0.1", false, 1},
    {"HTTP 500", "/500", Kind::Network, "500", false},
    {"body not XML", "/notxml", Kind::Publish, "", true},
    {"XML-RPC fault", "/fault", Kind::Publish, "Incorrect username or password.", false},
    {"10 MB answer", "/big", Kind::Publish, "", true},
    {"empty answer", "/empty", Kind::Publish, "", true},
};

// Runs work and checks that it ends in the row's error with a readable message.
void expectFault(const Row &row, const std::function<void()> &work, const char *what)
{
    SCOPED_TRACE(what);
    try {
        work();
        ADD_FAILURE() << "no error";
    } catch (const NetworkError &e) {
        // An HTTP error status is a failed step to the publisher, a failed request to the list.
        EXPECT_TRUE(row.kind == Kind::Network || QLatin1String(row.path) == QLatin1String("/500")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
    } catch (const PublishError &e) {
        EXPECT_TRUE(row.kind == Kind::Publish || QLatin1String(row.path) == QLatin1String("/500")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
        EXPECT_GT(e.message().size(), 20) << e.message().toStdString();
    }
}

} // namespace

TEST(WordPressFaults, EveryRowEndsInAClearError)
{
    FaultServer faults;
    DeadAddress dead;
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    int baseline = -1;
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.fault);
        env.settings.networkTimeoutSeconds = row.timeoutSeconds;
        const QString url = row.path ? faults.url(QString::fromLatin1(row.path)) : dead.url(QStringLiteral("/xmlrpc.php"));
        QElapsedTimer clock;
        clock.start();
        expectFault(row, [&] {
            PostRequest request{QStringLiteral("admin"), QStringLiteral("secret"), QStringLiteral("blog"), url,
                                QStringLiteral("News"), QStringLiteral("Title"), QStringLiteral("<![CDATA[body]]>")};
            PublishWordPress(request, env);
        }, "publish");
        auto list = [&] {
            const PostRequest request{QStringLiteral("admin"), QStringLiteral("secret"), QStringLiteral("blog"), url,
                                      QStringLiteral("News"), QStringLiteral("Title"), QStringLiteral("body")};
            FetchCategoryList(request, env);
        };
        if (row.emptyList) { // an answer without categories is an empty list
            folder.write(QStringLiteral("catelist.txt"), "Old\r\n");
            EXPECT_NO_THROW(list());
            EXPECT_TRUE(folder.read(QStringLiteral("catelist.txt")).isEmpty());
        } else {
            expectFault(row, list, "category list");
        }
        EXPECT_LT(clock.elapsed(), (2 * row.timeoutSeconds + 30) * 1000); // two commands: never a hang
        // The dump never holds the password, whatever went wrong.
        EXPECT_FALSE(folder.read(QStringLiteral("xxx.txt")).contains("secret"));
        if (baseline < 0)
            baseline = settledOpenFileCount(openFileCount()); // after the first row's one-time set-up
        EXPECT_LE(settledOpenFileCount(baseline), baseline) << "a file descriptor was left open";
    }
}

namespace {

// How the login reaches the request in a row of the credentials table.
enum class Login { Typed, SealedInTheBox, SavedUnderAnotherKey };

struct CredentialsRow {
    const char *fault;
    int redirect;         // status of the blog's redirect to the other host; 0: no redirect
    Login login;
    const char *message;  // part of the error; nullptr: the publish goes through to the blog
};

const CredentialsRow kCredentialsRows[] = {
    {"307 to another host", 307, Login::Typed, "redirected it to"},
    {"302 to another host", 302, Login::Typed, "redirected it to"},
    {"a sealed password in the box", 0, Login::SealedInTheBox, "PassWord"},
    {"a saved password under another key", 0, Login::SavedUnderAnotherKey, nullptr},
};

} // namespace

// The login never goes where it does not belong: a redirect to another host (the
// recording server on a second loopback port) gets nothing, and no request ever holds a
// sealed password.
TEST(WordPressFaults, TheLoginNeverLeavesTheBlog)
{
    TempFolder folder;
    TempFolder config;
    Environment env(testSettings(folder.path()));
    env.settings.networkTimeoutSeconds = 5;
    const QString password = QStringLiteral("secret-pw");
    const PasswordProtection savedWith(config.file("saved/password.key"));
    const PasswordProtection current(config.file("current/password.key"));
    current.protect("makes the current key");

    for (const CredentialsRow &row : kCredentialsRows) {
        SCOPED_TRACE(row.fault);
        FakeHttpServer blog;
        FakeHttpServer other;
        FakeResponse answer;
        answer.body = FakeXmlRpcServer::valueResponse(QStringLiteral("<string>12</string>")).toStdString();
        other.route("/xmlrpc.php", answer);
        if (row.redirect) {
            FakeResponse moved;
            moved.status = row.redirect;
            moved.headers.emplace("Location", other.url("/xmlrpc.php").toStdString());
            blog.route("/xmlrpc.php", moved);
        } else {
            blog.route("/xmlrpc.php", [](const RecordedRequest &r) {
                FakeResponse a;
                const bool list = r.body.find("mt.getCategoryList") != std::string::npos;
                a.body = (list ? FakeXmlRpcServer::categoryList({{"3", "News"}})
                               : FakeXmlRpcServer::valueResponse(QStringLiteral("<string>12</string>")))
                             .toStdString();
                return a;
            });
        }

        InMemoryEditorFields fields;
        fields.setText(Field::Pass, password);
        if (row.login == Login::SealedInTheBox)
            fields.setText(Field::Pass, savedWith.protect(password));
        if (row.login == Login::SavedUnderAnotherKey) {
            folder.write(QStringLiteral("wp.csv"), QStringLiteral("admin,%1,u,b,t,c,n,k,1\r\n")
                                                       .arg(savedWith.protect(password)).toUtf8());
            EXPECT_THROW(LoadSavedFieldSets(fields, env, current), FileError);
            EXPECT_EQ(fields.text(Field::Pass), "");
        }
        const QString url = blog.url("/xmlrpc.php");
        auto requestFor = [&](const QString &body) {
            return PostRequest{QStringLiteral("admin"), fields.text(Field::Pass), QStringLiteral("blog"), url,
                               QStringLiteral("News"), QStringLiteral("Title"), body};
        };
        auto expectOutcome = [&](const std::function<void()> &work, const char *what) {
            SCOPED_TRACE(what);
            try {
                work();
                EXPECT_EQ(row.message, nullptr) << "no error";
            } catch (const Error &e) {
                ASSERT_NE(row.message, nullptr) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(password)) << e.message().toStdString();
            }
        };
        expectOutcome([&] {
            PublishWordPress(requestFor(QStringLiteral("<![CDATA[body]]>")), env);
        }, "publish");
        expectOutcome([&] { FetchCategoryList(requestFor(QStringLiteral("body")), env); }, "category list");

        EXPECT_TRUE(other.requests().empty()) << "a request reached the other host: " << listed(other.requests());
        for (const RecordedRequest &r : blog.requests())
            EXPECT_EQ(r.body.find(PasswordProtection::prefix().toStdString()), std::string::npos)
                << "a sealed password was sent";
        if (row.login == Login::SealedInTheBox) {
            EXPECT_TRUE(blog.requests().empty());
        }
        if (row.login == Login::SavedUnderAnotherKey) {
            EXPECT_EQ(blog.requests().size(), 4u + 1u); // the publish's four calls and the list
        }
    }
}
