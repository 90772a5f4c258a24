#include "shell/PreferencesWindow.h"

#include "platform/DesktopKeyring.h"
#include "platform/Errors.h"
#include "platform/SecretSettings.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vellumar {
namespace {

constexpr SettingTab allTabs[] = {SettingTab::General, SettingTab::Sources, SettingTab::Publishing,
                                  SettingTab::AutoPost};

bool isCombo(const SettingKey &key) { return key.kind == SettingKind::Switch || key.kind == SettingKind::Choice; }

} // namespace

PreferencesOptions PreferencesOptions::standard()
{
    PreferencesOptions o;
    o.iniPath = Settings::defaultFilePath();
    o.keyring = ProgramKeyring();
    o.passwordProtection = PasswordProtection(PasswordProtection::defaultKeyFilePath(), o.keyring);
    o.showMessage = showMessageBox;
    return o;
}

PreferencesWindow *PreferencesWindow::open(QWidget *parent, PreferencesOptions options)
{
    static QPointer<PreferencesWindow> window;
    if (!window) {
        window = new PreferencesWindow(std::move(options), parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

PreferencesWindow::PreferencesWindow(PreferencesOptions options, QWidget *parent)
    : QDialog(parent), m_options(std::move(options))
{
    if (!m_options.showMessage)
        m_options.showMessage = showMessageBox;
    setObjectName(QStringLiteral("PreferencesWindow"));
    setWindowTitle(tr("Preferences"));
    setModal(false);
    setWindowModality(Qt::NonModal);

    auto *layout = new QVBoxLayout(this);
    m_keyringNotice = new QLabel(this);
    m_keyringNotice->setObjectName(QStringLiteral("keyringNotice"));
    m_keyringNotice->setWordWrap(true);
    m_keyringNotice->setFrameShape(QFrame::StyledPanel);
    m_keyringNotice->hide();
    layout->addWidget(m_keyringNotice);
    m_moveSecrets = new QCheckBox(this);
    m_moveSecrets->setObjectName(QStringLiteral("moveSecrets"));
    m_moveSecrets->hide();
    layout->addWidget(m_moveSecrets);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(m_tabs);
    for (SettingTab tab : allTabs)
        buildTab(tab);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesWindow::reject);
    layout->addWidget(buttons);

    loadValues();
    resize(640, 560);
}

void PreferencesWindow::buildTab(SettingTab tab)
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    addKeyGroups(tab, content, contentLayout);
    if (tab == SettingTab::General)
        contentLayout->addWidget(makeSavedPasswordsGroup(content));
    contentLayout->addStretch();
    scroll->setWidget(content);
    pageLayout->addWidget(scroll);
    pageLayout->addWidget(makeResetButton(tab, page), 0, Qt::AlignRight);
    m_tabs->addTab(page, SettingTabCaption(tab));
}

void PreferencesWindow::addKeyGroups(SettingTab tab, QWidget *content, QVBoxLayout *contentLayout)
{
    QString currentSection;
    QFormLayout *form = nullptr;
    for (const SettingKey &key : SettingKeys()) {
        if (key.tab != tab)
            continue;
        if (!form || key.translatedSection() != currentSection) {
            currentSection = key.translatedSection();
            auto *group = new QGroupBox(currentSection, content);
            form = new QFormLayout(group);
            contentLayout->addWidget(group);
        }
        addKeyRow(key, form, content);
    }
}

void PreferencesWindow::addKeyRow(const SettingKey &key, QFormLayout *form, QWidget *content)
{
    const QString name = QLatin1String(key.key);
    QWidget *field = nullptr;
    QWidget *row = nullptr;
    if (isCombo(key)) {
        field = makeChoiceField(key, content);
    } else {
        QLineEdit *line = makeTextField(key, content);
        field = line;
        if (key.kind == SettingKind::Folder)
            row = makeFolderRow(line, name, content);
    }
    field->setObjectName(name);
    field->setToolTip(key.translatedTooltip());
    auto *label = new QLabel(key.translatedCaption(), content);
    label->setToolTip(key.translatedTooltip());
    label->setBuddy(field);
    form->addRow(label, row ? row : field);
    m_fields.insert(name, field);
}

QComboBox *PreferencesWindow::makeChoiceField(const SettingKey &key, QWidget *content)
{
    auto *combo = new QComboBox(content);
    // A long default note must not widen the tab past the window.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(16);
    combo->addItem(tr("Default (%1)").arg(key.placeholder()), QString());
    const QStringList values = key.kind == SettingKind::Switch
        ? QStringList{QStringLiteral("true"), QStringLiteral("false")}
        : key.choiceList();
    for (const QString &v : values)
        combo->addItem(v, v);
    return combo;
}

QLineEdit *PreferencesWindow::makeTextField(const SettingKey &key, QWidget *content)
{
    auto *line = new QLineEdit(content);
    line->setPlaceholderText(key.placeholder());
    if (key.isSecret())
        line->setEchoMode(QLineEdit::Password);
    return line;
}

QWidget *PreferencesWindow::makeFolderRow(QLineEdit *line, const QString &name, QWidget *content)
{
    auto *row = new QWidget(content);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(line);
    auto *choose = new QPushButton(tr("Choose..."), row);
    choose->setObjectName(name + QStringLiteral("/choose"));
    rowLayout->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, [this, line] {
        const QString start = line->text().isEmpty() ? Settings::defaultWorkingFolder() : line->text();
        const QString chosen = QFileDialog::getExistingDirectory(this, tr("Working folder"), start);
        if (!chosen.isEmpty())
            line->setText(chosen);
    });
    return row;
}

