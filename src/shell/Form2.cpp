#include "shell/Form2.h"

#include "compose/CloseCommand.h"
#include "compose/SavedFieldSets.h"
#include "compose/CategoryListCommand.h"
#include "compose/PreviewCommand.h"
#include "platform/DesktopKeyring.h"
#include "platform/Environment.h"
#include "platform/SecretSettings.h"
#include "platform/Errors.h"
#include "shell/AppIcon.h"
#include "shell/PreferencesWindow.h"
#include "shell/ProgressWindow.h"
#include "shell/ShellFonts.h"
#include "shell/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QFileInfo>

namespace vellumar {
namespace {

// Names the control and places it at a position and size given in twips.
template <typename W>
W *place(W *widget, const char *name, const QRect &twips)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return widget;
}

QLabel *label(QWidget *client, const char *name, QRect twips, const QString &caption = {})
{
    auto *l = place(new QLabel(caption, client), name, twips);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QLineEdit *textBox(QWidget *client, const char *name, QRect twips)
{
    return place(new QLineEdit(client), name, twips);
}

QPushButton *button(QWidget *client, const char *name, QRect twips, const QString &caption)
{
    return place(new QPushButton(caption, client), name, twips);
}

void setFontSize(QWidget *w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

// Makes a one-line label's caption fit its fixed width by its font: the point size is
// lowered in half points (to 6 at the least) until the whole caption fits.
void fitCaptionToWidth(QLabel *label)
{
    QFont f = label->font();
    const int width = label->contentsRect().width();
    while (QFontMetrics(f).horizontalAdvance(label->text()) > width && f.pointSizeF() > 6.0)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
}

} // namespace

Form2Options Form2Options::standard()
{
    Form2Options o;
    o.showMessage = showMessageBox;
    o.chooseSettingsFile = ChooseSettingsFile;
    o.browserLauncher = [](const Settings &current) { return std::make_unique<ChromiumLauncher>(current); };
    o.passwordProtection = [] { return PasswordProtection(PasswordProtection::defaultKeyFilePath(), ProgramKeyring()); };
    o.preferences = [] { return PreferencesOptions::standard(); };
    o.endProgram = [] { QCoreApplication::quit(); };
    o.confirm = [](QWidget *parent, const QString &question) {
        return QMessageBox::question(parent, QStringLiteral("Vellumar"), question) == QMessageBox::Yes;
    };
    o.editPostOptions = [](QWidget *parent, const PostOptions &current) {
        return EditPostOptions(parent, current, showMessageBox);
    };
    return o;
}

void openPreferences(QWidget *parent, Form2Options &options)
{
    PreferencesWindow *window = PreferencesWindow::open(parent, options.preferences ? options.preferences()
                                                                                    : PreferencesOptions::standard());
    // Once saved, the next command of every window runs with the new settings.
    const std::shared_ptr<SharedSettings> shared = options.settings;
    // One connection per window: open() raises the window when it is already open.
    const char *connected = "vellumar.reloadsSettings";
    if (!window || !shared || window->property(connected).toBool())
        return;
    window->setProperty(connected, true);
    QObject::connect(window, &PreferencesWindow::saved, shared.get(), [shared, window, show = options.showMessage] {
        const CommandEnd read = runCatching(QStringLiteral("reading the saved settings"), [&] { shared->reload(); });
        if (read.kind != CommandEnd::Kind::Succeeded && show)
            show(window, read.text(), QMessageBox::Warning);
    });
}

const Settings &Form2Options::currentSettings()
{
    if (!settings)
        settings = readSharedSettings();
    return settings->current();
}

Form2::Form2(Form2Options options, QWidget *parent)
    : QMainWindow(parent),
      m_options(std::move(options)),
      m_guard(this, [this](QWidget *, const QString &text, QMessageBox::Icon icon) { showMessage(text, icon); })
{
    // Whatever the caller left unset is the program's own.
    const Form2Options standard = Form2Options::standard();
    const auto orStandard = [](auto &option, const auto &fallback) {
        if (!option)
            option = fallback;
    };
    orStandard(m_options.showMessage, standard.showMessage);
    orStandard(m_options.chooseSettingsFile, standard.chooseSettingsFile);
    orStandard(m_options.browserLauncher, standard.browserLauncher);
    orStandard(m_options.passwordProtection, standard.passwordProtection);
    orStandard(m_options.endProgram, standard.endProgram);
    orStandard(m_options.confirm, standard.confirm);
    if (!m_options.editPostOptions) {
        m_options.editPostOptions = [show = m_options.showMessage](QWidget *owner, const PostOptions &current) {
            return EditPostOptions(owner, current, show);
        };
    }
    orStandard(m_options.preferences, standard.preferences);

    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("VELLUMAR"));
    setWindowIcon(appIcon());
    setFont(windowFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildMenu();
    buildControls();
    statusBar()->setObjectName(QStringLiteral("status"));
    statusBar()->setSizeGripEnabled(false);
    m_fields = std::make_unique<Form2Fields>(m_c);

    for (QWidget *command : {static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2),
                             static_cast<QWidget *>(Command3), static_cast<QWidget *>(Command5),
                             static_cast<QWidget *>(Command6)})
        m_guard.addCommand(command);
    m_guard.addCommand(menuSR);
    m_guard.addCommand(menuSH);
    m_guard.addCommand(menuPO);
    m_guard.addCommand(menuPV);
    m_guard.addCommand(menuPreferences);

    connect(Command1, &QPushButton::clicked, this, &Form2::command1Click);
    connect(Command5, &QPushButton::clicked, this, &Form2::command5Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::command2Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::command3Click);
    connect(menuSR, &QAction::triggered, this, &Form2::menuSRClick);
    connect(Command6, &QPushButton::clicked, this, &Form2::command6Click);
    connect(menuPO, &QAction::triggered, this, &Form2::menuPOClick);
    connect(menuPV, &QAction::triggered, this, &Form2::menuPVClick);
    connect(menuPreferences, &QAction::triggered, this, [this] { openPreferences(this, m_options); });
    // menuSH "設定保存(&A)" does nothing.
}

void Form2::buildMenu()
{
    QMenu *menuf = menuBar()->addMenu(QStringLiteral("ファイル（&F）"));
    menuf->setObjectName(QStringLiteral("menuf"));
    menuSR = menuf->addAction(QStringLiteral("設定読み込み(&O)"));
    menuSR->setObjectName(QStringLiteral("menuSR"));
    menuSH = menuf->addAction(QStringLiteral("設定保存(&A)"));
    menuSH->setObjectName(QStringLiteral("menuSH"));
    // The WordPress post options and the preview, after the specified two.
    menuf->addSeparator();
    menuPO = menuf->addAction(QStringLiteral("投稿オプション..."));
    menuPO->setObjectName(QStringLiteral("menuPO"));
    menuPV = menuf->addAction(QStringLiteral("プレビュー"));
    menuPV->setObjectName(QStringLiteral("menuPV"));
    QMenu *menutools = menuBar()->addMenu(tr("&Tools"));
    menutools->setObjectName(QStringLiteral("menutools"));
    menuPreferences = menutools->addAction(tr("Preferences..."));
    menuPreferences->setObjectName(QStringLiteral("menuPreferences"));
}

void Form2::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    // Labels first and lowered: where a label overlaps its box, the box is on top and
    // takes the click and the focus.
    Label2 = label(client, "Label2", {120, 0, 615, 495});
    Label3 = label(client, "Label3", {3120, 0, 2175, 375});
    Label6 = label(client, "Label6", {120, 600, 2295, 495});
    Label7 = label(client, "Label7", {120, 960, 2295, 495});
    Label4 = label(client, "Label4", {120, 1200, 1455, 375});
    Label5 = label(client, "Label5", {5520, 1200, 1215, 375});
    Label8 = label(client, "Label8", {360, 1920, 1935, 495});
    Label10 = label(client, "Label10", {120, 5400, 2895, 375});
    Label9 = label(client, "Label9", {120, 5880, 3135, 375});
    Label11 = label(client, "Label11", {4920, 6360, 1215, 375}, QStringLiteral("取込数"));
    Label12 = label(client, "Label12", {120, 6360, 1575, 255}, QStringLiteral("amazonアソシエイト："));
    Label13 = label(client, "Label13", {240, 6960, 1575, 255}, QStringLiteral("楽天アフィリエイト："));

