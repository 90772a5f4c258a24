#include "platform/TextCharset.h"

#include "fakes/FakeHttpServer.h"
#include "fakes/QtPrinters.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/Settings.h"
#include "platform/XmlDocument.h"
#include "platform/http/XmlFetch.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct PrecedenceCase {
    const char *name;
    QByteArray bytes;
    const char *contentType;
    const char *charset;   // what chooseCharset answers
    qsizetype bomSize;
};

TEST(TextCharset, OneOrderOfPrecedence)
{
    const PrecedenceCase cases[] = {
        {"nothing said: UTF-8", "<a>x</a>", "", "UTF-8", 0},
        {"the header's charset", "<a>x</a>", "text/xml; charset=EUC-JP", "EUC-JP", 0},
        {"a quoted header charset", "<a>x</a>", "text/html; charset=\"Shift_JIS\"", "Shift_JIS", 0},
        {"a bare charset name", "<a>x</a>", "Shift_JIS", "Shift_JIS", 0},
        {"a header without charset", "<a>x</a>", "text/xml", "UTF-8", 0},
        {"the declaration", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", "", "Shift_JIS", 0},
        {"the declaration over the header", "<?xml version='1.0' encoding='EUC-JP'?><a/>",
         "text/xml; charset=Shift_JIS", "EUC-JP", 0},
        {"a declaration after blanks", "\r\n <?xml version=\"1.0\" encoding=\"EUC-JP\"?><a/>", "", "EUC-JP", 0},
        {"a declaration without encoding leaves the header", "<?xml version=\"1.0\"?><a/>",
         "text/xml; charset=EUC-JP", "EUC-JP", 0},
        {"encoding later in the text is no declaration", "<a>encoding=\"EUC-JP\"</a>", "", "UTF-8", 0},
        {"a UTF-8 mark over declaration and header",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", "text/xml; charset=EUC-JP", "UTF-8", 3},
        {"a UTF-16LE mark", QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), "text/xml; charset=Shift_JIS", "UTF-16LE", 2},
        {"a UTF-16BE mark", QByteArray("\xFE\xFF\0<\0a\0/\0>", 10), "", "UTF-16BE", 2},
        {"a UTF-32LE mark", QByteArray("\xFF\xFE\0\0<\0\0\0", 8), "", "UTF-32LE", 4},
        {"UTF-16LE without mark", QByteArray("<\0?\0x\0m\0l\0", 10), "text/xml; charset=Shift_JIS", "UTF-16LE", 0},
        {"UTF-16BE without mark", QByteArray("\0<\0?\0x\0m\0l", 10), "", "UTF-16BE", 0},
    };
    for (const PrecedenceCase &c : cases) {
        const TextCharset chosen = chooseCharset(c.bytes, QString::fromLatin1(c.contentType));
        EXPECT_EQ(chosen.name, QString::fromLatin1(c.charset)) << c.name;
        EXPECT_EQ(chosen.bomSize, c.bomSize) << c.name;
    }
}

// The declaration and the Content-Type are read by hand; they name what these patterns
// find, for texts at every edge of them.
TEST(TextCharset, DeclarationAndHeaderAreReadAsTheirPatternsSay)
{
    const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml\\s[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    const auto byPatterns = [&](const QByteArray &bytes, const QString &contentType) {
        const QRegularExpressionMatch d = declaration.match(QString::fromLatin1(bytes.left(1024)));
        if (d.hasMatch())
            return d.captured(1);
        const QString value = contentType.trimmed();
        const QRegularExpressionMatch c = charset.match(value);
        if (c.hasMatch())
            return c.captured(1);
        if (value.isEmpty() || value.contains(QLatin1Char('/')) || value.contains(QLatin1Char(';'))
            || value.contains(QLatin1Char('=')))
            return QStringLiteral("UTF-8");
        return value;
    };
    const QByteArray declarations[] = {
        "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>",
        "<?xml encoding='Shift_JIS'?>",
        "<?xml\tversion='1.0'\r\nencoding \t= \"ISO-8859-1\" ?>",
        "\v\f <?xml version=\"1.0\" encoding=\"a.b_c:d-9\"?>",
        "<?xml version=\"1.0\" encoding=\"EUC-JP'?>", // either quote closes
        "<?xml version=\"1.0\" encoding=EUC-JP?>",    // unquoted: none
        "<?xml version=\"1.0\" encoding=\"\"?>",      // empty: none
        "<?xml version=\"1.0\" encoding=\"EUC JP\"?>", // a blank inside: none
        "<?xml version=\"1.0\"?><a encoding=\"EUC-JP\"/>", // after the declaration: none
        "<?xml encodingx encoding=\"EUC-JP\"?>",      // the second one counts
        "<?xml encoding= encoding=\"EUC-JP\"?>",
        "<?xmlencoding=\"EUC-JP\"?>",                 // no blank after xml: none
        "<?XML encoding=\"EUC-JP\"?>",                // the name's case counts
        "<?xml ENCODING=\"EUC-JP\"?>",
        "x<?xml encoding=\"EUC-JP\"?>",
        "<?xml encoding=\"EUC-JP",                    // cut off
        "<?xml encoding",
        "<?xml ",
        "<?xml",
        "",
        "\xA0<?xml encoding=\"EUC-JP\"?>", // no blank of the grammar before it
        "<?xml version=\"1.0\" encoding=\"\xE9UC\"?>",
        QByteArray("<?xml ") + QByteArray(1010, ' ') + "encoding=\"EUC-JP\"?>", // past the first 1024 bytes
        QByteArray("<?xml ") + QByteArray(990, ' ') + "encoding=\"EUC-JP\"?>",
    };
    const char *contentTypes[] = {
        "", "text/xml", "text/xml; charset=EUC-JP", "text/xml; CharSet = \"Shift_JIS\"", "text/xml;charset=\"\"",
        "text/xml; charset=\"; x", "text/xml; charset=", "charset=UTF-8", "  Shift_JIS  ", "x=y", "a;b",
        "text/html; xcharset=EUC-JP", "text/html; charset =\t\"ISO-2022-JP\"; q=1", "text/html; charset\"=x",
        "text/xml; charset=; charset=EUC-JP", "text/xml; charset=\xE9t\xE9",
    };
    for (const QByteArray &bytes : declarations) {
        for (const char *type : contentTypes) {
            const QString contentType = QString::fromLatin1(type);
            EXPECT_EQ(chooseCharset(bytes, contentType).name, byPatterns(bytes, contentType))
                << bytes.left(60).toStdString() << " | " << type;
        }
    }
}

TEST(TextCharset, DecodesShiftJisAsWindowsReadsIt)
{
    // "①" and "～" exist only in Windows' form of Shift_JIS; 0x5C is a backslash there.
    const QString text = QStringLiteral("丸数字①～\\");
    const QByteArray sjis = CodePage::cp932().encode(text);
    EXPECT_EQ(decodeText(sjis, chooseCharset(sjis, QStringLiteral("text/html; charset=Shift_JIS"))), text);
    EXPECT_EQ(decodeText(sjis, chooseCharset(sjis, QStringLiteral("text/html; charset=x-sjis"))), text);
    const QByteArray utf16 = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(decodeText(utf16, chooseCharset(utf16, QString())), text);
    EXPECT_EQ(decodeText("ok\xFF", chooseCharset("ok\xFF", QString())), QStringLiteral("ok\uFFFD"));
    EXPECT_THROW(decodeText("x", TextCharset{QStringLiteral("x-nothing")}), Error);
}

// Both callers, over a real connection: the same bytes give the same text.
TEST(TextCharset, ResponseTextAndXmlDocumentAgree)
{
    const QString japanese = QStringLiteral("日本語①");
    const QByteArray sjis = CodePage::cp932().encode(japanese);
    const QByteArray euc = CodePage(QStringLiteral("EUC-JP")).encode(japanese);
    const QString element = QStringLiteral("<a>") + japanese + QStringLiteral("</a>");
    const QByteArray utf16le(reinterpret_cast<const char *>(element.utf16()), element.size() * 2);
    struct Case {
        const char *name;
        QByteArray body;
        const char *contentType;
    };
    const Case cases[] = {
        {"Shift_JIS by the header", "<a>" + sjis + "</a>", "text/xml; charset=Shift_JIS"},
        {"Shift_JIS by the declaration", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>" + sjis + "</a>", "text/xml"},
        {"declaration and header disagree",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>" + euc + "</a>", "text/xml; charset=Shift_JIS"},
        {"a mark over the header", "\xEF\xBB\xBF<a>" + japanese.toUtf8() + "</a>", "text/xml; charset=Shift_JIS"},
        {"a UTF-16 mark", "\xFF\xFE" + utf16le, "text/xml; charset=Shift_JIS"},
        {"UTF-16 named by the header only", utf16le, "text/xml; charset=UTF-16LE"},
    };
    FakeHttpServer server;
    Settings settings;
    settings.networkTimeoutSeconds = 10;
    for (const Case &c : cases) {
        server.route("/answer", FakeResponse{200, c.contentType, c.body.toStdString()});
        HttpRequest http(settings);
        http.open(QStringLiteral("GET"), server.url(QStringLiteral("/answer")));
        http.send();
        EXPECT_TRUE(http.responseText().endsWith(QStringLiteral("<a>") + japanese + QStringLiteral("</a>")))
            << c.name << ": " << http.responseText().toStdString();

        XmlDocument doc;
        ASSERT_TRUE(loadXmlFrom(doc, server.url(QStringLiteral("/answer")), settings)) << c.name << doc.parseError().reason.toStdString();
        EXPECT_EQ(doc.documentElement().text(), japanese) << c.name;
    }
}

} // namespace
