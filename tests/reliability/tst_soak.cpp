// A soak run: the client's session, API client and connection controller with the real tunnel core,
// against the development service, while faults are injected at random (delays, 401 storms, 5xx,
// malformed bodies, dropped connections, pages that are not the service's, the tunnel core killed)
// and the user acts at random. It lasts TOVRA_SOAK_SECONDS (60 by default, the compressed form the
// test suite runs); TOVRA_SOAK_SEED replays a run (the seed is printed). Afterwards:
// - no connection attempt stayed "connecting" longer than its own limits allow;
// - no token issued during the run appears in clear in any file of the profile, in the client's
//   log or in the service's output;
// - the preferences file was complete whenever it was read (a thread reads it all the time);
// - no changing call reached the service twice: a key was carried out at most once, and sent again
//   only as the one retry after a 401 or as a refresh repeated after its answer was lost;
// - the client still works: a sign-in, a request and a connection go through.

#include "vless_server.h"

#include "core/ini_text.h"
#include "core/preferences_store.h"
#include "cubit/auth/auth_cubit.h"
#include "cubit/vpn/vpn_cubit.h"
#include "dev_service.h"
#include "services/api_client.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/session/push_service.h"
#include "tunnel/core_process_tunnel.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Everything the code under test logs, to look for tokens in it.
std::mutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;
void collectLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const std::lock_guard lock(g_logMutex);
        g_log.append(message);
    }
    if (type != QtDebugMsg && g_previousHandler)
        g_previousHandler(type, context, message);
}

// Reads the preferences file over and over on a thread of its own, as another program would.
class FileWatcher
{
public:
    explicit FileWatcher(std::string path) : m_path(std::move(path)), m_thread([this] { run(); }) {}
    ~FileWatcher() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    long reads() const { return m_reads; }
    QString firstProblem() const
    {
        const std::lock_guard lock(m_mutex);
        return m_problem;
    }

private:
    void run()
    {
        bool seen = false;
        while (!m_stop) {
            std::ifstream file(m_path, std::ios::binary);
            if (!file) {
                if (seen)
                    report(u"the file was missing for a moment"_s);
            } else {
                std::stringstream buffer;
                buffer << file.rdbuf();
                const QByteArray text = QByteArray::fromStdString(buffer.str());
                seen = true;
                ++m_reads;
                if (!text.startsWith("[General]\n") || !text.endsWith('\n'))
                    report(u"incomplete file: "_s + QString::fromUtf8(text.left(200)));
            }
            std::this_thread::sleep_for(1ms); // a polling pace, not a time limit
        }
    }
    void report(const QString &problem)
    {
        const std::lock_guard lock(m_mutex);
        if (m_problem.isEmpty())
            m_problem = problem;
    }

    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_reads{0};
    mutable std::mutex m_mutex;
    QString m_problem;
    std::thread m_thread;
};

// Fire and forget: a call's failure is part of the run, not of the test.
template<typename T>
QCoro::Task<> quietly(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// How the service answered each request of one key, for a failure message.
QString answers(const QList<DevService::Request> &sent)
{
    QStringList list;
    for (const DevService::Request &request : sent) {
        list.append(QString::number(request.status) + (request.replayed ? u" replayed"_s : QString())
                    + (request.injected ? u" injected"_s : QString()));
    }
    return list.join(u", "_s);
}

const QStringList faultPaths{u"/api/v1/auth/entitlement"_s, u"/api/v1/servers"_s, u"/api/v1/vpn/config"_s,
                             u"/api/v1/auth/refresh"_s, u"/api/v1/auth/login"_s, u"/api/v1/auth/logout"_s,
                             u"/api/v1/auth/forgot-password"_s};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soak();
};

