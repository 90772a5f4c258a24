// The windows' start with a settings file whose value the settings reader refuses: the
// message names the key and the file and offers the preferences window on the file's
// values; a corrected value saved there is what the start then reads, and ending in the
// message or the window ends the start with nothing written.
#include "fakes/JapaneseMessages.h"
#include "fakes/TempFolder.h"
#include "platform/Settings.h"
#include "shell/PreferencesWindow.h"
#include "shell/SettingsRepair.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class SettingsRepair : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(folder.file(QStringLiteral("config")));
        folder.write(QStringLiteral("config/vellumar.ini"), kRefused);
    }

    QString ini() const { return folder.file(QStringLiteral("config/vellumar.ini")); }
    PreferencesOptions preferences()
    {
        PreferencesOptions o;
        o.iniPath = ini();
        o.passwordProtection = PasswordProtection(folder.file(QStringLiteral("config/password.key")));
        o.showMessage = [this](QWidget *, const QString &text, QMessageBox::Icon) { windowMessages << text; };
        return o;
    }
    // Starts as the windows do, answering each modal window with the next step.
    std::optional<Settings> start(QList<std::function<void(QWidget *)>> steps)
    {
        QTimer poll;
        QPointer<QWidget> answered; // a window made later may take the address of one gone
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *shown = QApplication::activeModalWidget();
            if (shown && (shown == answered || steps.isEmpty()) && waited.elapsed() > 30000) {
                ADD_FAILURE() << "a window was left open: " << shown->metaObject()->className();
                if (auto *dialog = qobject_cast<QDialog *>(shown))
                    dialog->reject();
                return;
            }
            if (!shown || shown == answered || steps.isEmpty())
                return;
            answered = shown;
            waited.restart();
            steps.takeFirst()(shown);
        });
        poll.start(20);
        const std::optional<Settings> started = ReadSettingsOfferingPreferences(
            [this] {
                ++reads;
                return Settings::load(ini());
            },
            [this] { return preferences(); });
        EXPECT_TRUE(steps.isEmpty()) << steps.size() << " window(s) expected but not shown";
        return started;
    }
    // Clicks the button of the message box that offers the preferences.
    std::function<void(QWidget *)> inTheMessage(const char *button)
    {
        return [this, button](QWidget *shown) {
            auto *box = qobject_cast<QMessageBox *>(shown);
            ASSERT_NE(box, nullptr) << "no message box";
            offer = box->text();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            auto *chosen = box->findChild<QPushButton *>(QLatin1String(button));
            ASSERT_NE(chosen, nullptr) << button;
            chosen->click();
        };
    }

    static constexpr char kRefused[] = "[network]\ntimeout_s=abc\n[pauses]\nend_ms=2000\n";
    JapaneseMessages japanese;
    TempFolder folder;
    int reads = 0;
    QString offer;
    QStringList buttons;
    QStringList windowMessages;
};

TEST_F(SettingsRepair, ARefusedValueIsOfferedToThePreferencesAndTheCorrectedFileLoads)
{
    ASSERT_TRUE(japanese.loaded());
    QString shownValue;
    const std::optional<Settings> started = start({
        inTheMessage("openPreferences"),
        [&](QWidget *shown) {
            auto *window = qobject_cast<PreferencesWindow *>(shown);
            ASSERT_NE(window, nullptr) << "the preferences window is not the modal window";
            shownValue = window->value(QStringLiteral("network/timeout_s"));
            window->accept(); // the refused value as it stands: refused again, the window stays
            EXPECT_TRUE(window->isVisible());
            window->setValue(QStringLiteral("network/timeout_s"), QStringLiteral("90"));
            window->accept();
        },
    });
    // The message: the reader's refusal, naming the key and the file, then the offer.
    EXPECT_TRUE(offer.contains(QLatin1String("network/timeout_s"))) << offer.toStdString();
    EXPECT_TRUE(offer.contains(ini())) << offer.toStdString();
    EXPECT_TRUE(offer.contains(QStringLiteral("「環境設定を開く...」"))) << offer.toStdString();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("環境設定を開く..."), QStringLiteral("終了")}));
    EXPECT_EQ(shownValue, QStringLiteral("abc")) << "the refused value is shown so that it can be corrected";
    ASSERT_EQ(windowMessages.size(), 1) << windowMessages.join('\n').toStdString();
    EXPECT_TRUE(windowMessages[0].contains(QLatin1String("abc"))) << windowMessages[0].toStdString();

    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->networkTimeoutSeconds, 90);
    EXPECT_EQ(started->endPauseMs, 2000) << "the other values are kept";
    EXPECT_EQ(reads, 2);
}

TEST_F(SettingsRepair, EndingInTheMessageOrInTheWindowEndsTheStartWithNothingWritten)
{
    ASSERT_TRUE(japanese.loaded());
    EXPECT_EQ(start({inTheMessage("quit")}), std::nullopt);
    EXPECT_EQ(start({inTheMessage("openPreferences"), [](QWidget *shown) {
                         auto *window = qobject_cast<PreferencesWindow *>(shown);
                         ASSERT_NE(window, nullptr);
                         window->setValue(QStringLiteral("network/timeout_s"), QStringLiteral("90"));
                         window->reject(); // キャンセル
                     }}),
              std::nullopt);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(folder.read(QStringLiteral("config/vellumar.ini")), QByteArray(kRefused));
}

TEST_F(SettingsRepair, AFileWithoutARefusedValueStartsWithoutAWord)
{
    folder.write(QStringLiteral("config/vellumar.ini"), "[network]\ntimeout_s=30\n");
    const std::optional<Settings> started = start({});
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->networkTimeoutSeconds, 30);
    EXPECT_EQ(reads, 1);
}

} // namespace
