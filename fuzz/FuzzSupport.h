#pragma once
// Helpers shared by the fuzz targets: turning the fuzzer's bytes into text, and a check
// that reports a broken property as a crash (libFuzzer then saves the input).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vellumar::fuzz {

[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond))                                                                       \
            ::vellumar::fuzz::fail(#cond, __FILE__, __LINE__);                             \
    } while (0)

// Text from raw bytes. The first byte picks the reading: odd reads the rest as UTF-16
// code units (little endian, so lone surrogates occur), even as UTF-8 (invalid sequences
// become U+FFFD).
inline QString textFromBytes(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const bool utf16 = data[0] & 1;
    ++data;
    --size;
    if (utf16) {
        QString text;
        text.reserve(static_cast<qsizetype>(size / 2));
        for (size_t i = 0; i + 1 < size; i += 2)
            text.append(QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8))));
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace vellumar::fuzz
