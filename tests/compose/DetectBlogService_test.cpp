#include "compose/DetectBlogService.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(DetectService, KeysInOrderCaseSensitive)
{
    Settings s;
    struct Case { const char *url; const char *key; BlogService service; };
    const Case cases[] = {
        {"http://example.com/xmlrpc.php", "wordpress", BlogService::WordPress},
        {"http://JUGEM.jp/login", "wordpress", BlogService::WordPress},
        {"http://jugem.jp/login", "jugem", BlogService::Jugem},
        {"http://seesaa.blog.fc2.com/", "blog.fc2.com", BlogService::Fc2},
        {"http://x.dtiblog.com/admin", "dtiblog.com", BlogService::DtiBlog},
        {"http://blog.seesaa.jp", "seesaa", BlogService::Seesaa},
        {"http://seesaa.jugem.jp", "seesaa", BlogService::Seesaa},
        {"https://example.com/wp-json/", "/wp-json", BlogService::WordPressRest},
        {"https://example.com/wp-json/wp/v2", "/wp-json", BlogService::WordPressRest},
        {"https://example.com/blog/wp-json", "/wp-json", BlogService::WordPressRest},
        // The REST API's address is tested first: it may hold another key.
        {"https://jugem.seesaa.example.com/wp-json/", "/wp-json", BlogService::WordPressRest},
        {"https://example.com/WP-JSON/", "wordpress", BlogService::WordPress},
        {"https://example.com/wp-jsonp/xmlrpc.php", "/wp-json", BlogService::WordPressRest},
    };
    for (const Case &c : cases) {
        const QString key = DetectBlogService(QString::fromLatin1(c.url), s);
        EXPECT_EQ(key.toStdString(), c.key) << c.url;
        EXPECT_EQ(blogServiceForKey(key, s), c.service) << c.url;
    }
}

} // namespace
