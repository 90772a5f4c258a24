#pragma once
// What the program says and logs about an exception outside its error hierarchy (a
// std::exception or anything else thrown): the user's text with the exception's own
// text on a "Details:" line, and a warning under the logging category vellumar.errors
// (on by default; QT_LOGGING_RULES="vellumar.errors=false" silences it).
#include <QLoggingCategory>
#include <QString>
#include <exception>

namespace vellumar {

Q_DECLARE_LOGGING_CATEGORY(lcErrors)

// The exception's own text: what() of a std::exception, else the thrown type's name.
QString exceptionText(const std::exception_ptr &thrown);

// Logs the exception (where names the place it was caught: a command, a slot) and
// returns the text a user is shown: "An unexpected error occurred." and its details.
QString reportUnexpected(const QString &where, const std::exception_ptr &thrown);

// Runs work inside a Qt slot, where nothing above could catch: any exception is logged
// under vellumar.errors with where and its text, and goes no further.
template <typename Work>
void runInSlot(const char *where, Work &&work) noexcept
{
    try {
        work();
    } catch (...) {
        reportUnexpected(QLatin1String(where), std::current_exception());
    }
}

} // namespace vellumar
