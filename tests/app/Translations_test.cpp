// The message catalogue: every translatable text of the program has a finished Japanese
// translation in translations/*_ja.ts, and the catalogue built into the program is what
// the program shows (Japanese by default, English with ui/language=en).
#include "app/Translations.h"
#include "platform/Settings.h"
#include "fakes/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::TempFolder;

namespace {

struct TsMessage {
    QString translation;
    bool finished = false;
    QString file;
};
using Key = std::pair<QString, QString>; // context, source text

// Reads a Qt Linguist TS file: every (context, source) with its translation.
QMap<Key, TsMessage> readTs(const QString &path, QString *error)
{
    QMap<Key, TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context, source;
    TsMessage current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name") && context.isNull()) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                source.clear();
                current = TsMessage{};
                current.file = QFileInfo(path).fileName();
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                current.finished = type.isEmpty();
                current.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("message"))
                messages.insert({context, source}, current);
            else if (xml.name() == QLatin1String("context"))
                context = QString();
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1: %2 (line %3)").arg(path, xml.errorString()).arg(xml.lineNumber());
    return messages;
}

QString sourceDir() { return QStringLiteral(VELLUMAR_SOURCE_DIR); }

QStringList translationFiles()
{
    QDir dir(sourceDir() + QStringLiteral("/translations"));
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("*_ja.ts")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

// A TS <message> ready to paste into a translations file.
QString asTsEntry(const Key &key)
{
    return QStringLiteral("<context><name>%1</name><message><source>%2</source>"
                          "<translation>日本語</translation></message></context>")
        .arg(key.first.toHtmlEscaped(), key.second.toHtmlEscaped());
}

} // namespace

TEST(Translations, EveryTranslationFileIsWellFormedAndAgreesWithTheOthers)
{
    const QStringList files = translationFiles();
    ASSERT_FALSE(files.isEmpty());
    QMap<Key, TsMessage> all;
    for (const QString &path : files) {
        QString error;
        const QMap<Key, TsMessage> messages = readTs(path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
            const auto previous = all.constFind(it.key());
            if (previous != all.cend()) {
                EXPECT_EQ(previous->translation, it->translation)
                    << "\"" << it.key().second.toStdString() << "\" is translated differently in "
                    << previous->file.toStdString() << " and " << it->file.toStdString();
            }
            all.insert(it.key(), *it);
        }
    }
}

TEST(Translations, EveryTranslatableTextInTheProgramHasAFinishedJapaneseTranslation)
{
    // lupdate lists what the program passes to translate(), tr() and QT_TRANSLATE_NOOP.
    TempFolder temp;
    const QString listed = temp.path() + QStringLiteral("/listed_ja.ts");
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(VELLUMAR_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-target-language"), QStringLiteral("ja_JP"), sourceDir() + QStringLiteral("/src"),
                   QStringLiteral("-ts"), listed});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
    QString error;
    const QMap<Key, TsMessage> wanted = readTs(listed, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(wanted.isEmpty()) << "lupdate found no translatable text in src/";

    QMap<Key, TsMessage> translated;
    for (const QString &path : translationFiles()) {
        const QMap<Key, TsMessage> messages = readTs(path, &error);
        for (auto it = messages.cbegin(); it != messages.cend(); ++it)
            translated.insert(it.key(), *it);
    }

    QStringList missing;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const auto found = translated.constFind(it.key());
        if (found == translated.cend() || !found->finished || found->translation.trimmed().isEmpty())
            missing.append(asTsEntry(it.key()));
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size()
                                   << " text(s) of src/ lack a finished Japanese translation in "
                                      "translations/*_ja.ts:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(Translations, JapaneseIsTheDefaultAndEnglishKeepsTheSourceTexts)
{
    const struct {
        const char *language;
        bool program;
        const char *failed;
        const char *cancel;
    } cases[] = {
        {"ja", true, "ブログへの投稿に失敗しました。", "キャンセル"},
        {"", true, "ブログへの投稿に失敗しました。", "キャンセル"},
        {"en", false, "Publishing to the blog failed.", "Cancel"},
        {" EN ", false, "Publishing to the blog failed.", "Cancel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const TranslationsLoaded loaded = installTranslations(QString::fromUtf8(c.language));
        EXPECT_EQ(loaded.program, c.program);
        EXPECT_EQ(loaded.qt, c.program);
        EXPECT_EQ(QCoreApplication::translate("Command", "Publishing to the blog failed.").toStdString(), c.failed);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), c.cancel);
    }
    installTranslations(QStringLiteral("en"));
}

// As the program starts (no settings file: the default language), in whatever locale the
// process was started: run below by the next test under several locales.
TEST(Translations, ChildStartsInJapaneseWithoutSettings)
{
    if (qEnvironmentVariableIsEmpty("VELLUMAR_TRANSLATIONS_CHILD"))
        GTEST_SKIP() << "run by JapaneseWhateverTheLocale";
    TempFolder config;
    const Settings settings = Settings::load(config.file(QStringLiteral("none.ini")));
    installTranslations(settings.uiLanguage);
    EXPECT_EQ(QCoreApplication::translate("CommandGuard", "%1 failed.").arg(QStringLiteral("ブログへの投稿")).toStdString(),
              "ブログへの投稿に失敗しました。");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "キャンセル");
}

TEST(Translations, JapaneseWhateverTheLocale)
{
    for (const char *locale : {"ja_JP.UTF-8", "C.UTF-8", "en_US.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELLUMAR_TRANSLATIONS_CHILD"), QStringLiteral("1"));
        for (const char *name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.insert(QLatin1String(name), QLatin1String(locale));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=Translations.ChildStartsInJapaneseWithoutSettings")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}
