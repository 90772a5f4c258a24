#pragma once
// The desktop keyring (the Secret Service: GNOME Keyring, KWallet) through QtKeychain,
// service "Vellumar". Every call waits in the event loop at most the time-out given (an
// unlock prompt nobody answers must not hang a cron run); after one time-out the keyring
// counts as not answering for the rest of the process. A read that finds nothing while
// the service holds the entry locked is told as not answering, not as missing. A stop
// request ends a wait with RunStopped.
#include "platform/SecretStore.h"

#include <memory>

namespace vellumar {

class DesktopKeyring : public SecretStore {
public:
    explicit DesktopKeyring(int timeoutMs, QString service = QStringLiteral("Vellumar"));
    ~DesktopKeyring() override;

    Lookup read(const QString &name) override;
    Done write(const QString &name, const QByteArray &value) override;
    Done remove(const QString &name) override;
    QString description() const override;

private:
    struct State;
    std::unique_ptr<State> m;
};

// The keyring the program's commands use, made once per process. The window program
// waits up to a minute (the user may be typing the keyring's password into its prompt);
// `vellumar autopost` sets a shorter wait before its first use.
std::shared_ptr<SecretStore> ProgramKeyring();
void SetProgramKeyringTimeout(int timeoutMs);

} // namespace vellumar
