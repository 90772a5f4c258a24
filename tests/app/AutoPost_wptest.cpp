// `vellumar autopost` as a user runs it, against the real local WordPress (the CTest
// fixture "wordpress"): several rows published with their titles, categories and bodies,
// the journal with the blog's post ids, a second run that posts nothing, --again, and a
// dry run that posts nothing.
#include "fakes/ProgramRun.h"
#include "fakes/TestWordPress.h"
#include "publishers/rpcMT.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class AutoPostWordPress : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QMap<QString, QString> blog = testWordPress();
        url = blog.value("VELLUMAR_WP_URL");
        ASSERT_FALSE(url.isEmpty()) << "no test WordPress: the fixture wordpress_start did not run";
        admin = blog.value("VELLUMAR_WP_ADMIN_USER");
        adminPass = blog.value("VELLUMAR_WP_ADMIN_PASS");
        sandbox.set(QStringLiteral("network/timeout_s"), 60);
    }

    std::unique_ptr<pugi::xml_document> call(const QString &method, const QStringList &params) const
    {
        const QUrl u(url);
        httplib::Client client(u.host().toStdString(), u.port());
        client.set_read_timeout(60, 0);
        auto result = client.Post(u.path().toStdString(), xmlrpc::requestText(method, params).toStdString(), "text/xml");
        auto doc = std::make_unique<pugi::xml_document>();
        if (result)
            doc->load_string(result->body.c_str());
        return doc;
    }
    // Every post id of the blog.
    QStringList postIds() const
    {
        using namespace xmlrpc;
        auto doc = call(QStringLiteral("mt.getRecentPostTitles"), {stringValue(QString()), stringValue(admin),
                                                                   stringValue(adminPass), QStringLiteral("<int>100000</int>")});
        QStringList ids;
        for (const pugi::xpath_node &m : doc->select_nodes("//member[name='postid']/value"))
            ids << QString::fromUtf8(m.node().first_child().child_value());
        return ids;
    }
    // One member of a post as metaWeblog.getPost gives it (arrays joined with commas).
    QString postMember(const QString &id, const char *name) const
    {
        using namespace xmlrpc;
        auto doc = call(QStringLiteral("metaWeblog.getPost"), {stringValue(id), stringValue(admin), stringValue(adminPass)});
        const std::string path = std::string("//member[name='") + name + "']/value";
        const pugi::xpath_node value = doc->select_node(path.c_str());
        QStringList parts;
        for (const pugi::xpath_node &v : value.node().select_nodes(".//string"))
            parts << QString::fromUtf8(v.node().child_value());
        if (parts.isEmpty())
            parts << QString::fromUtf8(value.node().first_child().child_value());
        return parts.join(QLatin1Char(','));
    }
    QStringList newSince(const QStringList &before) const
    {
        QStringList ids = postIds();
        for (const QString &id : before)
            ids.removeAll(id);
        return ids;
    }
    QByteArray rows(const QStringList &titles) const
    {
        QByteArray out;
        for (const QString &title : titles)
            out += QStringLiteral("%1,%2,%3,Vellumar test blog,%4,News,First line of %4&vbcrlf&second line,,0\r\n")
                       .arg(admin, adminPass, url, title)
                       .toUtf8();
        return out;
    }
    QList<QJsonObject> journal() const
    {
        QList<QJsonObject> lines;
        for (const QByteArray &line : sandbox.readWorkingFile(QStringLiteral("autopost.jsonl")).split('\n'))
            if (!line.isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        return lines;
    }

    ProgramSandbox sandbox;
    QString url, admin, adminPass;
};

TEST_F(AutoPostWordPress, PublishesTheRowsOnceThenAgainOnRequestAndNothingInADryRun)
{
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QStringList titles{"Auto A " + stamp, "Auto B " + stamp, "Auto C " + stamp};
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(titles));

    const QStringList before = postIds();
    const ProgramResult first = sandbox.run({"autopost"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QLatin1String("published 3, skipped 0, failed 0"))) << first.err.toStdString();
    const QStringList made = newSince(before);
    ASSERT_EQ(made.size(), 3);

    // The journal names the blog's post ids, one per row, and holds no password.
    const QList<QJsonObject> lines = journal();
    ASSERT_EQ(lines.size(), 6);
    QStringList journalled;
    for (const QJsonObject &line : lines)
        if (line.value("result").toString() == QLatin1String("published"))
            journalled << line.value("post_id").toString();
    QStringList sortedMade = made, sortedJournalled = journalled;
    sortedMade.sort();
    sortedJournalled.sort();
    EXPECT_EQ(sortedJournalled, sortedMade);
    EXPECT_FALSE(sandbox.readWorkingFile(QStringLiteral("autopost.jsonl")).contains(adminPass.toUtf8()));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString id = journalled.value(i);
        EXPECT_EQ(postMember(id, "title"), titles[i]);
        EXPECT_EQ(postMember(id, "categories"), QStringLiteral("News"));
        EXPECT_TRUE(postMember(id, "description").contains(QStringLiteral("First line of %1<br>second line").arg(titles[i])))
            << postMember(id, "description").toStdString();
        EXPECT_EQ(postMember(id, "post_status"), QStringLiteral("publish"));
    }

    // A second run posts nothing.
    const QStringList afterFirst = postIds();
    const ProgramResult second = sandbox.run({"autopost"});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QLatin1String("published 0, skipped 3, failed 0"))) << second.err.toStdString();
    EXPECT_TRUE(newSince(afterFirst).isEmpty());

    // --again posts the chosen row once more.
    const ProgramResult again = sandbox.run({"autopost", "--again", "--rows", "2"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QStringList againMade = newSince(afterFirst);
    ASSERT_EQ(againMade.size(), 1);
    EXPECT_EQ(postMember(againMade[0], "title"), titles[1]);

    // A dry run prints the articles and posts nothing.
    const QStringList afterAgain = postIds();
    const qsizetype journalLines = journal().size();
    const ProgramResult dry = sandbox.run({"autopost", "--dry-run", "--again"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    for (const QString &title : titles)
        EXPECT_TRUE(dry.out.contains(QStringLiteral("title: ") + title)) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("url: ") + url));
    EXPECT_TRUE(newSince(afterAgain).isEmpty());
    EXPECT_EQ(journal().size(), journalLines);
}

} // namespace
