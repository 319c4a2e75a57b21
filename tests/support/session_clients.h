#pragma once

// The real program started in a login session of the test's own (private run-time and data
// directories), so that the session's single instance belongs to the test alone; and the call a
// later start makes to whichever instance serves that session. The test target defines
// TOVRA_CLIENT_PATH as the program's path.

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

class SessionClients
{
public:
    explicit SessionClients(QString sessionId = QStringLiteral("test")) : m_sessionId(std::move(sessionId)) {}
    ~SessionClients() { killAll(); }
    SessionClients(const SessionClients &) = delete;
    SessionClients &operator=(const SessionClients &) = delete;

    bool isValid() const { return m_runtime.isValid() && m_data.isValid(); }
    QString runtimePath() const { return m_runtime.path(); }
    QString dataPath() const { return m_data.path(); }
    const QString &sessionId() const { return m_sessionId; }
    // Where the session's instance listens.
    QString socketPath() const { return m_runtime.path() + QStringLiteral("/tovra-vpn-%1.socket").arg(m_sessionId); }

    // Starts one more copy of the program in the session; `extra` adds to its environment.
    QProcess *start(const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("XDG_SESSION_ID"), m_sessionId);
        environment.insert(QStringLiteral("TOVRA_DATA_DIR"), m_data.path());
        environment.insert(extra);
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(environment);
        client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client->start(QStringLiteral(TOVRA_CLIENT_PATH), {});
        m_clients.push_back(std::move(client));
        return m_clients.back().get();
    }

    const std::vector<std::unique_ptr<QProcess>> &clients() const { return m_clients; }
    int running() const
    {
        return int(std::count_if(m_clients.begin(), m_clients.end(),
                                 [](const auto &client) { return client->state() != QProcess::NotRunning; }));
    }

    // Asks whoever serves the session socket to come forward, as a later start does; its answer.
    QByteArray askToActivate() const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (!socket.waitForConnected(1000))
            return {};
        socket.write("activate\n");
        socket.waitForReadyRead(3000);
        return socket.readAll();
    }

    // Ends every copy still running (also one the test stopped).
    void killAll()
    {
        for (auto &client : m_clients) {
            if (client->state() != QProcess::NotRunning) {
                ::kill(pid_t(client->processId()), SIGCONT);
                client->kill();
                client->waitForFinished();
            }
        }
        m_clients.clear();
    }

private:
    QString m_sessionId;
    QTemporaryDir m_runtime;
    QTemporaryDir m_data;
    std::vector<std::unique_ptr<QProcess>> m_clients;
};
