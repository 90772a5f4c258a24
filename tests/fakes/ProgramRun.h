#pragma once
// Runs the built program (VELLUMAR_BINARY) as a user would, with its own settings file
// and folders: XDG_CONFIG_HOME and XDG_DATA_HOME in a private folder, the working folder
// there, every service host on loopback, browsers headless, English messages.
#include "fakes/TempFolder.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QStringList>

namespace vellumar::test {

struct ProgramResult {
    int exitCode = -1;
    bool crashed = false;
    QString out, err;
};

class ProgramSandbox {
public:
    ProgramSandbox()
    {
        QDir().mkpath(configFolder());
        QDir().mkpath(workingFolder());
        // As the program makes it: a folder others may read is used with a warning.
        QFile::setPermissions(workingFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        set(QStringLiteral("paths/working_folder"), workingFolder());
        set(QStringLiteral("text/codepage"), QStringLiteral("UTF-8"));
        set(QStringLiteral("network/timeout_s"), 10);
        const QString nowhere = QStringLiteral("http://127.0.0.1:9");
        set(QStringLiteral("services/yahoo_blog_search"), nowhere + QStringLiteral("/rss"));
        set(QStringLiteral("services/amazon_endpoint"), nowhere + QStringLiteral("/onca/xml"));
        set(QStringLiteral("services/rakuten_endpoint"), nowhere + QStringLiteral("/rws/1.11/rest"));
        set(QStringLiteral("services/youtube_home"), nowhere + QStringLiteral("/"));
        set(QStringLiteral("services/rakuten_ichiba_endpoint"), nowhere + QStringLiteral("/ichibams/api/IchibaItem/Search/20220601"));
        set(QStringLiteral("services/amazon_token_endpoint"), nowhere + QStringLiteral("/oauth2/token"));
        set(QStringLiteral("services/amazon_creators_endpoint"), nowhere);
        set(QStringLiteral("services/youtube_oembed"), nowhere + QStringLiteral("/oembed"));
        set(QStringLiteral("services/youtube_data_api"), nowhere + QStringLiteral("/youtube/v3/search"));
        set(QStringLiteral("services/seesaa_account"), nowhere);
        set(QStringLiteral("services/seesaa_blog"), nowhere);
        set(QStringLiteral("browser/headless"), QStringLiteral("always"));
        set(QStringLiteral("browser/host_resolver_rules"), QStringLiteral("MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"));
        set(QStringLiteral("pauses/end_ms"), 0);
        set(QStringLiteral("pauses/seesaa_submit_ms"), 0);
        set(QStringLiteral("ui/language"), QStringLiteral("en"));
    }

    QString root() const { return m_root.path(); }
    QString configFolder() const { return m_root.file(QStringLiteral("config/vellumar")); }
    QString workingFolder() const { return m_root.file(QStringLiteral("work")); }
    QString workingFile(const QString &name) const { return workingFolder() + QLatin1Char('/') + name; }
    QByteArray readWorkingFile(const QString &name) const { return m_root.read(QStringLiteral("work/") + name); }
    void writeWorkingFile(const QString &name, const QByteArray &bytes) const
    {
        m_root.write(QStringLiteral("work/") + name, bytes);
    }

    // A key of the settings file.
    void set(const QString &key, const QVariant &value)
    {
        QSettings ini(configFolder() + QStringLiteral("/vellumar.ini"), QSettings::IniFormat);
        ini.setValue(key, value);
    }

    // A variable of the program's environment, such as a private session bus.
    void setEnvironment(const QString &name, const QString &value) { m_extra.insert(name, value); }
    QString keyFile() const { return configFolder() + QStringLiteral("/password.key"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_root.file(QStringLiteral("data")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display at all
        // No keyring of the user's: a test that wants one starts its own (setEnvironment).
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        for (auto e = m_extra.cbegin(); e != m_extra.cend(); ++e)
            env.insert(e.key(), e.value());
        return env;
    }

    // Starts the program; the caller waits for it.
    void start(QProcess &process, const QStringList &arguments) const
    {
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(m_root.path());
        process.start(QStringLiteral(VELLUMAR_BINARY), arguments);
        process.waitForStarted(30000);
    }

    ProgramResult run(const QStringList &arguments, int timeoutMs = 300000) const
    {
        QProcess process;
        start(process, arguments);
        ProgramResult result;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private:
    TempFolder m_root;
    QMap<QString, QString> m_extra;
};

} // namespace vellumar::test
