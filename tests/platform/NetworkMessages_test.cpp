// What a failed request tells the user, in the program's Japanese catalogue: a plain cause
// naming the address on the first line, libcurl's or the browser's own text only on a
// last "詳細:" line; ui/language=en gives the English source texts.
#include "fakes/ErrorOf.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FaultServer.h"
#include "fakes/JapaneseMessages.h"
#include "fakes/QtPrinters.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/NetworkMessages.h"
#include "publishers/getcategosub.h"

#include <QStringList>
#include <curl/curl.h>
#include <functional>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// The message of the NetworkError that fetching url raises (GET, time-out of 1 s).
QString failureOf(const QString &url)
{
    Settings settings;
    settings.networkTimeoutSeconds = 1;
    HttpRequest request(settings);
    request.open(QStringLiteral("GET"), url);
    try {
        request.send();
    } catch (const NetworkError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

struct Fault {
    const char *name;
    std::function<QString(const FaultServer &, const DeadAddress &)> url;
    const char *japanese; // the whole first line; %1 stands for the address as shown
    const char *english;
};

const Fault kFaults[] = {
    {"closed port", [](const FaultServer &, const DeadAddress &d) { return d.url(); },
     "「%1」に接続できませんでした。サーバーが止まっているか、アドレスが違います。",
     "Could not connect to \"%1\". The server is not running or the address is wrong."},
    {"empty url", [](const FaultServer &, const DeadAddress &) { return QString(); }, "アドレスが入っていません。",
     "No address was given."},
    {"not a url", [](const FaultServer &, const DeadAddress &) { return QStringLiteral("http://exa mple/"); },
     "「%1」はアドレスの形が正しくありません。", "\"%1\" is not a valid web address."},
    {"not a web scheme", [](const FaultServer &, const DeadAddress &) { return QStringLiteral("ftp://127.0.0.1/x"); },
     "「%1」はアドレスの形が正しくありません。", "\"%1\" is not a valid web address."},
    {"slow server", [](const FaultServer &f, const DeadAddress &) { return f.url(QStringLiteral("/slow")); },
     // A time-out says what to do: its own line before the library's text.
     "「%1」から 1 秒以内に応答がありませんでした。\nしばらくしてからもう一度試してください。いつもこのように遅い場合は、設定 network/timeout_s の秒数を長くしてください。",
     "\"%1\" did not answer within 1 seconds.\nTry again later; if the service is always this slow, set network/timeout_s in the settings to a longer time."},
};

} // namespace

TEST(NetworkMessages, EachFaultOfARealServerHasItsPlainCauseAndTheLibraryTextLast)
{
    FaultServer server;
    DeadAddress dead;
    for (const char *language : {"ja", "en"}) {
        const TranslationsLoaded loaded = installTranslations(QString::fromLatin1(language));
        ASSERT_EQ(loaded.program, QLatin1String(language) == QLatin1String("ja"));
        for (const Fault &fault : kFaults) {
            SCOPED_TRACE(std::string(language) + ": " + fault.name);
            const QString url = fault.url(server, dead);
            const QStringList lines = failureOf(url).split(QLatin1Char('\n'));
            const char *expected = QLatin1String(language) == QLatin1String("ja") ? fault.japanese : fault.english;
            ASSERT_GE(lines.size(), 2) << lines.join('|').toStdString();
            EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QLatin1Char('\n')), QString::fromUtf8(expected).arg(url.trimmed()))
                << lines.join('|').toStdString();
            const char *detail = QLatin1String(language) == QLatin1String("ja") ? "詳細: " : "Details: ";
            EXPECT_TRUE(lines.last().startsWith(QString::fromUtf8(detail))) << lines.last().toStdString();
            EXPECT_GT(lines.last().size(), int(strlen(detail)) + 3) << "no library text";
        }
    }
    installTranslations(QStringLiteral("en"));
}

