#pragma once
// errorOf<E>(call): runs call and returns the E it throws. When it throws nothing, or
// something that is not an E, the test fails at the caller's line and an E saying so is
// returned, so that the checks on its message fail readably instead of crashing.
#include <QString>
#include <gtest/gtest.h>

#include <exception>
#include <source_location>
#include <typeinfo>
#include <utility>

namespace vellumar::test {

template <typename E, typename Call>
E errorOf(Call &&call, std::source_location where = std::source_location::current())
{
    QString failure;
    try {
        std::forward<Call>(call)();
        failure = QStringLiteral("no error was thrown");
    } catch (const E &e) {
        return e;
    } catch (const std::exception &e) {
        failure = QStringLiteral("another error was thrown (%1): %2").arg(QString::fromLatin1(typeid(e).name()),
                                                                           QString::fromUtf8(e.what()));
    } catch (...) {
        failure = QStringLiteral("something that is no exception was thrown");
    }
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "expected " << typeid(E).name() << ": " << failure.toStdString();
    return E(QStringLiteral("(%1)").arg(failure));
}

} // namespace vellumar::test
