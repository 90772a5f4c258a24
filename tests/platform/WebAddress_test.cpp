#include "platform/WebAddress.h"

#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "fakes/ErrorOf.h"

#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::errorOf;

namespace {

TEST(WebAddress, TheUserPartIsLeftOutOfEveryAddressShown)
{
    struct Case {
        QString url, without, shown;
    };
    const Case cases[] = {
        {"http://u:pw@blog.test/xmlrpc.php?x=1", "http://blog.test/xmlrpc.php?x=1", "http://blog.test/xmlrpc.php"},
        {"https://user@blog.test/wp-json/", "https://blog.test/wp-json/", "https://blog.test/wp-json/"},
        // "@" in the password, and after the authority (kept).
        {"https://a:p@ss@blog.test/p@ge", "https://blog.test/p@ge", "https://blog.test/p@ge"},
        // Addresses Qt does not parse in strict mode keep no user part either.
        {"http://u:pw@blog test/login?id=1", "http://blog test/login?id=1", "http://blog test/login"},
        {"http://u:pw@[::1/x", "http://[::1/x", "http://[::1/x"},
        {"  http://u:pw@blog.test/  ", "  http://blog.test/  ", "http://blog.test/"},
        {"//u:pw@blog.test/", "//blog.test/", "//blog.test/"},
        {"http://u:pw@blog.test", "http://blog.test", "http://blog.test"},
        {"http://u:pw@blog.test#frag", "http://blog.test#frag", "http://blog.test"},
        // Without an authority nothing is a user part.
        {"mailto:someone@blog.test", "mailto:someone@blog.test", "mailto:someone@blog.test"},
        {"javascript:alert('a@b//c')", "javascript:alert('a@b//c')", "javascript:alert('a@b//c')"},
        {"http://blog.test/a@b", "http://blog.test/a@b", "http://blog.test/a@b"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(withoutUserInfo(c.url), c.without);
        EXPECT_EQ(shownAddress(c.url), c.shown);
        EXPECT_FALSE(describePageLoadFailure(c.url, QStringLiteral("net::ERR_NAME_NOT_RESOLVED")).contains(QLatin1String("pw")));
    }
}

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses)
{
    const std::pair<QString, bool> cases[] = {
        {"http://blog.test/", true},   {"HTTPS://blog.test/login", true}, {" https://日記.test/ ", true},
        {"http://127.0.0.1:8080/", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false}, {"data:text/html,<b>x</b>", false}, {"chrome://settings", false},
        {"about:blank", false},        {"ftp://blog.test/", false},        {"blog.test/login", false},
        {"http:///path", false},       {"", false},
    };
    for (const auto &[url, web] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(isWebAddress(url), web);
        if (web) {
            EXPECT_NO_THROW(RequireWebAddress(url));
        } else {
            const InputError e = errorOf<InputError>([&] { RequireWebAddress(url, QStringLiteral("Headline")); });
            EXPECT_EQ(e.headline(), QStringLiteral("Headline"));
            EXPECT_TRUE(e.message().contains(QStringLiteral("「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」"))) << e.message().toStdString();
        }
    }
}

TEST(WebAddress, LoopbackHostsAreThisComputersOnly)
{
    for (const char *host : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "127.255.255.254", "127.000.00.1", "::1"})
        EXPECT_TRUE(isLoopbackHost(QLatin1String(host))) << host;
    for (const char *host : {"0.0.0.0", "128.0.0.1", "127.0.0.1.blog.test", "localhost.blog.test", "blog.test", "",
                             "127.0.0", "127.0.0.", "127..0.1", "127.0.0.1234", "127.0.0.1 ", " 127.0.0.1", "127.a.0.1",
                             "127.0.0.1:80", "127", "127.", "::2", "127.0.0.1.2"})
        EXPECT_FALSE(isLoopbackHost(QLatin1String(host))) << host;
}

} // namespace
