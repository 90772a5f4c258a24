#pragma once
// A real Secret Service on a private D-Bus session: dbus-daemon and GNOME Keyring's
// daemon (Debian dbus, gnome-keyring), started in a private home with a login keyring
// unlocked by a password given on stdin, and ended, with whatever they started (the
// unlock prompter), when the object goes or this process ends. Nothing of the user's own
// session is touched. A process that used the bus itself (useInThisProcess) keeps the
// object to its end: GLib ends a process whose session bus goes away.
#include "fakes/TempFolder.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace vellumar::test {

class PrivateSecretService {
public:
    // display: where the unlock prompter shows itself (a private Xvfb), or none, when it
    // cannot show and a locked keyring's prompt fails at once.
    explicit PrivateSecretService(const QString &display = QString());
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService &) = delete;
    PrivateSecretService &operator=(const PrivateSecretService &) = delete;

    // Empty when both daemons run; else why not (for a skip or a failure message).
    const QString &problem() const { return m_problem; }
    const QString &busAddress() const { return m_address; }
    // The environment of a program on this session: the bus, the private home and
    // folders (the caller adds its own settings folders).
    QProcessEnvironment environment() const;
    // Points this process at the bus (before its first use of D-Bus).
    void useInThisProcess() const;
    // The one session of a test program whose own code uses the keyring: made and used
    // on the first call, kept to the program's end.
    static PrivateSecretService &forThisProcess();

    // The secret of an entry of the service "Vellumar" as QtKeychain files it, read past
    // the program with secret-tool (Debian libsecret-tools); nothing when there is none.
    QByteArray lookup(const QString &entry) const;
    // Files a secret as QtKeychain does (binary, base64 text), past the program.
    bool store(const QString &entry, const QByteArray &secret) const;
    // Locks the login keyring (Secret Service Lock): reading it then needs the unlock
    // prompt.
    bool lock() const;

private:
    bool runTool(const QStringList &arguments, const QByteArray &input, QByteArray *output = nullptr) const;

    TempFolder m_home;
    QString m_display;
    QProcess m_bus;
    QString m_address;
    QString m_problem;
};

} // namespace vellumar::test
