#include "fakes/PrivateSecretService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace vellumar::test {
namespace {

const QString loginPassword = QStringLiteral("vellumar-test-login");
const QString collection = QStringLiteral("/org/freedesktop/secrets/collection/login");

} // namespace

PrivateSecretService::PrivateSecretService(const QString &display) : m_display(display)
{
    for (const char *folder : {"data", "config", "cache", "run"})
        QDir().mkpath(m_home.file(QLatin1String(folder)));
    QFile::setPermissions(m_home.file(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (busDaemon.isEmpty() || keyringDaemon.isEmpty()) {
        m_problem = QStringLiteral("dbus-daemon and gnome-keyring-daemon (Debian dbus, gnome-keyring) are needed");
        return;
    }
    // The bus in a process group of its own under a watch that ends the group (the bus
    // and the services it started) once this process closes the watch's stdin, by the
    // destructor or by ending, crashed or not. A process whose GLib has used the bus must
    // end before the bus does (GLib ends a process whose session bus goes away), so such
    // a process keeps the object to its end.
    m_bus.setProcessEnvironment(environment());
    m_bus.setChildProcessModifier([] { ::setsid(); });
    m_bus.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" --session --nofork --nopidfile --print-address=1 & "
                                                      "read -r _; kill -TERM 0"),
                 busDaemon});
    if (!m_bus.waitForStarted(10000)) {
        m_problem = QStringLiteral("dbus-daemon did not start");
        return;
    }
    QByteArray out;
    while (!out.contains('\n') && m_bus.waitForReadyRead(10000))
        out += m_bus.readAllStandardOutput();
    m_address = QString::fromLatin1(out.trimmed());
    if (m_address.isEmpty()) {
        m_problem = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    // The keyring daemon takes the login password on stdin, makes the login keyring and
    // unlocks it; it then forks into the background, in the bus's session.
    if (!runTool({keyringDaemon, QStringLiteral("--unlock"), QStringLiteral("--components=secrets")},
                 loginPassword.toUtf8())) {
        m_problem = QStringLiteral("gnome-keyring-daemon did not start");
        return;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("vellumar-test-%1").arg(quintptr(this)));
    const QDeadlineTimer deadline(10000);
    while (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")) && !deadline.hasExpired())
        QThread::msleep(20);
    if (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
        m_problem = QStringLiteral("the Secret Service did not appear on the private bus");
}

PrivateSecretService::~PrivateSecretService()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("vellumar-test-%1").arg(quintptr(this)));
    // The watch ends the bus and what it started; the keyring daemon, which went into the
    // background, ends when its bus does.
    m_bus.closeWriteChannel();
    m_bus.waitForFinished(10000);
}

QProcessEnvironment PrivateSecretService::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.file(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.file(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.file(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.file(QStringLiteral("run")));
    env.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (m_display.isEmpty())
        env.remove(QStringLiteral("DISPLAY"));
    else
        env.insert(QStringLiteral("DISPLAY"), m_display);
    if (m_address.isEmpty())
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    else
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return env;
}

void PrivateSecretService::useInThisProcess() const
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLatin1());
    qunsetenv("DISPLAY");
}

PrivateSecretService &PrivateSecretService::forThisProcess()
{
    static PrivateSecretService *service = [] {
        auto *s = new PrivateSecretService;
        s->useInThisProcess();
        return s;
    }();
    return *service;
}

bool PrivateSecretService::runTool(const QStringList &arguments, const QByteArray &input, QByteArray *output) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(arguments.first(), arguments.mid(1));
    if (!tool.waitForStarted(10000))
        return false;
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QByteArray PrivateSecretService::lookup(const QString &entry) const
{
    QByteArray out;
    if (!runTool({QStringLiteral("secret-tool"), QStringLiteral("lookup"), QStringLiteral("server"),
                  QStringLiteral("Vellumar"), QStringLiteral("user"), entry},
                 {}, &out))
        return {};
    return QByteArray::fromBase64(out.trimmed());
}

bool PrivateSecretService::store(const QString &entry, const QByteArray &secret) const
{
    return runTool({QStringLiteral("secret-tool"), QStringLiteral("store"), QStringLiteral("--label=Vellumar"),
                    QStringLiteral("server"), QStringLiteral("Vellumar"), QStringLiteral("user"), entry,
                    QStringLiteral("type"), QStringLiteral("base64")},
                   secret.toBase64());
}

bool PrivateSecretService::lock() const
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("vellumar-test-%1").arg(quintptr(this)));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("Lock"));
    call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)});
    return bus.call(call, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

} // namespace vellumar::test
