#pragma once
// One row of a product source's outcome table: an earlier block is put in place, the
// source runs, and the block file and (for a failure) the message are checked.
#include "fakes/TempFolder.h"
#include "platform/Errors.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace vellumar::test {

struct SourceOutcome {
    // What the block file begins with after a run that succeeded (empty: the file is
    // empty); nullopt: the run fails and the earlier block stays.
    std::optional<QByteArray> block;
    // What the failure's message holds besides its headline.
    QStringList messageHolds;
};

inline void expectOutcome(const TempFolder &folder, const QString &blockName, const std::function<bool()> &run,
                          const QString &headline, const SourceOutcome &outcome)
{
    const QByteArray earlier = "earlier block\r\n";
    folder.write(blockName, earlier);
    if (outcome.block) {
        EXPECT_TRUE(run());
        const QByteArray written = folder.read(blockName);
        EXPECT_TRUE(written.startsWith(*outcome.block)) << written.constData();
        if (outcome.block->isEmpty()) {
            EXPECT_TRUE(written.isEmpty()) << written.constData();
        }
        return;
    }
    QString message = QStringLiteral("(no error)");
    try {
        run();
    } catch (const Error &e) {
        message = e.text();
    }
    EXPECT_TRUE(message.startsWith(headline)) << message.toStdString();
    for (const QString &part : outcome.messageHolds)
        EXPECT_TRUE(message.contains(part)) << message.toStdString();
    EXPECT_EQ(folder.read(blockName), earlier);
}

} // namespace vellumar::test
