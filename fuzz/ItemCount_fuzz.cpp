// Fuzzes the count reader. Properties: ReadLeadingNumber never yields NaN and ignores
// blanks, tabs and line feeds; ReadItemCount returns the value rounded half to even when
// it lies in -32768..32767 and otherwise throws InputError, never anything else; on plain
// digit strings and on &H / &O numbers the value agrees with a simple reference.
#include "FuzzSupport.h"
#include "compose/ItemCount.h"
#include "platform/Errors.h"

#include <cmath>
#include <limits>
#include <string>

using namespace vellumar;

namespace {

void checkCount(const QString &text, double value)
{
    const double rounded = std::nearbyint(value);
    const bool inRange = rounded >= -32768.0 && rounded <= 32767.0;
    try {
        const qint16 count = ReadItemCount(text);
        FUZZ_CHECK(inRange);
        FUZZ_CHECK(count == rounded);
    } catch (const InputError &e) {
        FUZZ_CHECK(!inRange);
        FUZZ_CHECK(e.message().contains(QStringLiteral("取込数")));
    } catch (...) {
        ::vellumar::fuzz::fail("ReadItemCount threw something other than InputError", __FILE__, __LINE__);
    }
}

// Digits from bytes, with a sign and blanks sprinkled in as the bytes say.
struct DigitText {
    QString text;
    std::string digits; // the digits alone
    bool negative = false;
};

DigitText digitText(const uint8_t *data, size_t size)
{
    DigitText d;
    if (size == 0)
        return d;
    if (data[0] % 3 == 1) {
        d.text += QLatin1Char('-');
        d.negative = true;
    } else if (data[0] % 3 == 2) {
        d.text += QLatin1Char('+');
    }
    for (size_t i = 1; i < size; ++i) {
        if (data[i] >= 250)
            d.text += QLatin1Char(" \t\n"[data[i] % 3]);
        const char digit = static_cast<char>('0' + data[i] % 10);
        d.text += QLatin1Char(digit);
        d.digits.push_back(digit);
    }
    return d;
}

void checkDigitReference(const uint8_t *data, size_t size)
{
    const DigitText d = digitText(data, size);
    const double value = ReadLeadingNumber(d.text);
    if (d.digits.empty()) {
        FUZZ_CHECK(value == 0);
        return;
    }
    const size_t first = d.digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? std::string() : d.digits.substr(first);
    double expected;
    if (significant.size() <= 19) {
        unsigned long long exact = 0;
        for (char c : significant)
            exact = exact * 10 + static_cast<unsigned>(c - '0');
        expected = static_cast<double>(exact); // correctly rounded, as the reader must be
        FUZZ_CHECK(std::fabs(value) == expected);
    } else if (significant.size() > 309) {
        FUZZ_CHECK(std::isinf(value)); // beyond the largest double
    } else {
        long double approx = 0;
        for (char c : significant)
            approx = approx * 10 + (c - '0');
        const long double largest = std::numeric_limits<double>::max();
        if (approx > largest * 1.000001L)
            FUZZ_CHECK(std::isinf(value));
        else if (approx < largest * 0.999999L)
            FUZZ_CHECK(std::fabs((std::fabs(value) - approx) / approx) < 1e-12L);
    }
    if (value != 0)
        FUZZ_CHECK(std::signbit(value) == d.negative);
    checkCount(d.text, value);
}

void checkRadixReference(const uint8_t *data, size_t size)
{
    if (size < 2)
        return;
    const bool hex = data[0] & 1;
    const size_t count = std::min<size_t>(size - 1, 8);
    QString text = hex ? QStringLiteral("&H") : QStringLiteral("&O");
    unsigned long long exact = 0;
    for (size_t i = 1; i <= count; ++i) {
        const unsigned digit = data[i] % (hex ? 16 : 8);
        text += QLatin1Char("0123456789ABCDEF"[digit]);
        exact = exact * (hex ? 16 : 8) + digit;
    }
    // Up to 16 bits the value reads as a signed 16-bit number, up to 32 bits as a signed
    // 32-bit one, beyond that as it stands.
    double expected;
    if (exact <= 0xFFFF)
        expected = static_cast<qint16>(static_cast<quint16>(exact));
    else if (exact <= 0xFFFFFFFFull)
        expected = static_cast<qint32>(static_cast<quint32>(exact));
    else
        expected = static_cast<double>(exact);
    const double value = ReadLeadingNumber(text);
    FUZZ_CHECK(value == expected);
    checkCount(text, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textFromBytes(data, size);
    const double value = ReadLeadingNumber(text);
    FUZZ_CHECK(!std::isnan(value));
    QString stripped = text;
    stripped.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    const double again = ReadLeadingNumber(stripped);
    FUZZ_CHECK(again == value && std::signbit(again) == std::signbit(value));
    checkCount(text, value);

    checkDigitReference(data, size);
    checkRadixReference(data, size);
    return 0;
}
