#include "platform/UnexpectedError.h"

#include <QCoreApplication>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vellumar {

Q_LOGGING_CATEGORY(lcErrors, "vellumar.errors", QtWarningMsg)

namespace {

// The demangled name of the type being handled, inside a catch; empty when unknown.
QString currentExceptionType()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type)
        return {};
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type->name());
}

} // namespace

QString exceptionText(const std::exception_ptr &thrown)
{
    if (!thrown)
        return {};
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception &e) {
        const QString what = QString::fromLocal8Bit(e.what());
        return what.isEmpty() ? currentExceptionType() : what;
    } catch (...) {
        const QString type = currentExceptionType();
        return type.isEmpty() ? QStringLiteral("unknown exception") : QStringLiteral("exception of type ") + type;
    }
}

QString reportUnexpected(const QString &where, const std::exception_ptr &thrown)
{
    const QString details = exceptionText(thrown);
    qCWarning(lcErrors).noquote() << "unexpected exception in" << where << ":" << details;
    // The technical text goes last, on its own line.
    QString text = QCoreApplication::translate("UnexpectedError", "An unexpected error occurred.") + QLatin1Char('\n')
        + QCoreApplication::translate("UnexpectedError", "Please report this message to the developers.");
    if (!details.isEmpty())
        text += QLatin1Char('\n') + QCoreApplication::translate("UnexpectedError", "Details: %1").arg(details);
    return text;
}

} // namespace vellumar
