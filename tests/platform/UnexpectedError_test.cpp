// Exceptions outside the error hierarchy: their own text kept for the user and logged
// under vellumar.errors, and nothing let out of a slot.
#include "platform/UnexpectedError.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace vellumar;

namespace {

QStringList *g_logged = nullptr;

void recordErrors(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_logged && type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("vellumar.errors"))
        g_logged->append(text);
}

// The vellumar.errors lines logged while it lives.
struct ErrorLog {
    ErrorLog() : previous(qInstallMessageHandler(recordErrors)) { g_logged = &lines; }
    ~ErrorLog()
    {
        qInstallMessageHandler(previous);
        g_logged = nullptr;
    }
    QStringList lines;
    QtMessageHandler previous;
};

std::exception_ptr thrown(const std::function<void()> &thrower)
{
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

TEST(UnexpectedError, KeepsTheExceptionsOwnTextForTheUserAndTheLog)
{
    const struct {
        const char *what;
        std::function<void()> thrower;
        QString text;
    } cases[] = {
        {"std", [] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
        {"empty what", [] { throw std::runtime_error(""); }, QStringLiteral("std::runtime_error")},
        {"int", [] { throw 42; }, QStringLiteral("exception of type int")},
    };
    for (const auto &c : cases) {
        const std::exception_ptr e = thrown(c.thrower);
        EXPECT_EQ(exceptionText(e), c.text) << c.what;
        const ErrorLog log;
        EXPECT_EQ(reportUnexpected(QStringLiteral("saving"), e),
                  QStringLiteral("An unexpected error occurred.\nPlease report this message to the developers.\nDetails: ")
                      + c.text)
            << c.what;
        EXPECT_EQ(log.lines, QStringList{QStringLiteral("unexpected exception in saving : ") + c.text}) << c.what;
    }
}

TEST(UnexpectedError, NothingLeavesASlotAndTheEventLoopGoesOn)
{
    int argc = 1;
    char name[] = "UnexpectedError_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const ErrorLog log;
    bool after = false;
    QTimer::singleShot(0, [] { runInSlot("a timer", [] { throw std::logic_error("broken state"); }); });
    QTimer::singleShot(10, [&] {
        after = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(after);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("unexpected exception in a timer : broken state")});
}

} // namespace