    // The rest in reading order, which is also the tab order.
    m_c.id = textBox(client, "id", {480, 0, 2535, 375});
    m_c.pass = textBox(client, "pass", {4080, 0, 1935, 375});
    m_c.pass->setEchoMode(QLineEdit::Password);
    m_c.url = textBox(client, "url", {1680, 600, 4575, 375});
    m_c.bname = textBox(client, "bname", {1680, 1080, 3015, 375});
    Command5 = button(client, "Command5", {6480, 960, 1335, 495}, QStringLiteral("カテゴリ取得"));
    m_c.title = textBox(client, "title", {360, 1560, 4935, 375});
    m_c.Combo1 = place(new QComboBox(client), "Combo1", {5520, 1560, 2295, 300});
    m_c.Combo1->setEditable(true);
    m_c.Combo1->setInsertPolicy(QComboBox::NoInsert);
    m_c.note = place(new QPlainTextEdit(client), "note", {360, 2160, 7455, 3255});
    m_c.Text8 = textBox(client, "Text8", {3000, 5400, 3975, 375});
    m_c.Text2 = textBox(client, "Text2", {3000, 5880, 3975, 375});
    m_c.amazonid = textBox(client, "amazonid", {1800, 6360, 3015, 390});
    m_c.Text9 = textBox(client, "Text9", {5640, 6360, 615, 375});
    m_c.Check3 = place(new QCheckBox(QStringLiteral("楽天"), client), "Check3", {6360, 6240, 1455, 375});
    m_c.rakutenid = textBox(client, "rakutenid", {1800, 6840, 3015, 390});
    m_c.Check1 = place(new QCheckBox(QStringLiteral("amazon"), client), "Check1", {6360, 6720, 1335, 255});
    Command1 = button(client, "Command1", {120, 7320, 2055, 735}, QStringLiteral("書き込み"));
    Command3 = button(client, "Command3", {2280, 7320, 2055, 735}, QStringLiteral("連続書き込み"));
    Command2 = button(client, "Command2", {4440, 7320, 2055, 735}, QStringLiteral("CSV登録"));
    Command6 = button(client, "Command6", {6600, 7320, 2055, 735}, QStringLiteral("閉じる"));

