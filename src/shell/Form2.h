#pragma once
// The editor window: the blog login, endpoint, article and keyword boxes, and the
// commands that publish, fetch the category list, save and load field sets and close.
// It is the only store of the input; operations read it through fields().
#include "compose/ComposeAndPublish.h"
#include "platform/browser/BrowserLauncher.h"
#include "platform/PasswordProtection.h"
#include "platform/Settings.h"
#include "shell/CommandGuard.h"
#include "shell/Form2Fields.h"
#include "shell/PreferencesWindow.h"
#include "shell/PostOptionsDialog.h"
#include "shell/SettingsFileDialog.h"
#include "shell/SharedSettings.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPushButton;

namespace vellumar {

struct Environment;
class Progress;
class ProgressWindow;

struct Form2Options {
    // Builds the content sources and publishers of a publishing run; the program sets
    // its real wiring here. Unset, every source and publisher is unavailable.
    std::function<ComposerServices(const Environment &, EditorFields &, std::function<void(const QString &)>)>
        services;
    // The settings every command runs with, shared by the windows; unset, the settings
    // file is read at the first command that needs it.
    std::shared_ptr<SharedSettings> settings;
    ShowMessage showMessage;
    // The open-file dialog of the settings-file command.
    SettingsFileChooser chooseSettingsFile;
    // Starts the close command's browser, which outlives the program.
    std::function<std::unique_ptr<BrowserLauncher>(const Settings &)> browserLauncher;
    // Protects the password of saved field sets.
    std::function<PasswordProtection()> passwordProtection;
    // Ends the program once the window has closed.
    std::function<void()> endProgram;
    // What the preferences window 「環境設定...」 reads and writes.
    std::function<PreferencesOptions()> preferences;
    // Asks a yes-or-no question; true for yes.
    std::function<bool(QWidget *parent, const QString &question)> confirm;
    // The 「投稿オプション」 dialog: the options chosen, nothing when it was cancelled.
    std::function<std::optional<PostOptions>(QWidget *parent, const PostOptions &current)> editPostOptions;

    // The program's own: the settings file, message boxes, quit (services unset).
    static Form2Options standard();
    // The settings a command runs with now (reads the settings file if none are held).
    const Settings &currentSettings();
};

// Opens the preferences window of options.preferences; once it has saved, the shared
// settings are read again (a failure to read them is shown).
void openPreferences(QWidget *parent, Form2Options &options);

class Form2 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form2(Form2Options options = Form2Options::standard(), QWidget *parent = nullptr);

    // Shows the window and prepares it: outer size and position, captions, the boxes
    // cleared with their font size, the labels' captions and font.
    void load();

    EditorFields &fields() { return *m_fields; }
    bool isRunning() const { return m_guard.isRunning(); }
    // The options of the next publish (set in 「投稿オプション」).
    const PostOptions &postOptions() const { return m_postOptions; }
    void setPostOptions(const PostOptions &options);
    // The progress window of the command in progress (shown once it has run 0.5 s).
    ProgressWindow *progressWindow() const { return m_guard.progressWindow(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    // Tooltips and placeholder texts saying what goes in each box.
    void addGuidance();

    // Runs a command through the guard (command: its caption, for the progress window);
    // afterwards finishes a close asked for meanwhile.
    bool runCommand(const QString &command, const QString &what, const std::function<void(Progress &)> &work);
    void showMessage(const QString &text, QMessageBox::Icon icon);
    // The status bar's line after a command: what it did, then a note (which file of two).
    void showStatus(const QString &done, const QString &note);
    Environment environment(Progress &progress);

    // Command handlers, each one run through runCommand.
    void command1Click(); // "ブログへ投稿": publishing run
    void command5Click(); // "カテゴリ取得": category list into Combo1
    void command2Click(); // "設定保存": save the field set to wp.csv
    void command3Click(); // "設定読込み": load the field sets from wp.csv
    void menuSRClick();   // "設定読み込み(&O)": choose a settings file and load it
    void command6Click(); // "閉じる": open the blog in a browser, then end the program
    void menuPOClick();   // "投稿オプション...": the options of the next publish
    void menuPVClick();   // "プレビュー": the composed article in the browser, nothing posted

    Form2Options m_options;
    EditorControls m_c;
    std::unique_ptr<Form2Fields> m_fields;
    CommandGuard m_guard;
    PostOptions m_postOptions;
    QLabel *m_optionsSummary = nullptr; // under the menu bar while options are set
    bool m_closeRequested = false;
    bool m_ended = false;

    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr,
           *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr,
                *Command5 = nullptr, *Command6 = nullptr;
    QAction *menuSR = nullptr, *menuSH = nullptr, *menuPO = nullptr, *menuPV = nullptr, *menuPreferences = nullptr;
};

} // namespace vellumar
