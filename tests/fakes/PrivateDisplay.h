#pragma once
// Xvfb on a display number it picks itself (Debian xvfb), ended with the object. name()
// is empty when Xvfb is missing or did not start.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace vellumar::test {

class PrivateDisplay {
public:
    PrivateDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x800x24")});
        if (!m_server.waitForStarted())
            return;
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(30000))
            out += m_server.readAllStandardOutput();
        if (out.trimmed().isEmpty())
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    }
    ~PrivateDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;
    const QString &name() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace vellumar::test
