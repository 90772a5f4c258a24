// The browser publishers in real headless Chromium against the fake admin sites, on what
// they may trust: only web addresses are opened, a login password goes over plain http
// only to this computer unless network/allow_plain_http_login is set, Seesaa goes on when
// the typed address does not load, a log-out page that does not load after the save still
// ends in "投稿が完了しました！" with a note, and the browser's profile is named after its
// process with the crash reports inside it.
#include "app/ServiceWiring.h"
#include "fakes/DtiSite.h"
#include "fakes/ErrorOf.h"
#include "fakes/Fc2Site.h"
#include "fakes/JugemSite.h"
#include "fakes/LoopbackServer.h"
#include "fakes/RecordingProgress.h"
#include "fakes/SeesaaSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "compose/ComposeAndPublish.h"
#include "model/EditorFields.h"
#include "model/PostRequest.h"
#include "platform/browser/Browser.h"
#include "platform/browser/PageSession.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/DtiBlogPublisher.h"
#include "publishers/Fc2Publisher.h"
#include "publishers/JugemPublisher.h"
#include "publishers/SeesaaPublisher.h"

#include <QFile>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QString kPassword = QStringLiteral("pw-Secret-42");
// A host name that is not this computer's to the program, which Chromium is told to find
// on loopback (where the fake sites are).
const QString kNamedHost = QStringLiteral("blog.example");

std::vector<FakeBlog> seesaaBlogs() { return {{"Cats", "102", {{"News", "13", true}}}}; }

QString hostAndPort(const QString &address) { return QUrl(address).authority(); }

// One fake admin site, the address typed for it (which the composer's dispatch sends to
// its publisher, with the settings point sets), and its publisher.
struct Service {
    const char *name;
    std::function<std::unique_ptr<FakeSite>()> makeSite;
    std::function<QString(const FakeSite &)> endpoint;
    std::function<void(const FakeSite &, Settings &)> point;
    std::function<QString(PostRequest &, const Environment &)> publish;
    std::function<bool(const FakeSite &)> saved;
    std::string pageAfterSave; // its answer is the last one before the site goes down
    bool logsOutByAddress;     // the log-out is a page of its own (not a command in the page)
};

const Service kServices[] = {
    {"JUGEM", [] { return std::unique_ptr<FakeSite>(new JugemSite); },
     // The match key "jugem" in a fragment, which never reaches the site.
     [](const FakeSite &s) { return static_cast<const JugemSite &>(s).loginUrl() + QStringLiteral("#jugem"); },
     [](const FakeSite &, Settings &) {}, PublishJugem,
     [](const FakeSite &s) {
         const auto posts = s.requestsFor("/admin/entry");
         return !posts.empty() && posts.back().field("title") == "Title";
     },
     "/admin/entry", true},
    {"FC2", [] { return std::unique_ptr<FakeSite>(new Fc2Site(blogCategories())); },
     [](const FakeSite &s) { return static_cast<const Fc2Site &>(s).loginUrl(); },
     [](const FakeSite &s, Settings &settings) { settings.fc2Domain = hostAndPort(static_cast<const Fc2Site &>(s).loginUrl()); },
     PublishFc2, [](const FakeSite &s) { return s.log().contains(QStringLiteral("save")); }, "/entry_saved.php", true},
    {"DTI blog", [] { return std::unique_ptr<FakeSite>(new DtiSite(blogCategories())); },
     [](const FakeSite &s) { return static_cast<const DtiSite &>(s).loginUrl(); },
     [](const FakeSite &s, Settings &settings) { settings.dtiDomain = hostAndPort(static_cast<const DtiSite &>(s).loginUrl()); },
     PublishDtiBlog, [](const FakeSite &s) { return s.log().contains(QStringLiteral("save")); }, "", false},
    {"Seesaa", [] { return std::unique_ptr<FakeSite>(new SeesaaSite(seesaaBlogs())); },
     [](const FakeSite &s) { return static_cast<const SeesaaSite &>(s).endpointUrl() + QStringLiteral("#seesaa"); },
     [](const FakeSite &s, Settings &settings) { static_cast<const SeesaaSite &>(s).pointAt(settings); },
     PublishSeesaa, [](const FakeSite &s) { return !static_cast<const SeesaaSite &>(s).article().isEmpty(); },
     "/pages/my/blog/article/regist/post", true},
};