TEST(NetworkMessages, AnHttpErrorStatusNamesTheAddressAndTheStatus)
{
    JapaneseMessages japanese;
    ASSERT_TRUE(japanese.loaded());
    FaultServer server;
    TempFolder folder;
    const Environment env(testSettings(folder.path()));
    const QString url = server.url(QStringLiteral("/500/xmlrpc.php"));
    const PostRequest request{QStringLiteral("user"), QStringLiteral("pass"), QString(), url, QString(), QString(), QString()};
    const NetworkError e = errorOf<NetworkError>([&] { FetchCategoryList(request, env); });
    EXPECT_EQ(e.headline(), QStringLiteral("WordPress からのカテゴリー取得に失敗しました。"));
    EXPECT_EQ(e.message().split(QLatin1Char('\n')).first(),
              QStringLiteral("「%1」が HTTP ステータス 500 を返しました。").arg(url));
}

// The causes no loopback server can give (no name lookup, no certificate leaves the
// machine in a test): the same table, fed libcurl's and the browser's own results.
TEST(NetworkMessages, LibraryResultsMapToPlainCauses)
{
    JapaneseMessages japanese;
    ASSERT_TRUE(japanese.loaded());
    const QString url = QStringLiteral("https://user:secret@blog.invalid/xmlrpc.php?token=1");
    const QString shown = QStringLiteral("https://blog.invalid/xmlrpc.php");
    const struct {
        int code;
        const char *text;
        QString first;
    } curlRows[] = {
        {CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: blog.invalid",
         QStringLiteral("ホスト「blog.invalid」が見つかりません。アドレスを確かめてください。")},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate",
         QStringLiteral("「%1」の証明書を確認できませんでした。安全のため接続を中止しました。").arg(shown)},
        {CURLE_OPERATION_TIMEDOUT, "Operation timed out after 60000 milliseconds",
         QStringLiteral("「%1」から 60 秒以内に応答がありませんでした。\nしばらくしてからもう一度試してください。いつもこのように遅い場合は、設定 network/timeout_s の秒数を長くしてください。").arg(shown)},
        {CURLE_COULDNT_CONNECT, "Failed to connect", QStringLiteral("「%1」に接続できませんでした。サーバーが止まっているか、アドレスが違います。").arg(shown)},
        {CURLE_URL_MALFORMAT, "URL using bad/illegal format or missing URL", QStringLiteral("「%1」はアドレスの形が正しくありません。").arg(shown)},
    };
    for (const auto &row : curlRows) {
        SCOPED_TRACE(row.text);
        const QString message = describeTransferFailure(row.code, url, QString::fromLatin1(row.text), 60);
        EXPECT_EQ(message, row.first + QStringLiteral("\n詳細: ") + QString::fromLatin1(row.text));
        EXPECT_FALSE(message.contains(QLatin1String("secret"))) << "the address's password was shown";
    }

    const struct {
        const char *browser;
        QString first;
    } browserRows[] = {
        {"unknown error: net::ERR_NAME_NOT_RESOLVED", QStringLiteral("ホスト「blog.invalid」が見つかりません。アドレスを確かめてください。")},
        {"unknown error: net::ERR_CONNECTION_REFUSED", QStringLiteral("「%1」に接続できませんでした。サーバーが止まっているか、アドレスが違います。").arg(shown)},
        {"unknown error: net::ERR_CERT_AUTHORITY_INVALID", QStringLiteral("「%1」の証明書を確認できませんでした。安全のため接続を中止しました。").arg(shown)},
        {"unknown error: net::ERR_CONNECTION_TIMED_OUT", QStringLiteral("「%1」から時間内に応答がありませんでした。\nしばらくしてからもう一度試してください。いつもこのように遅い場合は、設定 network/timeout_s の秒数を長くしてください。").arg(shown)},
        {"invalid argument", QStringLiteral("「%1」はアドレスの形が正しくありません。").arg(shown)},
        {"unknown error: net::ERR_SOMETHING_NEW", QStringLiteral("ページ「%1」を開けませんでした。").arg(shown)},
    };
    for (const auto &row : browserRows) {
        SCOPED_TRACE(row.browser);
        EXPECT_EQ(describePageLoadFailure(url, QString::fromLatin1(row.browser)),
                  row.first + QStringLiteral("\n詳細: ") + QString::fromLatin1(row.browser));
    }
    EXPECT_EQ(describeHttpStatus(url, 404), QStringLiteral("「%1」が HTTP ステータス 404 を返しました。").arg(shown));
}
