#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace vellumar {
namespace {

struct Installed {
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
};

Installed &installed()
{
    static Installed i;
    return i;
}

void remove(std::unique_ptr<QTranslator> &translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
}

bool install(std::unique_ptr<QTranslator> &slot, const QString &file, const QString &folder = {})
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    slot = std::move(translator);
    return true;
}

} // namespace

QString programCatalogue() { return QStringLiteral(":/i18n/vellumar_ja.qm"); }

TranslationsLoaded installTranslations(const QString &language)
{
    Installed &i = installed();
    remove(i.program);
    remove(i.qt);
    TranslationsLoaded loaded;
    if (language.trimmed().compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) {
        return loaded;
    }
    loaded.program = install(i.program, programCatalogue());
    loaded.qt = install(i.qt, QStringLiteral("qtbase_ja.qm"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded;
}

} // namespace vellumar
