// The saved rows as the auto-post window lists them, and the removal of chosen rows.
#include "compose/SavedRowList.h"

#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

TEST(SavedRowList, RemovedRowsLeaveTheOthersAsTheyReadInTheirCodePage)
{
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    const QString rows = QStringLiteral("a,p,http://x/xmlrpc.php,b,日本語の題,News,\"body, with a comma\",k,1\r\n"
                                        "a,p,http://x/xmlrpc.php,b,Second,News,body,k,1\r\n"
                                        "a,p,http://x/xmlrpc.php,b,Third,News,body,k,1\r\n"
                                        "a,p,cut off");
    // A file from Windows: CP932, not valid UTF-8.
    folder.write(QStringLiteral("wp.csv"), CodePage::cp932().encode(rows));
    DeleteSavedRows(folder.file(QStringLiteral("wp.csv")), {2}, env);
    EXPECT_EQ(CodePage::cp932().decode(folder.read(QStringLiteral("wp.csv"))),
              QStringLiteral("a,p,http://x/xmlrpc.php,b,日本語の題,News,\"body, with a comma\",k,1\r\n"
                             "a,p,http://x/xmlrpc.php,b,Third,News,body,k,1\r\n"
                             "a,p,cut off\r\n"));
    EXPECT_EQ(folder.read(QStringLiteral("wp.csv.bak")), CodePage::cp932().encode(rows));

    const QList<SavedRowSummary> listed = ListSavedRows(folder.file(QStringLiteral("wp.csv")), env);
    // One row a line, as the auto-poster numbers them; the cut-off line is no row.
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].title, QStringLiteral("日本語の題"));
    EXPECT_EQ(listed[1].number, 2);
    EXPECT_EQ(listed[1].title, QStringLiteral("Third"));
    EXPECT_EQ(listed[2].itemCount, 3);
    EXPECT_TRUE(listed[2].key.isEmpty());
}

TEST(SavedRowList, ARowNotInTheFileRemovesNothing)
{
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    const QByteArray rows = "a,p,u,b,One,c,n,k,1\r\n";
    folder.write(QStringLiteral("wp.csv"), rows);
    for (const QList<int> &numbers : {QList<int>{2}, QList<int>{0}, QList<int>{1, 5}})
        EXPECT_THROW(DeleteSavedRows(folder.file(QStringLiteral("wp.csv")), numbers, env), InputError);
    EXPECT_EQ(folder.read(QStringLiteral("wp.csv")), rows);
    EXPECT_THROW(DeleteSavedRows(folder.file(QStringLiteral("missing.csv")), {1}, env), FileError);
}