class Trust : public ::testing::Test {
protected:
    Environment environmentFor(const Service &service, const FakeSite &site) const
    {
        Environment env(testSettings(folder.path()));
        service.point(site, env.settings);
        return env;
    }
    static PostRequest request(const QString &endpoint)
    {
        return {QStringLiteral("user"), kPassword, QStringLiteral("Cats"), endpoint, QStringLiteral("News"),
                QStringLiteral("Title"), QStringLiteral("<![CDATA[body]]>")};
    }
    // Whether any request the site received carried the password.
    static bool passwordSent(const FakeSite &site)
    {
        for (const RecordedRequest &r : site.requests())
            if (QString::fromStdString(r.body + r.target).contains(kPassword)
                || QString::fromStdString(r.body).contains(QString::fromLatin1(QUrl::toPercentEncoding(kPassword))))
                return true;
        return false;
    }

    TempFolder folder;
};

// "http://127.0.0.1:PORT/..." reached by another name.
QString onNamedHost(const QString &url)
{
    QString named = url;
    named.replace(QStringLiteral("127.0.0.1"), kNamedHost);
    return named;
}

TEST_F(Trust, OnlyAWebAddressIsOpenedAndNoBrowserStartsForAnother)
{
    const QStringList refused{QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                              QStringLiteral("data:text/html,<form name=login_form></form>"),
                              QStringLiteral("chrome://settings/passwords"), QStringLiteral("blog.example/login")};
    for (const Service &service : kServices) {
        for (const QString &url : refused) {
            SCOPED_TRACE(std::string(service.name) + ": " + url.toStdString());
            Environment env(testSettings(folder.path()));
            RecordingProgress progress;
            env.progress = &progress;
            PostRequest r = request(url);
            try {
                service.publish(r, env);
                ADD_FAILURE() << "published";
            } catch (const InputError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ"))) << e.message().toStdString();
                EXPECT_TRUE(e.headline().contains(QLatin1String(service.name))) << e.headline().toStdString();
            } catch (const Error &e) {
                ADD_FAILURE() << "not an InputError: " << e.text().toStdString();
            }
            EXPECT_TRUE(progress.steps.isEmpty()) << "the browser was started: " << progress.steps.join(", ").toStdString();
        }
    }
}

