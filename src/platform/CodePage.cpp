#include "platform/CodePage.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QList>

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>

namespace vellumar {
namespace {

class Iconv {
public:
    Iconv(const QString &to, const QString &from)
        : m_cd(iconv_open(to.toLatin1().constData(), from.toLatin1().constData()))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw Error(QCoreApplication::translate("Files", "The code page \"%1\" is not known to this system.").arg(to == QLatin1String("UTF-32LE") ? from : to));
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // Converts in to out. At an input sequence that cannot be converted, onBad(out,
    // atEnd, where: the sequence in the input) is called and returns how many input bytes to skip: at least 1, or the
    // conversion would meet the same sequence again and never end; a count beyond what is
    // left (size_t(-1)) skips the rest and so ends the conversion.
    template <typename OnBad>
    void convert(const char *in, size_t inLeft, QByteArray &out, OnBad onBad) const
    {
        char buffer[4096];
        char *inPtr = const_cast<char *>(in);
        while (inLeft > 0) {
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            if (rc != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (incomplete sequence at the end)
            const size_t skip = std::min(inLeft, onBad(out, errno == EINVAL, static_cast<const char *>(inPtr)));
            inPtr += skip;
            inLeft -= skip;
        }
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
    }

private:
    iconv_t m_cd;
};

QString squeezed(const QString &name)
{
    return name.toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
}

// The iconv name that reads an encoding as Japanese documents, servers and Windows mean
// it: Shift_JIS is Windows' CP932 (iconv's SHIFT_JIS lacks the NEC and IBM extensions
// such as "①" and reads 0x5C as a yen sign), EUC-JP its EUC-JP-MS counterpart.
QString iconvName(const QString &name)
{
    const QString n = squeezed(name);
    if (n == QLatin1String("SHIFTJIS") || n == QLatin1String("SJIS") || n == QLatin1String("XSJIS")
        || n == QLatin1String("WINDOWS31J") || n == QLatin1String("CSSHIFTJIS") || n == QLatin1String("MSKANJI"))
        return QStringLiteral("CP932");
    if (n == QLatin1String("EUCJP") || n == QLatin1String("XEUCJP"))
        return QStringLiteral("EUC-JP-MS");
    return name;
}

} // namespace

bool isUtf8Name(const QString &name)
{
    return squeezed(name) == QLatin1String("UTF8");
}

QString CodePage::localeCharset()
{
    static const QString charset = [] {
        std::setlocale(LC_CTYPE, "");
        QString name = QString::fromLatin1(nl_langinfo(CODESET));
        if (name.isEmpty() || name == QLatin1String("ANSI_X3.4-1968") || name == QLatin1String("ASCII"))
            name = QStringLiteral("UTF-8");
        return name;
    }();
    return charset;
}

CodePage::CodePage(const QString &name)
    : m_name(iconvName(name.trimmed().isEmpty() ? localeCharset() : name.trimmed()))
{
    Iconv probe(m_name, QStringLiteral("UTF-32LE")); // throws for an unknown name
    m_utf8 = isUtf8Name(m_name);
}

bool CodePage::isUtf8() const { return m_utf8; }

QByteArray CodePage::encode(const QString &text) const
{
    if (text.isEmpty())
        return {};
    if (isUtf8())
        return text.toUtf8();
    const QList<uint> ucs4 = text.toUcs4();
    QByteArray out;
    out.reserve(text.size() * 2);
    Iconv cd(m_name, QStringLiteral("UTF-32LE"));
    cd.convert(reinterpret_cast<const char *>(ucs4.constData()), ucs4.size() * sizeof(uint), out,
               [](QByteArray &o, bool, const char *) -> size_t { o.append('?'); return 4; });
    return out;
}

std::optional<char32_t> CodePage::firstUnencodable(const QString &text) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return c.unicode();
    }
    if (isUtf8() || text.isEmpty())
        return std::nullopt;
    const QList<uint> ucs4 = text.toUcs4();
    const char *start = reinterpret_cast<const char *>(ucs4.constData());
    std::optional<char32_t> first;
    QByteArray out;
    Iconv cd(m_name, QStringLiteral("UTF-32LE"));
    cd.convert(start, ucs4.size() * sizeof(uint), out, [&](QByteArray &, bool, const char *at) -> size_t {
        first = ucs4.at((at - start) / sizeof(uint));
        return static_cast<size_t>(-1); // stop: the rest does not matter
    });
    return first;
}

QString CodePage::decode(const QByteArray &bytes) const
{
    if (bytes.isEmpty())
        return {};
    if (isUtf8())
        return QString::fromUtf8(bytes);
    QByteArray out;
    out.reserve(bytes.size() * 4);
    Iconv cd(QStringLiteral("UTF-32LE"), m_name);
    cd.convert(bytes.constData(), bytes.size(), out, [](QByteArray &o, bool, const char *) -> size_t {
        const char32_t replacement = 0xFFFD;
        o.append(reinterpret_cast<const char *>(&replacement), 4);
        return 1;
    });
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(out.constData()), out.size() / 4);
}

bool CodePage::isValid(const QByteArray &bytes) const
{
    if (bytes.isEmpty())
        return true;
    bool valid = true;
    QByteArray out;
    Iconv cd(QStringLiteral("UTF-32LE"), m_name);
    cd.convert(bytes.constData(), bytes.size(), out, [&valid](QByteArray &, bool, const char *) -> size_t {
        valid = false;
        return static_cast<size_t>(-1); // stop: the rest does not matter
    });
    return valid;
}

} // namespace vellumar