    m_c.catego = textBox(client, "catego", {0, 0, 1215, 375});
    m_c.catego->hide();

    // The options of the next publish, on the free top line right of the password box.
    m_optionsSummary = label(client, "optionsSummary", {6120, 0, 2760, 375});
    m_optionsSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_optionsSummary->hide();

    for (QLabel *l : {Label2, Label3, Label6, Label7, Label4, Label5, Label8, Label10, Label9, Label11,
                      Label12, Label13})
        l->lower();

    addGuidance();
}

void Form2::addGuidance()
{
    // What goes in each box: a tooltip, and a placeholder while the box is empty.
    const struct {
        QWidget *box;
        QString placeholder;
        QString tooltip;
    } guidance[] = {
        {m_c.id, tr("Blog login ID"),
         tr("The login ID of the blog: the WordPress user name, the JUGEM, FC2 or DTI blog ID, or the e-mail "
            "address of the Seesaa account.")},
        {m_c.pass, tr("Blog password"), tr("The password of the blog login. Saved field sets keep it sealed.")},
        {m_c.url, tr("https://example.com/xmlrpc.php, or the admin login page"),
         tr("WordPress: the blog's XML-RPC address, such as https://example.com/xmlrpc.php.\n"
            "JUGEM, FC2, DTI blog and Seesaa: the address of the service's admin login page.\n"
            "The service is chosen by this address.")},
        {m_c.bname, tr("Seesaa only: the blog's title"),
         tr("Used by Seesaa only: the title of the blog to post to, exactly as the account lists it. The other "
            "services ignore it.")},
        {m_c.title, tr("Title of the article"), tr("The title of the article.")},
        {m_c.Combo1, tr("Category (optional)"),
         tr("The category of the article, as the blog names it. \"カテゴリ取得\" lists a WordPress blog's "
            "categories. Empty: no category is set.")},
        {m_c.note, tr("Body of the article"),
         tr("The body of the article. The fetched blocks (YouTube, blog search, Amazon, 楽天) are added after it.")},
        {m_c.Text8, tr("Keyword for the blog search, Amazon and 楽天 (optional)"),
         tr("The keyword of the blog search and of the Amazon and 楽天 product blocks. Optional.")},
        {m_c.Text2, tr("Keyword for a YouTube video (optional)"),
         tr("A YouTube video found by this keyword is added to the article. Empty: no video.")},
        {m_c.amazonid, tr("Amazon associate tag (optional)"),
         tr("Your Amazon associate tag for the product links. Empty: the tag in the settings is used.")},
        {m_c.Text9, tr("Count"),
         tr("How many blog search results and 楽天 products to fetch (a whole number; the Amazon block is not "
            "limited by it).")},
        {m_c.rakutenid, tr("楽天 affiliate ID (optional)"),
         tr("Your 楽天 affiliate ID for the product links. Empty: the ID in the settings is used.")},
    };
    for (const auto &g : guidance) {
        g.box->setToolTip(g.tooltip);
        if (auto *line = qobject_cast<QLineEdit *>(g.box))
            line->setPlaceholderText(g.placeholder);
        else if (auto *text = qobject_cast<QPlainTextEdit *>(g.box))
            text->setPlaceholderText(g.placeholder);
        else if (auto *combo = qobject_cast<QComboBox *>(g.box))
            combo->lineEdit()->setPlaceholderText(g.placeholder);
    }
    m_c.Check1->setToolTip(tr("Adds Amazon products found by the keyword to the article."));
    m_c.Check3->setToolTip(tr("Adds 楽天 products found by the keyword to the article."));
}

