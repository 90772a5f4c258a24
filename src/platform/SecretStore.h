#pragma once
// A store of named secrets outside the program's files: the desktop keyring (service
// "Vellumar"), reached through DesktopKeyring.h. A store that does not answer (no session
// bus, nothing unlocked, a time-out) says so instead of failing, so that the callers can
// fall back to the 0600 key file and the settings file.
#include <QByteArray>
#include <QString>

namespace vellumar {

class SecretStore {
public:
    enum class Outcome { Found, Missing, Unreachable };
    struct Lookup {
        Outcome outcome = Outcome::Missing;
        QByteArray value;  // Found: the secret
        QString problem;   // Unreachable: why, in the user's terms
    };
    struct Done {
        bool ok = false;
        QString problem; // not ok: why
    };

    virtual ~SecretStore() = default;
    virtual Lookup read(const QString &name) = 0;
    virtual Done write(const QString &name, const QByteArray &value) = 0;
    // Removing a secret that is not there succeeds.
    virtual Done remove(const QString &name) = 0;
    // How the store is named to the user ("the desktop keyring (service Vellumar)").
    virtual QString description() const = 0;
};

} // namespace vellumar
