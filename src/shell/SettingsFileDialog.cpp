#include "shell/SettingsFileDialog.h"

#include "compose/SavedFieldSets.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

namespace vellumar {

std::unique_ptr<QFileDialog> MakeSettingsFileDialog(QWidget *parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("ファイルを開く"), QStringLiteral("/"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile); // the file and its folder must exist
    const QStringList filters{QStringLiteral("テキストファイル(*.txt)"), QStringLiteral("すべてのファイル(*.*)")};
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.first());
    return dialog;
}

std::optional<QString> ChooseSettingsFile(QWidget *parent)
{
    std::unique_ptr<QFileDialog> dialog = MakeSettingsFileDialog(parent);
    const QPointer<QFileDialog> guard = dialog.get();
    const int result = dialog->exec();
    if (!guard) { // the parent went away while the dialog was open, and took it along
        (void)dialog.release();
        return std::nullopt;
    }
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

void LoadChosenSettingsFile(QWidget *parent, EditorFields &fields, const Environment &env,
                            const SettingsFileChooser &choose, const PasswordProtection &protection)
{
    const std::optional<QString> path = choose(parent);
    if (!path)
        return;
    LoadFieldSets(*path, fields, env, protection);
}

} // namespace vellumar
