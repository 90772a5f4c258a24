#pragma once
// errorOf<E>(call): runs call and returns the E it throws. When it throws nothing, or
// something that is not an E, the test fails at the caller's line and an E saying so is
// returned, so that the checks on its message fail readably instead of crashing.
#include <QString>
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <source_location>
#include <string>
#include <typeinfo>
#include <utility>

namespace vellumar::test {

// The readable name of a type ("vellumar::NetworkError").
inline std::string typeName(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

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
        failure = QStringLiteral("another error was thrown (%1): %2").arg(QString::fromStdString(typeName(typeid(e))),
                                                                           QString::fromUtf8(e.what()));
    } catch (...) {
        failure = QStringLiteral("something that is no exception was thrown");
    }
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
         << "expected " << typeName(typeid(E)) << ": " << failure.toStdString();
    return E(QStringLiteral("(%1)").arg(failure));
}

} // namespace vellumar::test