QGroupBox *PreferencesWindow::makeSavedPasswordsGroup(QWidget *content)
{
    auto *group = new QGroupBox(tr("Saved passwords"), content);
    auto *groupLayout = new QVBoxLayout(group);
    m_keyPlace = new QLabel(group);
    m_keyPlace->setObjectName(QStringLiteral("keyPlace"));
    m_keyPlace->setWordWrap(true);
    groupLayout->addWidget(m_keyPlace);
    auto *copy = new QPushButton(tr("Keep a copy of the key in the key file for cron runs"), group);
    copy->setObjectName(QStringLiteral("copyKeyForCron"));
    copy->setToolTip(tr("Runs without the desktop keyring (cron) open the saved passwords with the key file. "
                        "The copy is readable by you only (mode 0600)."));
    connect(copy, &QPushButton::clicked, this, &PreferencesWindow::copyKeyForCron);
    groupLayout->addWidget(copy);
    return group;
}

QPushButton *PreferencesWindow::makeResetButton(SettingTab tab, QWidget *page)
{
    auto *reset = new QPushButton(tr("Restore defaults"), page);
    reset->setObjectName(QStringLiteral("reset/%1").arg(int(tab)));
    reset->setToolTip(tr("Empties the fields of this tab, so that each takes its default. The secrets stay."));
    connect(reset, &QPushButton::clicked, this, [this, tab] { resetTab(tab); });
    return reset;
}

QString PreferencesWindow::value(const QString &key) const
{
    QWidget *field = m_fields.value(key);
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentData().toString();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    return {};
}

void PreferencesWindow::setValue(const QString &key, const QString &value)
{
    QWidget *field = m_fields.value(key);
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        int index = combo->findData(value);
        if (index < 0) {
            // A value written by hand that the choices lack is shown and kept as it is.
            combo->addItem(value, value);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    } else if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->setText(value);
    }
}

void PreferencesWindow::loadValues()
{
    const QHash<QString, QString> values = ReadSettingValues(m_options.iniPath);
    for (const SettingKey &key : SettingKeys()) {
        const QString name = QLatin1String(key.key);
        QString v = values.value(name);
        if (key.isSecret()) {
            if (!v.isEmpty()) {
                m_secretsInFile << name;
            } else if (m_options.keyring && m_keyringProblem.isEmpty()) {
                try {
                    const SecretStore::Lookup found = m_options.keyring->read(name);
                    if (found.outcome == SecretStore::Outcome::Found)
                        v = QString::fromUtf8(found.value);
                    else if (found.outcome == SecretStore::Outcome::Unreachable)
                        m_keyringProblem = found.problem;
                } catch (const RunStopped &) {
                    m_keyringProblem = tr("the wait for it was stopped");
                }
            }
        }
        m_original.insert(name, v);
        setValue(name, v);
    }
    if (!m_options.keyring)
        m_keyringProblem = tr("no desktop keyring is set up for the program");

    if (!m_keyringProblem.isEmpty()) {
        m_keyringNotice->setText(SecretPlacesNotice(m_keyringProblem, m_options.passwordProtection, m_options.iniPath));
        m_keyringNotice->show();
    } else if (!m_secretsInFile.isEmpty()) {
        m_moveSecrets->setText(tr("The settings file holds secrets (%1) as plain text: move them into the desktop "
                                  "keyring with OK")
                                   .arg(m_secretsInFile.join(QStringLiteral(", "))));
        m_moveSecrets->setChecked(true);
        m_moveSecrets->show();
    }
    m_keyPlace->setText(tr("The key that seals the saved passwords is %1.")
                            .arg(m_options.passwordProtection.keyPlace(m_keyringProblem)));
}

