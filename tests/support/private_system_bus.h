#pragma once

// A D-Bus daemon of the test's own that stands in for the system bus, and a stand-in for logind
// on it. Point the client at it (exportAsSystemBus) before anything in the process asks Qt for the
// system bus: Qt connects to that bus once per process.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateSystemBus
{
public:
    PrivateSystemBus()
    {
        const QString config = m_dir.path() + QStringLiteral("/bus.conf");
        QFile file(config);
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write the bus configuration");
            return;
        }
        // Anyone may own any name and send anything: the tests play logind and an impostor.
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <listen>unix:path=" + m_dir.path().toUtf8() + "/bus</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        while (m_daemon.waitForReadyRead(10'000) && !m_daemon.canReadLine()) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        if (m_address.isEmpty())
            m_error = QStringLiteral("dbus-daemon did not start: ") + QString::fromUtf8(m_daemon.readAllStandardError());
    }
    ~PrivateSystemBus()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5'000))
            m_daemon.kill();
    }
    PrivateSystemBus(const PrivateSystemBus &) = delete;
    PrivateSystemBus &operator=(const PrivateSystemBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString errorString() const { return m_error; }
    QString address() const { return m_address; }
    void exportAsSystemBus() const { qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8()); }

    // A connection of its own to the bus, under `name` within this process.
    QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(m_address, name); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

// Sends logind's sleep signal from its well-known name, or from anyone (an impostor) when it does
// not claim the name.
class Login1StandIn
{
public:
    Login1StandIn(const PrivateSystemBus &bus, const QString &connectionName, bool claimName = true)
        : m_name(connectionName), m_connection(bus.connect(connectionName))
    {
        m_ready = m_connection.isConnected()
            && (!claimName || m_connection.registerService(QStringLiteral("org.freedesktop.login1")));
    }
    ~Login1StandIn() { QDBusConnection::disconnectFromBus(m_name); }

    bool isReady() const { return m_ready; }
    QDBusConnection &connection() { return m_connection; }

    bool prepareForSleep(bool goingToSleep)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << goingToSleep;
        return m_connection.send(signal);
    }

private:
    QString m_name;
    QDBusConnection m_connection;
    bool m_ready = false;
};
