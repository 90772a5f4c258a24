// Fuzzes the XML facility's load from bytes. Properties: any bytes (with any charset
// named beside them) load or fail without fault, a failure has a reason and no document,
// a success has a root element and its node lists stay in bounds, loading is repeatable;
// and a text put into an element of a document written in UTF-8, Shift_JIS or EUC-JP
// reads back as that code page carries it.
#include "FuzzSupport.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/XmlDocument.h"

using namespace vellumar;

namespace {

const char *const kCharsets[] = {"", "text/xml; charset=Shift_JIS", "EUC-JP", "text/xml; charset=\"UTF-8\"",
                                 "UTF-16", "text/html", "no-such-charset"};

void checkAnyBytes(const QByteArray &bytes, const QString &contentType)
{
    XmlDocument doc;
    const bool loaded = doc.loadXml(bytes, contentType);
    FUZZ_CHECK(loaded == doc.parseError().reason.isEmpty());
    FUZZ_CHECK(loaded == !doc.documentElement().isNull());
    if (!loaded)
        return;
    const XmlNodeList all = doc.selectNodes(QStringLiteral("//*"));
    FUZZ_CHECK(all.length() >= 1);
    FUZZ_CHECK(all.item(all.length()).isNull() && all.item(-1).isNull());
    FUZZ_CHECK(all.item(0).name() == doc.documentElement().name());
    // A plain name (walked as children) selects what the same name test does as XPath.
    const XmlNode root = doc.documentElement();
    for (int i = 0; i < all.length() && i < 8; ++i) {
        const QString name = all.item(i).name();
        XmlNodeList plain, xpath;
        try {
            plain = root.selectNodes(name);
            xpath = root.selectNodes(QStringLiteral("child::") + name);
        } catch (const Error &) {
            continue; // a name XML allows but the XPath parser does not take
        }
        FUZZ_CHECK(plain.length() == xpath.length());
        for (int j = 0; j < plain.length(); ++j)
            FUZZ_CHECK(plain.item(j).name() == xpath.item(j).name() && plain.item(j).text() == xpath.item(j).text());
        FUZZ_CHECK(root.selectSingleNode(name).isNull() == (xpath.length() == 0));
    }
    const QString text = doc.documentElement().text();
    XmlDocument again;
    FUZZ_CHECK(again.loadXml(bytes, contentType));
    FUZZ_CHECK(again.documentElement().text() == text);
    FUZZ_CHECK(again.selectNodes(QStringLiteral("//*")).length() == all.length());
}

// Only characters XML 1.0 allows, CR left out (parsers turn line ends into LF).
QString xmlChars(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if ((u == 0x9 || u == 0xA || u >= 0x20) && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF) {
            out += c;
        }
    }
    return out;
}

QString escaped(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    return out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

void checkTextRoundTrip(const QString &input, unsigned which)
{
    static const char *const names[] = {"UTF-8", "Shift_JIS", "EUC-JP"};
    static const char *const iconvNames[] = {"UTF-8", "CP932", "EUC-JP-MS"};
    const CodePage codePage(QString::fromLatin1(iconvNames[which % 3]));
    // What the code page can carry of the text, then what XML can.
    const QString text = xmlChars(codePage.roundTrip(xmlChars(input)));
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<r><t a=\"1\">%2</t><u/></r>")
                            .arg(QLatin1String(names[which % 3]), escaped(text));
    XmlDocument doc;
    FUZZ_CHECK(doc.loadXml(codePage.encode(xml)));
    const XmlNode t = doc.selectSingleNode(QStringLiteral("//t"));
    FUZZ_CHECK(!t.isNull());
    FUZZ_CHECK(t.name() == QStringLiteral("t"));
    // A text of XML white space alone (blank, tab, line feed) is left out.
    bool blank = true;
    for (QChar c : text)
        blank = blank && (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'));
    FUZZ_CHECK(t.text() == (blank ? QString() : text));
    FUZZ_CHECK(doc.selectNodes(QStringLiteral("/r/*")).length() == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    checkAnyBytes(bytes, QString::fromLatin1(kCharsets[data[0] % std::size(kCharsets)]));
    checkTextRoundTrip(fuzz::textFromBytes(data, size), data[0] >> 1);
    return 0;
}
