// FetchCategoryList on its own: what a large answer costs it.
#include "publishers/getcategosub.h"

#include "fakes/FakeXmlRpcServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/XmlDocument.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// Bytes the XML parser asks for while it is being counted.
std::atomic<long long> parserBytes{0};

void *countingAllocate(size_t size)
{
    parserBytes += static_cast<long long>(size);
    return std::malloc(size);
}

// Counts what the XML parser allocates while work runs.
long long parserBytesFor(const std::function<void()> &work)
{
    const auto allocate = pugi::get_memory_allocation_function();
    const auto deallocate = pugi::get_memory_deallocation_function();
    pugi::set_memory_management_functions(countingAllocate, std::free);
    parserBytes = 0;
    work(); // every document made here is gone again before the functions go back
    pugi::set_memory_management_functions(allocate, deallocate);
    return parserBytes;
}

// The answer is parsed once, not once for a fault and again for the list: fetching the
// list of a 1.7 MB answer costs the parser about what one parse of it costs (measured:
// 16 MB against 13 MB for one parse; 29 MB when it was parsed twice).
TEST(FetchCategoryList, ParsesTheAnswerOnce)
{
    QList<QPair<QString, QString>> categories;
    for (int i = 0; i < 12000; ++i)
        categories.append({QString::number(i + 1), QStringLiteral("Category number %1").arg(i)});
    const QByteArray answer = FakeXmlRpcServer::categoryList(categories);
    ASSERT_GT(answer.size(), 1000000);

    FakeXmlRpcServer blog(QStringLiteral("alice"), QStringLiteral("pw"));
    blog.setReply(QStringLiteral("mt.getCategoryList"), {200, answer});
    TempFolder folder;
    const Environment env(testSettings(folder.path()));
    const PostRequest request{QStringLiteral("alice"), QStringLiteral("pw"), QString(), blog.url(),
                              QString(), QString(), QString()};

    const long long onceParsed = parserBytesFor([&] {
        XmlDocument doc;
        ASSERT_TRUE(doc.loadXml(answer, QStringLiteral("text/xml")));
    });
    const long long fetched = parserBytesFor([&] { FetchCategoryList(request, env); });
    ASSERT_GT(onceParsed, answer.size() / 2);
    std::printf("one parse: %lld bytes, the fetch: %lld bytes\n", onceParsed, fetched);
    EXPECT_LT(fetched, onceParsed * 3 / 2) << "one parse: " << onceParsed << " bytes, the fetch: " << fetched;
    EXPECT_EQ(env.folder.readLines(QStringLiteral("\\catelist.txt")).size(), 12000);
}

} // namespace
