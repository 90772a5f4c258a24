#pragma once
// Readable GoogleTest output for Qt values: byte arrays and texts print as text, with
// CR and LF shown as \r and \n.
#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"';
    for (const char c : bytes) {
        if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n\n";
        else
            *os << c;
    }
    *os << '"';
}

inline void PrintTo(const QString &text, std::ostream *os) { PrintTo(text.toUtf8(), os); }