void PreferencesWindow::resetTab(SettingTab tab)
{
    for (const SettingKey &key : SettingKeys()) {
        if (key.tab == tab && !key.isSecret())
            setValue(QLatin1String(key.key), QString());
    }
}

bool PreferencesWindow::saveSecrets(QHash<QString, QString> &changes)
{
    QStringList notInKeyring;
    for (const QString &name : SecretSettingKeys()) {
        const QString v = value(name);
        const bool inFile = m_secretsInFile.contains(name);
        const bool move = inFile && m_moveSecrets->isChecked();
        if (v == m_original.value(name) && !move)
            continue;
        if (inFile && !move) {
            changes.insert(name, v); // the user keeps it in the file
            continue;
        }
        bool stored = false;
        if (m_options.keyring && m_keyringProblem.isEmpty()) {
            try {
                const SecretStore::Done done = v.isEmpty() ? m_options.keyring->remove(name)
                                                           : m_options.keyring->write(name, v.toUtf8());
                stored = done.ok;
                if (!done.ok)
                    m_keyringProblem = done.problem;
            } catch (const RunStopped &) {
                m_keyringProblem = tr("the wait for it was stopped");
            }
        }
        if (stored) {
            if (inFile)
                changes.insert(name, QString()); // the keyring holds it now
        } else {
            changes.insert(name, v);
            if (!v.isEmpty())
                notInKeyring << name;
        }
    }
    if (!notInKeyring.isEmpty())
        m_options.showMessage(this,
                              tr("The desktop keyring did not take the secrets (%1): %2.\nThey were written into the "
                                 "settings file \"%3\" instead, which only you may read.")
                                  .arg(notInKeyring.join(QStringLiteral(", ")), m_keyringProblem, m_options.iniPath),
                              QMessageBox::Warning);
    return true;
}

bool PreferencesWindow::save()
{
    for (const SettingKey &key : SettingKeys()) {
        const QString name = QLatin1String(key.key);
        const QString problem = CheckSettingValue(key, value(name));
        if (problem.isEmpty())
            continue;
        for (int i = 0; i < m_tabs->count(); ++i) {
            if (m_tabs->widget(i)->isAncestorOf(m_fields.value(name)))
                m_tabs->setCurrentIndex(i);
        }
        m_fields.value(name)->setFocus();
        m_options.showMessage(this, tr("The settings were not saved.") + QLatin1Char('\n') + problem,
                              QMessageBox::Warning);
        return false;
    }
    QHash<QString, QString> changes;
    for (const SettingKey &key : SettingKeys()) {
        const QString name = QLatin1String(key.key);
        if (!key.isSecret() && value(name) != m_original.value(name))
            changes.insert(name, value(name));
    }
    saveSecrets(changes);
    try {
        WriteSettingValues(m_options.iniPath, changes);
    } catch (const Error &e) {
        m_options.showMessage(this, e.text(), QMessageBox::Warning);
        return false;
    }
    Q_EMIT saved();
    return true;
}

void PreferencesWindow::accept()
{
    if (save())
        QDialog::accept();
}

void PreferencesWindow::copyKeyForCron()
{
    try {
        m_options.passwordProtection.keepCopyInFile();
        m_keyPlace->setText(tr("The key that seals the saved passwords is %1.")
                                .arg(m_options.passwordProtection.keyPlace(m_keyringProblem)));
    } catch (const Error &e) {
        m_options.showMessage(this, e.text(), QMessageBox::Warning);
    } catch (const RunStopped &) {
    }
}

} // namespace vellumar