void Form2::load()
{
    show();

    new OuterGeometry(this, twipsSize(9000, 9100), twipsPoint(600, 200));

    Command3->setText(QStringLiteral("設定読込み"));
    Command2->setText(QStringLiteral("設定保存"));
    Command1->setText(QStringLiteral("ブログへ投稿"));
    Label6->setText(QStringLiteral("RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ"));

    for (QLineEdit *box : {m_c.Text8, m_c.Text9, m_c.Text2, m_c.id, m_c.pass, m_c.url, m_c.bname, m_c.title,
                           m_c.catego}) {
        setFontSize(box, 8);
        box->clear();
    }

    const struct {
        QLabel *label;
        QString caption;
    } captions[] = {
        {Label2, QStringLiteral("ID")},
        {Label3, QStringLiteral("PassWord")},
        {Label4, QStringLiteral("タイトル")},
        {Label5, QStringLiteral("カテゴリー")},
        {Label6, Label6->text()},
        {Label7, QStringLiteral("ブログタイトル")},
        {Label8, QStringLiteral("本文")},
        {Label9, QStringLiteral("You Tube動画投稿用キーワード\r\n(オプション)")},
        {Label10, QStringLiteral("投稿用検索キーワード(オプション)")},
    };
    for (const auto &c : captions) {
        c.label->setText(c.caption);
        c.label->setFont(labelFont());
    }
    fitCaptionToWidth(Label12);
    fitCaptionToWidth(Label13);
}

bool Form2::runCommand(const QString &command, const QString &what, const std::function<void(Progress &)> &work)
{
    statusBar()->clearMessage(); // the last command's confirmation
    statusBar()->setToolTip(QString());
    const bool succeeded = m_guard.run(command, what, work);
    if (m_closeRequested && !m_guard.isRunning()) {
        // The window was closed during the run, which has now unwound. What it had
        // already done (a draft left on the blog) is still worth a word.
        if (!m_guard.lastStopDone().isEmpty())
            m_options.showMessage(nullptr, stopMessage(m_guard.lastStopDone()), QMessageBox::Information);
        close();
        return false;
    }
    return succeeded;
}

void Form2::showMessage(const QString &text, QMessageBox::Icon icon)
{
    // Once the user has closed the window nothing more is shown.
    if (m_closeRequested)
        return;
    // A message during a run takes the place of the progress window.
    m_guard.hideProgress();
    m_options.showMessage(this, text, icon);
}

Environment Form2::environment(Progress &progress)
{
    Environment env(m_options.currentSettings());
    env.progress = &progress;
    return env;
}

void Form2::closeEvent(QCloseEvent *event)
{
    if (m_guard.isRunning()) {
        // Let the run stop at its next wait, then end the program (see runCommand).
        m_closeRequested = true;
        m_guard.hideProgress();
        m_guard.requestStop();
        hide();
        event->ignore();
        return;
    }
    event->accept();
    if (!m_ended) {
        m_ended = true;
        m_options.endProgram();
    }
}