TEST_F(Trust, APasswordGoesOverPlainHttpToAnotherComputerOnlyWhenTheSettingAllowsIt)
{
    for (const Service &service : kServices) {
        for (const bool allowed : {false, true}) {
            SCOPED_TRACE(std::string(service.name) + (allowed ? ": allowed" : ": not allowed"));
            const std::unique_ptr<FakeSite> site = service.makeSite();
            Environment env = environmentFor(service, *site);
            env.settings.hostResolverRules = QStringLiteral("MAP %1 127.0.0.1, ").arg(kNamedHost) + env.settings.hostResolverRules;
            env.settings.allowPlainHttpLogin = allowed;
            // The login page on a host that is not this computer's by its name (Seesaa's is on
            // its account service).
            QString endpoint = service.endpoint(*site);
            if (QLatin1String(service.name) == QLatin1String("Seesaa"))
                env.settings.seesaaAccount = onNamedHost(env.settings.seesaaAccount);
            else
                endpoint = onNamedHost(endpoint);
            PostRequest r = request(endpoint);
            try {
                service.publish(r, env);
                EXPECT_TRUE(allowed) << "the password went over plain http";
                EXPECT_TRUE(service.saved(*site));
            } catch (const InputError &e) {
                EXPECT_FALSE(allowed) << e.text().toStdString();
                EXPECT_TRUE(e.message().contains(QLatin1String("network/allow_plain_http_login"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(kNamedHost)) << e.message().toStdString();
            } catch (const Error &e) {
                ADD_FAILURE() << e.text().toStdString();
            }
            EXPECT_EQ(passwordSent(*site), allowed) << listed(site->requests());
        }
    }
}

TEST_F(Trust, ALoginFormThatSendsToAnotherComputerOverPlainHttpIsRefused)
{
    PageSite site;
    const QString action = onNamedHost(site.url("/dologin"));
    site.setPage("/login", Page(QStringLiteral("login"),
                                QStringLiteral("<form name=\"login_form\" action=\"%1\" method=\"post\">"
                                               "<input name=\"account_name\"><input type=\"password\" name=\"password\">"
                                               "</form>")
                                    .arg(action)));
    Environment env(testSettings(folder.path()));
    PostRequest r = request(site.url("/login"));
    const InputError e = errorOf<InputError>([&] { PublishJugem(r, env); });
    EXPECT_TRUE(e.message().contains(kNamedHost)) << e.message().toStdString();
    EXPECT_EQ(site.count("/dologin"), 0);
    EXPECT_FALSE(passwordSent(site));
}

TEST_F(Trust, SeesaaGoesOnToItsLoginPageWhenTheTypedAddressDoesNotLoad)
{
    SeesaaSite site(seesaaBlogs());
    DeadAddress dead;
    Environment env(testSettings(folder.path()));
    site.pointAt(env.settings);
    PostRequest r = request(dead.url(QStringLiteral("/blog/")));
    EXPECT_NO_THROW(PublishSeesaa(r, env));
    EXPECT_EQ(site.article().value("article__subject"), QStringLiteral("Title"));
    EXPECT_TRUE(site.log().filter(QStringLiteral("logout")).size() == 1) << site.log().join(" | ").toStdString();
}

TEST_F(Trust, ALogOutPageThatDoesNotLoadAfterTheSaveIsANoteNotAFailure)
{
    DeadAddress dead;
    for (const Service &service : kServices) {
        if (!service.logsOutByAddress)
            continue;
        SCOPED_TRACE(service.name);
        const std::unique_ptr<FakeSite> site = service.makeSite();
        site->goDownAfter(service.pageAfterSave, dead.url());
        Environment env = environmentFor(service, *site);

        // Through the composer, as the editor publishes.
        InMemoryEditorFields fields;
        fields.setText(Field::Id, QStringLiteral("user"));
        fields.setText(Field::Pass, kPassword);
        fields.setText(Field::Bname, QStringLiteral("Cats"));
        fields.setText(Field::Url, service.endpoint(*site));
        fields.setText(Field::Title, QStringLiteral("Title"));
        fields.setText(Field::Combo1, QStringLiteral("News"));
        fields.setText(Field::Text9, QStringLiteral("1"));
        QStringList shown;
        const ComposerServices services =
            makeComposerServices(env, fields, [&shown](const QString &message) { shown << message; });
        try {
            ComposeAndPublish(fields, env, services);
        } catch (const Error &e) {
            ADD_FAILURE() << e.text().toStdString();
        }
        EXPECT_TRUE(service.saved(*site));
        ASSERT_EQ(shown.size(), 1);
        const QStringList lines = shown.first().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QStringLiteral("投稿が完了しました！"));
        EXPECT_TRUE(shown.first().contains(QLatin1String("log-out page"))) << shown.first().toStdString();
        EXPECT_TRUE(shown.first().contains(QLatin1String(service.name))) << shown.first().toStdString();
    }
}

TEST_F(Trust, TheProfileIsNamedAfterItsProcessAndKeepsTheCrashReports)
{
    TempFolder tmp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    {
        Browser browser(testSettings(folder.path()), Browser::Visibility::Hidden);
        const QString profile = browser.session().profileFolder();
        EXPECT_TRUE(profile.startsWith(tmp.path() + QStringLiteral("/vellumar-browser-%1-").arg(::getpid())))
            << profile.toStdString();
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(browser.session().browserPid()));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        const QByteArray crashDumps = "--crash-dumps-dir=" + QFile::encodeName(profile) + '/';
        EXPECT_TRUE(std::any_of(arguments.begin(), arguments.end(),
                                [&](const QByteArray &a) { return a.startsWith(crashDumps); }))
            << cmdline.fileName().toStdString();
    }
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

} // namespace
