#include "platform/DesktopKeyring.h"

#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <mutex>

namespace vellumar {

struct DesktopKeyring::State {
    int timeoutMs;
    QString service;
    QString unreachable; // set once a call timed out: the keyring no longer is asked
};

namespace {

// What a finished job said, shared with the job's finished handler, which may run after
// the wait gave up on it.
struct Answer {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

QString timedOut(int ms)
{
    return QCoreApplication::translate("Keyring", "the desktop keyring did not answer within %1 seconds (it may be "
                                                  "waiting to be unlocked)")
        .arg((ms + 999) / 1000);
}

// Starts the job and waits for it, the time-out or a stop. The job deletes itself once
// it has finished, whenever that is.
std::shared_ptr<Answer> runJob(QKeychain::Job *job, int timeoutMs)
{
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QObject::connect(job, &QKeychain::Job::finished, job, [answer, waiting](QKeychain::Job *done) {
        answer->finished = true;
        answer->error = done->error();
        answer->errorText = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            answer->data = read->binaryData();
        if (waiting)
            waiting->quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    const StopWatcher stop(loop);
    job->setAutoDelete(true);
    job->start();
    if (!answer->finished)
        loop.exec();
    if (!answer->finished) {
        // Still pending in the keyring: it deletes itself if it ever finishes. Kept in a
        // list meanwhile, so that it is not taken for a leak.
        static QList<QPointer<QKeychain::Job>> abandoned;
        abandoned.append(QPointer<QKeychain::Job>(job));
    }
    RunControl::throwIfStopRequested();
    return answer;
}

QString problemOf(const Answer &answer)
{
    switch (answer.error) {
    case QKeychain::AccessDeniedByUser:
        return QCoreApplication::translate("Keyring", "the keyring was not unlocked");
    case QKeychain::AccessDenied:
        return QCoreApplication::translate("Keyring", "the keyring refused access (it may be locked)");
    case QKeychain::NoBackendAvailable:
        return QCoreApplication::translate("Keyring", "no desktop keyring is running");
    default:
        break;
    }
    return QCoreApplication::translate("Keyring", "the desktop keyring did not answer: %1").arg(answer.errorText);
}

// Whether the Secret Service holds an entry of this name that is locked: a read of a
// locked entry whose unlock prompt could not be shown comes back as "not found".
bool heldLocked(const QString &service, const QString &name)
{
    static std::once_flag registered;
    std::call_once(registered, [] { qDBusRegisterMetaType<QMap<QString, QString>>(); });
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                       QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("SearchItems"));
    // The attributes QtKeychain's Secret Service backend files its entries under.
    const QMap<QString, QString> attributes{{QStringLiteral("server"), service}, {QStringLiteral("user"), name}};
    call << QVariant::fromValue(attributes);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return false;
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    return !locked.isEmpty();
}

} // namespace

DesktopKeyring::DesktopKeyring(int timeoutMs, QString service)
    : m(std::make_unique<State>(State{timeoutMs, std::move(service), QString()}))
{
}

DesktopKeyring::~DesktopKeyring() = default;

QString DesktopKeyring::description() const
{
    return QCoreApplication::translate("Keyring", "the desktop keyring (service \"%1\")").arg(m->service);
}

SecretStore::Lookup DesktopKeyring::read(const QString &name)
{
    if (!m->unreachable.isEmpty())
        return {Outcome::Unreachable, {}, m->unreachable};
    auto *job = new QKeychain::ReadPasswordJob(m->service);
    job->setKey(name);
    const auto answer = runJob(job, m->timeoutMs);
    if (!answer->finished) {
        m->unreachable = timedOut(m->timeoutMs);
        return {Outcome::Unreachable, {}, m->unreachable};
    }
    if (answer->error == QKeychain::NoError)
        return {Outcome::Found, answer->data, {}};
    if (answer->error == QKeychain::EntryNotFound) {
        if (heldLocked(m->service, name))
            return {Outcome::Unreachable, {}, QCoreApplication::translate("Keyring", "the keyring is locked")};
        return {Outcome::Missing, {}, {}};
    }
    return {Outcome::Unreachable, {}, problemOf(*answer)};
}

SecretStore::Done DesktopKeyring::write(const QString &name, const QByteArray &value)
{
    if (!m->unreachable.isEmpty())
        return {false, m->unreachable};
    auto *job = new QKeychain::WritePasswordJob(m->service);
    job->setKey(name);
    job->setBinaryData(value);
    const auto answer = runJob(job, m->timeoutMs);
    if (!answer->finished) {
        m->unreachable = timedOut(m->timeoutMs);
        return {false, m->unreachable};
    }
    if (answer->error == QKeychain::NoError)
        return {true, {}};
    return {false, problemOf(*answer)};
}

SecretStore::Done DesktopKeyring::remove(const QString &name)
{
    if (!m->unreachable.isEmpty())
        return {false, m->unreachable};
    auto *job = new QKeychain::DeletePasswordJob(m->service);
    job->setKey(name);
    const auto answer = runJob(job, m->timeoutMs);
    if (!answer->finished) {
        m->unreachable = timedOut(m->timeoutMs);
        return {false, m->unreachable};
    }
    if (answer->error == QKeychain::NoError || answer->error == QKeychain::EntryNotFound)
        return {true, {}};
    return {false, problemOf(*answer)};
}

namespace {
int g_programTimeoutMs = 60000;
}

void SetProgramKeyringTimeout(int timeoutMs) { g_programTimeoutMs = timeoutMs; }

std::shared_ptr<SecretStore> ProgramKeyring()
{
    static const std::shared_ptr<SecretStore> keyring = std::make_shared<DesktopKeyring>(g_programTimeoutMs);
    return keyring;
}

} // namespace vellumar