void Form2::command1Click()
{
    const bool published = runCommand(Command1->text(), tr("Publishing the article"), [this](Progress &progress) {
        const Environment env = environment(progress);
        const ComposerServices services = m_options.services
            ? m_options.services(env, *m_fields,
                                 [this](const QString &text) { showMessage(text, QMessageBox::Information); })
            : ComposerServices{};
        ComposeAndPublish(*m_fields, env, services, m_postOptions);
    });
    // The options were those of this publish.
    if (published)
        setPostOptions(PostOptions());
}

void Form2::setPostOptions(const PostOptions &options)
{
    m_postOptions = options;
    const QString summary = postOptionsSummary(options);
    m_optionsSummary->setToolTip(summary);
    m_optionsSummary->setText(
        m_optionsSummary->fontMetrics().elidedText(summary, Qt::ElideRight, m_optionsSummary->contentsRect().width()));
    m_optionsSummary->setVisible(!summary.isEmpty());
}

void Form2::menuPOClick()
{
    if (m_guard.isRunning())
        return;
    if (const std::optional<PostOptions> chosen = m_options.editPostOptions(this, m_postOptions))
        setPostOptions(*chosen);
}

void Form2::command5Click()
{
    runCommand(Command5->text(), tr("Fetching the category list"),
               [this](Progress &progress) { RefreshCategoryList(*m_fields, environment(progress)); });
}

void Form2::command2Click()
{
    SavedFieldSet saved;
    QString choice;
    // Confirmed in the status bar, not by a box the user must close.
    if (runCommand(Command2->text(), tr("Saving the field set"), [&](Progress &progress) {
            const Environment env = environment(progress);
            saved = SaveFieldSet(*m_fields, env, m_options.passwordProtection());
            choice = SavedFieldSetsChoiceNote(env.folder);
        }))
        showStatus(tr("Saved to \"%1\", which now holds %n row(s).", nullptr, int(saved.rows))
                       .arg(QFileInfo(saved.path).fileName()),
                   choice);
}

void Form2::command3Click()
{
    QString path, choice;
    if (runCommand(Command3->text(), tr("Loading the field sets"), [&](Progress &progress) {
            const Environment env = environment(progress);
            path = SavedFieldSetsPath(env.folder);
            choice = SavedFieldSetsChoiceNote(env.folder);
            LoadSavedFieldSets(*m_fields, env, m_options.passwordProtection());
        }))
        showStatus(tr("Loaded \"%1\".").arg(QFileInfo(path).fileName()), choice);
}

void Form2::showStatus(const QString &done, const QString &note)
{
    statusBar()->showMessage(note.isEmpty() ? done : done + QLatin1Char(' ') + note);
    statusBar()->setToolTip(note);
}

void Form2::menuSRClick()
{
    runCommand(QStringLiteral("設定読み込み"), tr("Loading a settings file"), [this](Progress &progress) {
        // No progress window over the open-file dialog: the command only waits for the user.
        const SettingsFileChooser choose = [this](QWidget *parent) {
            std::optional<QString> path;
            m_guard.whileAsking([&] { path = m_options.chooseSettingsFile(parent); });
            return path;
        };
        LoadChosenSettingsFile(this, *m_fields, environment(progress), choose, m_options.passwordProtection());
    });
}

void Form2::menuPVClick()
{
    runCommand(QStringLiteral("プレビュー"), tr("Composing the preview"), [this](Progress &progress) {
        const Environment env = environment(progress);
        // Without a notice: the preview shows no completion message.
        const ComposerServices services =
            m_options.services ? m_options.services(env, *m_fields, {}) : ComposerServices{};
        const std::unique_ptr<BrowserLauncher> launcher = m_options.browserLauncher(env.settings);
        RunPreview(*m_fields, env, services, m_postOptions, *launcher);
    });
}

void Form2::command6Click()
{
    // The editor closes, ending the program, once the browser has been started.
    bool launched = false;
    runCommand(Command6->text(), tr("The close command"), [this, &launched](Progress &progress) {
        const std::unique_ptr<BrowserLauncher> launcher = m_options.browserLauncher(m_options.currentSettings());
        RunCloseCommand(*m_fields, *launcher, [&launched] { launched = true; }, &progress);
    });
    if (launched)
        close();
}

} // namespace vellumar
