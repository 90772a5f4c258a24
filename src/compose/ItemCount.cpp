#include "compose/ItemCount.h"

#include "platform/Errors.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vellumar {
namespace {

// Values up to 16 bits read as a signed 16-bit integer, up to 32 bits as a signed
// 32-bit one (&HFFFF is -1), as the old reading did.
double radixValue(const std::string &digits, int base)
{
    double value = 0;
    for (char d : digits)
        value = value * base + (std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::toupper(d) - 'A' + 10);
    if (value <= 0xFFFF)
        return static_cast<qint16>(static_cast<quint16>(value));
    if (value <= 0xFFFFFFFFu)
        return static_cast<qint32>(static_cast<quint32>(value));
    return value;
}

// For a decimal number that from_chars found out of range: whether it is too large for a
// double (rather than too small), judged by the decimal position of its first nonzero
// digit. The exponent saturates, so that an absurd one cannot overflow here either.
bool beyondLargest(const std::string &number)
{
    size_t i = (number[0] == '+' || number[0] == '-') ? 1 : 0;
    bool point = false, found = false;
    long long integerDigits = 0, fractionZeros = 0;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        const char c = number[i];
        if (c == '.') {
            point = true;
        } else if (!found && c == '0') {
            fractionZeros += point ? 1 : 0;
        } else {
            found = true;
            integerDigits += point ? 0 : 1;
        }
    }
    if (!found)
        return false;
    long long exponent = 0;
    if (i < number.size()) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min<long long>(exponent * 10 + (number[i] - '0'), 1000000000);
        if (negative)
            exponent = -exponent;
    }
    const long long order = integerDigits > 0 ? integerDigits - 1 + exponent : exponent - fractionZeros - 1;
    return order > 0;
}

} // namespace

double ReadLeadingNumber(const QString &text)
{
    std::string s;
    s.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == ' ' || u == '\t' || u == '\n')
            continue;
        s.push_back(u < 0x80 ? static_cast<char>(u) : '\x01'); // any other character stops the reading
    }

    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const bool hex = s[1] == 'H' || s[1] == 'h';
        std::string digits;
        for (size_t i = 2; i < s.size(); ++i) {
            const char c = s[i];
            const bool ok = hex ? std::isxdigit(static_cast<unsigned char>(c)) : (c >= '0' && c <= '7');
            if (!ok)
                break;
            digits.push_back(c);
        }
        return radixValue(digits, hex ? 16 : 8);
    }

    // Decimal: [sign] digits [. digits] [E|D [sign] digits]
    // Moves the sign (when signed) and the digits at s[at] onto out; true when a digit came.
    const auto take = [&s](size_t &at, std::string &out, bool withSign) {
        if (withSign && at < s.size() && (s[at] == '+' || s[at] == '-'))
            out.push_back(s[at++]);
        bool any = false;
        for (; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); any = true)
            out.push_back(s[at++]);
        return any;
    };
    std::string number;
    size_t i = 0;
    bool anyDigit = take(i, number, true);
    if (i < s.size() && s[i] == '.') {
        number.push_back(s[i++]);
        anyDigit = take(i, number, false) || anyDigit;
    }
    if (!anyDigit)
        return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exponent = "e";
        size_t j = i + 1;
        if (take(j, exponent, true))
            number += exponent;
    }
    // from_chars, unlike strtod, does not depend on the locale's decimal point.
    double value = 0;
    const char *begin = number.c_str();
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, number.c_str() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone then: a huge number is infinite (and so out of
        // any count's range), a tiny one is zero.
        value = beyondLargest(number) ? HUGE_VAL : 0.0;
        if (number[0] == '-')
            value = -value;
    }
    return value;
}

qint16 ReadItemCount(const QString &text)
{
    const double rounded = std::nearbyint(ReadLeadingNumber(text)); // ties to even
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw InputError(QCoreApplication::translate("Compose", "The number in the \"取込数\" box must lie between -32768 and 32767; nothing was fetched or published."));
    return static_cast<qint16>(rounded);
}

} // namespace vellumar
