#include "platform/ReplaceAll.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(ReplaceAll, ResumesAfterInsertedText)
{
    struct Case { const char *text, *find, *replacement, *result; };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"x&y", "&", "&amp;amp;", "x&amp;amp;y"},
        {"a\r\nb\r\n", "\r\n", "<br>", "a<br>b<br>"},
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
        {"Aa", "a", "b", "Ab"}, // case-sensitive
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.find), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.result)) << c.text;
}

} // namespace