void TestSoak::soak()
{
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    const int seconds = qEnvironmentVariableIsSet("TOVRA_SOAK_SECONDS") ? qEnvironmentVariableIntValue("TOVRA_SOAK_SECONDS") : 60;
    // Seeds use all 32 bits: read as unsigned, since an int would turn half of them into 0.
    bool seedGiven = false;
    quint32 seed = qEnvironmentVariable("TOVRA_SOAK_SEED").toUInt(&seedGiven);
    if (!seedGiven)
        seed = QRandomGenerator::system()->generate();
    qInfo("soak: %d s, seed %u (TOVRA_SOAK_SEED replays it)", seconds, seed);
    QRandomGenerator random(seed);

    DevService seedReader;
    const DevService::Account demo = seedReader.demoAccount();
    VlessServerFixture vless({demo.id});
    QVERIFY2(vless.start(), qPrintable(vless.errorString()));
    DevService service(DevService::Options{
        .extraArguments = vless.devServiceArguments()});
    QVERIFY2(service.isRunning(), qPrintable(service.errorString()));

    // The client, wired as the application wires it, with short limits.
    QTemporaryDir profile;
    const QString preferencesPath = profile.filePath(u"preferences.ini"_s);
    PreferencesStore store(preferencesPath);
    CoreProcessTunnel tunnel(CoreProcessTunnelLimits{.probeTimeout = 3s, .stopGracePeriod = 500ms,
                                                     .statusTick = 250ms, .startTimeout = 10s},
                             profile.path());
    ApiClient client(ApiClient::Config{service.baseUrl(), service.caCertificates()}, 2s, 2s);
    AuthService authService(client);
    ApiService api(client);
    PushService push;
    AuthCubit auth(client, push, authService, tunnel, store);
    const VpnVerifyLimits verify{.attempts = 2, .pause = 100ms, .probeTimeout = 3s};
    VpnCubit vpn(api, tunnel, verify, vless.probeUrl().toString());
    auth.listen([&](const AuthState &previous, const AuthState &current) {
        if (previous.status == AuthStatus::authenticated && current.status != AuthStatus::authenticated)
            vpn.disconnect();
    });

    // What the invariants look at.
    QSet<QString> tokens;
    auth.listen([&](const AuthState &, const AuthState &current) {
        for (const auto &token : {current.token, current.refreshToken}) {
            if (token && !token->isEmpty())
                tokens.insert(*token);
        }
    });
    // A profile request with a refresh and a retry, the tunnel's start, the verification: an
    // attempt can take no longer than this.
    const qint64 connectingBound = 3 * 4'000 + 10'000 + verify.attempts * (3'000 + 100) + 5'000;
    QElapsedTimer connectingSince;
    qint64 longestConnecting = 0;
    int connections = 0;
    QString lastVpnError;
    vpn.listen([&](const VpnState &previous, const VpnState &current) {
        if (current.error)
            lastVpnError = *current.error;
        if (current.status == VpnStatus::connecting && previous.status != VpnStatus::connecting)
            connectingSince.start();
        if (previous.status == VpnStatus::connecting && current.status != VpnStatus::connecting)
            longestConnecting = std::max(longestConnecting, connectingSince.elapsed());
        if (current.status == VpnStatus::connected && previous.status != VpnStatus::connected)
            ++connections;
    });
    g_previousHandler = qInstallMessageHandler(collectLog);
    const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
    FileWatcher watcher(preferencesPath.toStdString());

    auth.loadSession();
    QTRY_VERIFY_WITH_TIMEOUT(auth.status() != AuthStatus::unknown, 15'000);
    const QList<VpnServer> servers{ServerModel{.id = u"kr-seoul-1"_s, .name = u"Seoul 1"_s}.toVpnServer(),
                                   ServerModel{.id = u"jp-tokyo-1"_s, .name = u"Tokyo 1"_s}.toVpnServer()};
    vpn.selectServer(servers.first());

    QMap<QString, int> actions;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        const bool signedIn = auth.status() == AuthStatus::authenticated;
        const int pick = int(random.bounded(100));
        if (pick < 20) {
            ++actions[u"request burst"_s];
            for (int i = int(random.bounded(1, 7)); i > 0; --i)
                random.bounded(2) ? quietly(api.listServers()) : quietly(authService.entitlement());
        } else if (pick < 28) {
            ++actions[u"401 storm"_s];
            service.expireAccessTokens();
            for (int i = 0; i < 5; ++i)
                quietly(authService.entitlement());
        } else if (pick < 45) {
            ++actions[u"fault"_s];
            DevService::Fault fault{.path = faultPaths.at(int(random.bounded(faultPaths.size()))),
                                    .times = int(random.bounded(1, 4))};
            switch (random.bounded(6)) {
            case 0: fault.delayMs = int(random.bounded(100, 2500)); break;
            case 1: fault.status = QList{500, 502, 503}.at(int(random.bounded(3))); break;
            case 2: fault.status = 502; fault.body = "<html>Bad gateway</html>"; fault.contentType = "text/html"; break;
            case 3: fault.status = 200; fault.malformed = true; break;
            case 4: fault.drop = true; break;
            case 5: fault.status = 200; fault.body = "<html>Sign in to the network</html>"; fault.contentType = "text/html"; break;
            }
            service.addFault(fault);
        } else if (pick < 60) {
            ++actions[u"connect or disconnect"_s];
            if (signedIn)
                vpn.toggleConnection();
        } else if (pick < 65) {
            ++actions[u"another server"_s];
            vpn.selectServer(servers.at(int(random.bounded(servers.size()))));
        } else if (pick < 70) {
            ++actions[u"core killed"_s];
            if (tunnel.corePid() > 0)
                ::kill(pid_t(tunnel.corePid()), SIGKILL);
        } else if (pick < 74) {
            ++actions[u"sign-out"_s];
            if (signedIn)
                auth.signOut();
        } else if (pick < 84) {
            ++actions[u"sign-in"_s];
            if (auth.status() == AuthStatus::unauthenticated && !auth.submitting())
                auth.login(demo.email, demo.password);
        } else if (pick < 88) {
            ++actions[u"password recovery"_s];
            quietly(authService.forgotPassword(demo.email));
        } else {
            ++actions[u"pause"_s];
        }
        // The pace of the run: how long the client gets to work between two actions.
        QTest::qWait(int(random.bounded(50, 300)));
    }

    // Quiet again: nothing stays connecting, and the client works.
    QVERIFY(service.clearFaults());
    QTRY_VERIFY_WITH_TIMEOUT(vpn.status() != VpnStatus::connecting, int(connectingBound));
    QTRY_VERIFY_WITH_TIMEOUT(!auth.submitting(), 15'000);
    if (auth.status() != AuthStatus::authenticated) {
        auth.login(demo.email, demo.password);
        QTRY_COMPARE_WITH_TIMEOUT(auth.status(), AuthStatus::authenticated, 15'000);
    }
    if (vpn.status() == VpnStatus::connected)
        vpn.disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(vpn.status(), VpnStatus::disconnected, int(connectingBound));
    // A few tries: on a busy machine one verification through the tunnel may miss its short limit.
    for (int attempt = 1; vpn.status() != VpnStatus::connected; ++attempt) {
        lastVpnError.clear();
        vpn.toggleConnection();
        QVERIFY2(QTest::qWaitFor([&] { return vpn.status() != VpnStatus::connecting; }, int(connectingBound)),
                 "still connecting");
        if (vpn.status() != VpnStatus::connected) {
            qInfo("soak: connection %d after the run failed: %s", attempt, qPrintable(lastVpnError));
            const std::lock_guard lock(g_logMutex);
            qInfo("soak: the client's last log lines:\n%s", qPrintable(g_log.mid(g_log.size() - 30).join(u'\n')));
        }
        QVERIFY2(vpn.status() == VpnStatus::connected || attempt < 3, "no connection after the run");
    }
    vpn.disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(tunnel.corePid(), 0, 15'000);
    watcher.stop();
    qInstallMessageHandler(g_previousHandler);

    QString summary;
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        summary += u"%1 %2, "_s.arg(it.key()).arg(it.value());
    const QList<DevService::Request> requests = service.requests();
    qInfo("soak: %s%lld requests, %d connections, %lld tokens, %ld reads of the preferences file, "
          "longest connecting %lld ms",
          qPrintable(summary), qint64(requests.size()), connections, qint64(tokens.size()), watcher.reads(),
          longestConnecting);

    QVERIFY2(longestConnecting < connectingBound, qPrintable(QString::number(longestConnecting)));
    QVERIFY2(watcher.firstProblem().isEmpty(), qPrintable(watcher.firstProblem()));
    QVERIFY(watcher.reads() > 0);

    QVERIFY(!tokens.isEmpty());
    QStringList places;
    QDirIterator files(profile.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QString &token : std::as_const(tokens)) {
            if (bytes.contains(token.toUtf8()))
                places.append(file.fileName());
        }
    }
    const QString serviceOutput = service.output();
    {
        const std::lock_guard lock(g_logMutex);
        const QString log = g_log.join(u'\n');
        for (const QString &token : std::as_const(tokens)) {
            if (log.contains(token))
                places.append(u"the client's log"_s);
            if (serviceOutput.contains(token))
                places.append(u"the service's output"_s);
        }
    }
    QVERIFY2(places.isEmpty(), qPrintable(u"a token in clear in: "_s + places.join(u", "_s)));

    // Every changing call, by its key.
    QMap<QString, QList<DevService::Request>> byKey;
    for (const DevService::Request &request : requests) {
        if (request.method == u"GET")
            continue;
        QVERIFY2(!request.idempotencyKey.isEmpty(), qPrintable(request.method + u' ' + request.path));
        byKey[request.method + u' ' + request.path + u' ' + request.idempotencyKey].append(request);
    }
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        const QList<DevService::Request> &sent = it.value();
        int carriedOut = 0;
        for (const DevService::Request &request : sent)
            carriedOut += !request.replayed && !request.injected && request.status != 401 ? 1 : 0;
        QVERIFY2(carriedOut <= 1, qPrintable(it.key()));
        const bool refresh = sent.first().path == u"/api/v1/auth/refresh";
        for (qsizetype i = 0; i + 1 < sent.size(); ++i) {
            const DevService::Request &earlier = sent.at(i);
            // A refresh is repeated under its key for as long as no answer reaches the client
            // (dropped, not the service's, a failure, or delayed past the client's limit, which the
            // service cannot see); the count above holds it to one execution. Only after a refusal
            // must the key never come again.
            const bool refused = !earlier.injected && (earlier.status == 400 || earlier.status == 401 || earlier.status == 403);
            const bool refreshRepeated = refresh && !refused;
            const bool retryAfter401 = !refresh && sent.size() == 2 && earlier.status == 401;
            QVERIFY2(retryAfter401 || refreshRepeated, qPrintable(u"sent again: "_s + it.key() + u", answered "_s + answers(sent)));
        }
    }
}

QTEST_GUILESS_MAIN(TestSoak)
#include "tst_soak.moc"
