// The fetch step the Yahoo, Amazon and Rakuten sources share (a request whose text goes to
// the dump, then the document's own load of the same address), against a local server:
// each way a fetch can fail, once for all three sources.
#include "sources/ResponseDump.h"

#include "fakes/FakeHttpServer.h"
#include "fakes/QtPrinters.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/WorkingFolder.h"
#include "platform/XmlDocument.h"
#include "platform/http/XmlFetch.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct FetchRow {
    const char *situation;
    std::optional<FakeResponse> answer; // nullopt: nobody listens on the service's port
    QString text;                       // what the first request gives for the dump
    bool loads;                         // whether the answer loads as XML
};

const FetchRow kFetchRows[] = {
    {"no connection", std::nullopt, QString(), false},
    {"HTTP 500 with HTML", FakeResponse{500, "text/html", "<html><body>Server Error</body></html>"},
     QStringLiteral("<html><body>Server Error</body></html>"), false},
    {"body not XML", FakeResponse{200, "text/html", "<html>hello<br></html>"}, QStringLiteral("<html>hello<br></html>"),
     false},
    {"an XML answer", FakeResponse{200, "text/xml", "<Items><Item>x</Item></Items>"},
     QStringLiteral("<Items><Item>x</Item></Items>"), true},
};

TEST(FetchStep, EachFaultGivesItsTextForTheDumpAndNoDocument)
{
    TempFolder folder;
    const Settings settings = testSettings(folder.path());
    FakeHttpServer server;
    const DeadAddress dead;
    for (const FetchRow &row : kFetchRows) {
        SCOPED_TRACE(row.situation);
        server.clearRequests();
        if (row.answer)
            server.route("/api", *row.answer);
        const QString url = row.answer ? server.url(QStringLiteral("/api?q=1")) : dead.url(QStringLiteral("/api?q=1"));

        EXPECT_EQ(fetchResponseText(QStringLiteral("POST"), url, settings), row.text);
        XmlDocument document;
        EXPECT_EQ(loadXmlFrom(document, url, settings), row.loads);
        if (row.loads) {
            EXPECT_EQ(document.selectSingleNode(QStringLiteral("//Item")).text(), QStringLiteral("x"));
        }
        if (row.answer) {
            EXPECT_TRUE(FetchedByPostAndGet(server.requests(), "/api?q=1"));
        }
    }
}

TEST(FetchStep, TheDumpIsRewrittenAndAnUnwritableOneIsSkipped)
{
    TempFolder folder;
    const WorkingFolder working(folder.path(), CodePage::cp932());
    folder.write(QStringLiteral("xxx.txt"), "an earlier dump, longer than the new one\r\n");
    writeDump(QStringLiteral("\\xxx.txt"), {QStringLiteral("日本"), QString()}, working);
    EXPECT_EQ(folder.read(QStringLiteral("xxx.txt")), CodePage::cp932().encode(QStringLiteral("日本\r\n\r\n")));

    // A folder in the dump's place: it cannot be opened for output.
    TempFolder other;
    ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("temp.txt")));
    const WorkingFolder blocked(other.path(), CodePage::cp932());
    EXPECT_NO_THROW(writeDump(QStringLiteral("\\temp.txt"), {QStringLiteral("x")}, blocked));
    EXPECT_TRUE(QFileInfo(other.file(QStringLiteral("temp.txt"))).isDir());
}

TEST(FetchStep, BlockFilesThatCannotBeWrittenGiveFalseAndAStopPassesOn)
{
    EXPECT_TRUE(writeBlockFiles([] {}));
    EXPECT_FALSE(writeBlockFiles([] { throw FileError(QStringLiteral("cannot write")); }));
    EXPECT_THROW(writeBlockFiles([] { throw RunStopped(QStringLiteral("stopped")); }), RunStopped);
}

} // namespace
