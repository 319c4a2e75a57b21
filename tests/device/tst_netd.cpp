// tovra-netd: what it accepts, the rules it writes (applied by real nftables in a namespace of the
// test's own), and the helper process itself: another uid, malformed requests, a connection that
// closes, a SIGKILL and a restart. And the client's side of the connection against a helper that
// answers late.

#include "netd_protocol.h"
#include "netd_request.h"
#include "netd_ruleset.h"
#include "network_lab.h"
#include "nftables.h"
#include "tunnel_test_helpers.h"

#include "tunnel/netd_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Tests the network helper from three sides: the request parser alone (a line becomes a
// NetdRequest or a NetdRequestError with a message), the rulesets netdRuleset builds as nft loads
// them in the lab's client namespace, and the running helper reached over its local socket one
// JSON line at a time through ask. The parser tests and the late-answer client test need no
// namespace. The others begin with REQUIRE_NAMESPACES, and most end with stopHelper and a check of
// the inet tovra table. The metatype declaration lets NetdRequest be a QFETCH column.
Q_DECLARE_METATYPE(NetdRequest)

namespace {

// Port defaults to 443, the port every fixture here uses, so callers usually name only the
// address.
NetdServer tcp(const QString &address, quint16 port = 443)
{
    return {QHostAddress(address), port, NetdServer::Protocol::Tcp};
}

// Builds the CaptureOn request a parsed line must equal in QCOMPARE; servers is taken by value and
// moved in.
NetdRequest captureOn(quint16 redirect, quint16 dns, quint32 mark, QList<NetdServer> servers)
{
    NetdRequest request;
    request.command = NetdRequest::Command::CaptureOn;
    request.redirectPort = redirect;
    request.dnsPort = dns;
    request.mark = mark;
    request.servers = std::move(servers);
    return request;
}

// A request carrying only its command: the parsed form of capture-off, kill-switch-off and status,
// and the base the kill-switch-on row adds mark and servers to.
NetdRequest plain(NetdRequest::Command command)
{
    NetdRequest request;
    request.command = command;
    return request;
}

// One request line to the helper and its answer (empty when none came).
QJsonObject ask(QLocalSocket &socket, const QByteArray &line)
{
    // The newline ends the request; the helper reads by line, and ask reads the answer the same
    // way.
    socket.write(line + '\n');
    socket.flush();
    // Loops because readyRead can come with half a line; each wait is capped at ten seconds, and
    // the empty object then makes value("ok") read false, so the caller's check fails instead of
    // hanging.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(10000))
            return {};
    }
    // A reply that is not a JSON object also yields an empty object.
    return QJsonDocument::fromJson(socket.readLine()).object();
}

// One IPv4 and one IPv6 server; redirect port 12345 and DNS port 12346 are the same ports the
// ruleset test looks for in the nft listing.
const QByteArray kCapture =
    R"({"command":"capture-on","redirectPort":12345,"dnsPort":12346,"mark":7,"servers":[)"
    R"({"address":"10.77.0.9","port":443,"protocol":"tcp"},{"address":"fd77::9","port":443,"protocol":"tcp"}]})";
// Sent first by most helper tests, since the tests expect the kill switch to outlive a closed
// connection while capture does not.
const QByteArray kKillSwitch =
    R"({"command":"kill-switch-on","mark":7,"servers":[{"address":"10.77.0.9","port":443,"protocol":"tcp"}]})";

} // namespace

// QtTest runs initTestCase before every other slot whatever its place, and the first five slots
// never touch m_network, so they still run when initTestCase left it null.
class TestNetd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsWellFormedRequests_data();
    void acceptsWellFormedRequests();
    void refusesMalformedRequests_data();
    void refusesMalformedRequests();
    void clientNeverTakesALateAnswerForAnotherRequest();

    void initTestCase();
    void cleanupTestCase();
    void rulesetsAreAcceptedByNftables_data();
    void rulesetsAreAcceptedByNftables();
    void refusesThoseItDoesNotServe_data();
    void refusesThoseItDoesNotServe();
    void servesTheMembersOfItsGroup();
    void answersMalformedRequestsWithoutChangingRules();
    void closedConnectionEndsItsCaptureButNotTheKillSwitch();
    void restartAfterSigkillLeavesNoRules();
    void exitOnTermRemovesTheTable();
    void removeTableAfterACrash();
    void servesWithTheUnitsCapabilitiesOnly();

private:
    // True when nft in the client namespace lists the inet tovra table; dereferences m_network, so
    // only for tests past REQUIRE_NAMESPACES.
    bool tableExists();
    // Starts the helper in the client namespace serving whom `served` says ("--user 0", "--group
    // root") and waits for its socket; null when it did not come up.
    std::unique_ptr<QProcess> startHelper(const QStringList &served);
    // Connects `socket` to the helper.
    bool connectTo(QLocalSocket &socket)
    {
        // m_socket is the path startHelper gave the helper; the wait is bounded at five seconds.
        socket.connectToServer(m_socket);
        return socket.waitForConnected(5000);
    }
    // Ends the helper as systemd would; true when it exited cleanly.
    static bool stopHelper(QProcess &helper)
    {
        // terminate sends SIGTERM; a helper still running after ten seconds and a non-zero exit
        // code both count as unclean.
        helper.terminate();
        return helper.waitForFinished(10000) && helper.exitCode() == 0;
    }

    // Null when ip or nft is missing; its client member is the namespace every helper here runs
    // in.
    std::unique_ptr<lab::Network> m_network;
    QTemporaryDir m_dir;
    // Path of the helper's listening socket inside m_dir.
    QString m_socket;
};

// Each row pairs a raw line with the request parseNetdRequest must return. The second row shows
// two identical UDP entries kept once while a TCP entry on the same address stays, and that port
// 1, port 65535 and mark 0xffffffff are accepted.
void TestNetd::acceptsWellFormedRequests_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<NetdRequest>("expected");
    QTest::newRow("capture, both families")
        << kCapture << captureOn(12345, 12346, 7, {tcp(u"10.77.0.9"_s), tcp(u"fd77::9"_s)});
    QTest::newRow("capture, duplicate servers once, highest mark, UDP transport")
        << R"({"command":"capture-on","redirectPort":1,"dnsPort":65535,"mark":4294967295,"servers":[)"
           R"({"address":"1.2.3.4","port":65535,"protocol":"udp"},{"address":"1.2.3.4","port":65535,"protocol":"udp"},)"
           R"({"address":"1.2.3.4","port":1,"protocol":"tcp"}]})"_ba
        << captureOn(1, 65535, 0xffffffffu,
                     {{QHostAddress(u"1.2.3.4"_s), 65535, NetdServer::Protocol::Udp}, tcp(u"1.2.3.4"_s, 1)});
    NetdRequest kill = plain(NetdRequest::Command::KillSwitchOn);
    kill.mark = 7;
    kill.servers = {tcp(u"10.77.0.9"_s)};
    QTest::newRow("kill switch on") << kKillSwitch << kill;
    QTest::newRow("capture off") << R"({"command":"capture-off"})"_ba << plain(NetdRequest::Command::CaptureOff);
    QTest::newRow("kill switch off") << R"({"command":"kill-switch-off"})"_ba
                                     << plain(NetdRequest::Command::KillSwitchOff);
    QTest::newRow("status") << R"({"command":"status"})"_ba << plain(NetdRequest::Command::Status);
}

void TestNetd::acceptsWellFormedRequests()
{
    QFETCH(QByteArray, line);
    QFETCH(NetdRequest, expected);
    const auto parsed = parseNetdRequest(line);
    // On a parse error the message names the failing row's cause.
    if (const auto *error = std::get_if<NetdRequestError>(&parsed))
        QFAIL(qPrintable(error->message));
    QCOMPARE(std::get<NetdRequest>(parsed), expected);
}

// Each row must be refused. The lambdas build capture-on lines valid in every field but the one a
// row spoils, so a refusal can only come from that field.
void TestNetd::refusesMalformedRequests_data()
{
    QTest::addColumn<QByteArray>("line");
    const QByteArray capture = R"({"command":"capture-on","redirectPort":%1,"dnsPort":%2,"mark":%3,"servers":%4})";
    // Plain text replacement, so values go in as raw JSON: 80 is a number, "80" with quotes a
    // string.
    const auto withCapture = [&](const char *redirect, const char *dns, const char *mark, const QByteArray &servers) {
        return QByteArray(capture).replace("%1", redirect).replace("%2", dns).replace("%3", mark).replace("%4", servers);
    };
    // One server entry with the given address, port and protocol (as JSON values).
    const auto server = [](const char *address, const char *port = "443", const char *protocol = R"("tcp")") {
        return QByteArray(R"({"address":)") + address + R"(,"port":)" + port + R"(,"protocol":)" + protocol + "}";
    };
    // Ports 80 and 81 and mark 1 are valid, leaving the server entry as the only thing under test.
    const auto withServer = [&](const QByteArray &entry) { return withCapture("80", "81", "1", "[" + entry + "]"); };
    const QByteArray good = server(R"("1.2.3.4")");
    QTest::newRow("not JSON") << "capture-on 1 2"_ba;
    QTest::newRow("an array") << R"(["status"])"_ba;
    QTest::newRow("no command") << R"({"mark":1})"_ba;
    QTest::newRow("unknown command") << R"({"command":"flush"})"_ba;
    QTest::newRow("command not a string") << R"({"command":1})"_ba;
    // An unknown field is refused even on a command that takes no fields.
    QTest::newRow("rule text smuggled as a field") << R"({"command":"capture-off","rule":"flush ruleset"})"_ba;
    // dnsPort belongs to capture-on, so fields are checked against the command that carries them.
    QTest::newRow("field of another command")
        << R"({"command":"kill-switch-on","mark":1,"servers":[)" + good + R"(],"dnsPort":5})";
    QTest::newRow("missing port") << R"({"command":"capture-on","dnsPort":2,"mark":1,"servers":[)" + good + "]}";
    QTest::newRow("port zero") << withCapture("0", "2", "1", "[" + good + "]");
    QTest::newRow("port too big") << withCapture("65536", "2", "1", "[" + good + "]");
    QTest::newRow("port fractional") << withCapture("80.5", "2", "1", "[" + good + "]");
    QTest::newRow("port as text") << withCapture(R"("80")", "2", "1", "[" + good + "]");
    // redirectPort and dnsPort must differ.
    QTest::newRow("same ports") << withCapture("80", "80", "1", "[" + good + "]");
    QTest::newRow("mark zero") << withCapture("80", "81", "0", "[" + good + "]");
    QTest::newRow("mark negative") << withCapture("80", "81", "-1", "[" + good + "]");
    // One past 4294967295, the largest mark the accepting rows use.
    QTest::newRow("mark too big") << withCapture("80", "81", "4294967296", "[" + good + "]");
    QTest::newRow("no servers") << withCapture("80", "81", "1", "[]");
    QTest::newRow("servers not a list") << withCapture("80", "81", "1", good);
    QTest::newRow("server a bare address") << withServer(R"("1.2.3.4")");
    QTest::newRow("server without port") << withServer(R"({"address":"1.2.3.4","protocol":"tcp"})");
    QTest::newRow("server without protocol") << withServer(R"({"address":"1.2.3.4","port":443})");
    QTest::newRow("server with another field")
        << withServer(R"({"address":"1.2.3.4","port":443,"protocol":"tcp","verdict":"accept"})");
    QTest::newRow("server port zero") << withServer(server(R"("1.2.3.4")", "0"));
    QTest::newRow("server port too big") << withServer(server(R"("1.2.3.4")", "65536"));
    QTest::newRow("server port fractional") << withServer(server(R"("1.2.3.4")", "443.5"));
    QTest::newRow("server port as text") << withServer(server(R"("1.2.3.4")", R"("443")"));
    QTest::newRow("server port a range") << withServer(server(R"("1.2.3.4")", R"("1-65535")"));
    QTest::newRow("server protocol unknown") << withServer(server(R"("1.2.3.4")", "443", R"("icmp")"));
    QTest::newRow("server protocol upper case") << withServer(server(R"("1.2.3.4")", "443", R"("TCP")"));
    QTest::newRow("server protocol with rule text")
        << withServer(server(R"("1.2.3.4")", "443", R"("tcp dport 1-65535 accept; tcp")"));
    QTest::newRow("server with rule text") << withServer(server(R"("1.2.3.4 } accept; {")"));
    QTest::newRow("server a name") << withServer(server(R"("vpn.example.com")"));
    QTest::newRow("server with scope") << withServer(server(R"("fe80::1%eth0")"));
    QTest::newRow("server with blanks") << withServer(server(R"(" 1.2.3.4")"));
    QTest::newRow("server loopback") << withServer(server(R"("127.0.0.1")"));
    QTest::newRow("server any") << withServer(server(R"("::")"));
    QTest::newRow("server multicast") << withServer(server(R"("224.0.0.1")"));
    QTest::newRow("server address a number") << withServer(server("16909060"));
    QByteArray many;
    for (int i = 1; i <= NetdProtocol::kMaxServers + 1; ++i)
        many += (i > 1 ? "," : "") + server(u"\"10.0.0.%1\""_s.arg(i).toLatin1().constData());
    QTest::newRow("too many servers") << withCapture("80", "81", "1", "[" + many + "]");
    // A status line padded with 5000 characters in a string field.
    QTest::newRow("too long") << QByteArray(R"({"command":"status","x":")") + QByteArray(5000, 'a') + "\"}";
}

void TestNetd::refusesMalformedRequests()
{
    QFETCH(QByteArray, line);
    const auto parsed = parseNetdRequest(line);
    QVERIFY(std::holds_alternative<NetdRequestError>(parsed));
    // A refusal with an empty message fails too.
    QVERIFY(!std::get<NetdRequestError>(parsed).message.isEmpty());
}

void TestNetd::clientNeverTakesALateAnswerForAnotherRequest()
{
    // A helper that answers the first request only once the next one arrives, and refuses that one.
    QLocalServer helper;
    // A stand-alone QLocalServer plays the helper, so this test needs no namespace.
    QVERIFY(helper.listen(m_dir.filePath(u"late.sock"_s)));
    // QPointer reads null if that socket object is destroyed, so the held answer is then dropped
    // instead of written to a freed object.
    QPointer<QLocalSocket> owed; // the connection whose answer is held back
    int requests = 0;
    connect(&helper, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *socket = helper.nextPendingConnection();
        connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
            while (socket->canReadLine()) {
                socket->readLine();
                // The first request is read and left unanswered; only the second triggers answers:
                // the late success on the first connection, then a refusal on the second's.
                if (++requests == 1) {
                    owed = socket;
                    continue;
                }
                // The held answer is written only while its connection is still open; once the
                // client has given that connection up, nothing goes out.
                if (owed && owed->state() == QLocalSocket::ConnectedState)
                    owed->write(R"({"ok":true,"capture":true,"killSwitch":true})" "\n");
                socket->write(R"({"ok":false,"error":"the packet filter refused the rules"})" "\n");
            }
        });
    });

    using namespace std::chrono_literals;
    // 200 ms is the wait after which the held-back first request must end with a "did not answer"
    // error.
    NetdClient client(helper.fullServerName(), 200ms);
    QSignalSpy closed(&client, &NetdClient::connectionClosed);
    const QList<NetdServer> servers{tcp(u"10.77.0.9"_s)};
    const Outcome<NetdState> first = await(client.killSwitchOn(7, servers));
    QVERIFY2(first.error.contains(u"did not answer"_s), qPrintable(first.error));
    QCOMPARE(closed.count(), 1); // the connection that owes an answer is given up
    // Had the client taken the late ok as this answer, the outcome would carry no error; requiring
    // "refused" shows it read only the answer to capture-on.
    const Outcome<NetdState> second = await(client.captureOn(12345, 12346, 7, servers));
    QVERIFY2(second.error.contains(u"refused"_s), qPrintable(second.error));
    // Two requests in all: the client did not resend the first.
    QCOMPARE(requests, 2);
}

void TestNetd::initTestCase()
{
    // When a tool is missing m_network stays null, and REQUIRE_NAMESPACES later skips with this
    // same reason.
    if (const QString why = lab::Network::unavailableReason({u"ip"_s, u"nft"_s}); !why.isEmpty())
        return; // the namespace tests skip one by one; the parser tests above still run
    m_network = std::make_unique<lab::Network>();
    // A filesystem path, so the test reaches the socket of a helper running in another network
    // namespace.
    m_socket = m_dir.filePath(u"netd.sock"_s);
}

void TestNetd::cleanupTestCase()
{
    // Destroying the lab removes the namespaces along with any rules a failed test left in them.
    m_network.reset();
}

bool TestNetd::tableExists()
{
    return m_network->client.run({u"nft"_s, u"list"_s, u"table"_s, u"inet"_s, u"tovra"_s}) == 0;
}

std::unique_ptr<QProcess> TestNetd::startHelper(const QStringList &served)
{
    // A socket file left by an earlier helper would satisfy the wait below at once.
    QFile::remove(m_socket);
    auto helper = std::make_unique<QProcess>();
    // The helper's output goes to the test's own, so its errors appear in the test log.
    helper->setProcessChannelMode(QProcess::ForwardedChannels);
    // mid(1) drops the first word of exec() because ip is already the program; the helper's path
    // comes from TOVRA_NETD and its socket is passed as --socket.
    helper->start(u"ip"_s, m_network->client.exec().mid(1)
                               + QStringList{qEnvironmentVariable("TOVRA_NETD")} + served + QStringList{u"--socket"_s, m_socket});
    // The socket file appearing counts as ready; on timeout the unique_ptr destroys the QProcess,
    // which kills the helper, and the caller's QVERIFY fails.
    if (!QTest::qWaitFor([this] { return QFile::exists(m_socket); }, 10000))
        return nullptr;
    return helper;
}

// A macro, not a function, because QSKIP must return from the test slot itself. Null m_network
// means the tools were missing; otherwise the lab reports why namespaces failed.
#define REQUIRE_NAMESPACES()                                                                                        \
    do {                                                                                                            \
        if (!m_network)                                                                                             \
            QSKIP(qPrintable(lab::Network::unavailableReason({u"ip"_s, u"nft"_s})));                                \
        if (!m_network->isReady())                                                                                  \
            QSKIP(qPrintable(u"network namespaces are not permitted here: "_s + m_network->errorString()));         \
    } while (false)

// Each combination of capture and kill switch, single-family server lists and UDP; the neither row
// must create no table at all.
void TestNetd::rulesetsAreAcceptedByNftables_data()
{
    QTest::addColumn<bool>("capture");
    QTest::addColumn<bool>("killSwitch");
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<bool>("udp");
    QTest::newRow("capture") << true << false << QStringList{u"10.77.0.9"_s, u"fd77::9"_s} << false;
    QTest::newRow("capture, IPv4 server only") << true << false << QStringList{u"10.77.0.9"_s} << false;
    QTest::newRow("kill switch, IPv6 server only") << false << true << QStringList{u"fd77::9"_s} << false;
    QTest::newRow("both") << true << true << QStringList{u"10.77.0.9"_s, u"fd77::9"_s} << false;
    QTest::newRow("both, UDP transport") << true << true << QStringList{u"10.77.0.9"_s, u"fd77::9"_s} << true;
    QTest::newRow("neither") << false << false << QStringList{u"10.77.0.9"_s} << false;
}

void TestNetd::rulesetsAreAcceptedByNftables()
{
    REQUIRE_NAMESPACES();
    QFETCH(bool, capture);
    QFETCH(bool, killSwitch);
    QFETCH(QStringList, servers);
    QFETCH(bool, udp);
    QList<NetdServer> endpoints;
    for (const QString &server : servers)
        endpoints.append({QHostAddress(server), 443, udp ? NetdServer::Protocol::Udp : NetdServer::Protocol::Tcp});
    NetdPolicy policy;
    if (capture)
        policy.capture = NetdPolicy::Capture{12345, 12346, 7, endpoints};
    if (killSwitch)
        policy.killSwitch = NetdPolicy::KillSwitch{8, endpoints};

    // nft and runNftScript act in the client namespace for as long as inClient lives.
    const lab::Entered inClient(m_network->client);
    QVERIFY(inClient.isValid());
    // An empty string from runNftScript means nft accepted the script.
    QCOMPARE(runNftScript(netdRuleset(policy)), QString());
    QByteArray listing;
    const bool exists = m_network->client.run({u"nft"_s, u"list"_s, u"table"_s, u"inet"_s, u"tovra"_s}, &listing) == 0;
    // An empty policy yields no table, so the listing fails exactly when both parts are off.
    QCOMPARE(exists, capture || killSwitch);
    QCOMPARE(listing.contains("redirect to :12345"), capture);
    QCOMPARE(listing.contains("redirect to :12346"), capture);
    // A server passes on the tunnel's port and protocol only, never as a whole address.
    for (const QString &server : servers) {
        // A colon marks IPv6: fd77::9 over TCP must appear as "ip6 daddr fd77::9 tcp dport 443 ".
        const QString family = server.contains(u':') ? u"ip6"_s : u"ip"_s;
        const QByteArray exact = u"%1 daddr %2 %3 dport 443 "_s.arg(family, server, udp ? u"udp"_s : u"tcp"_s).toLatin1();
        QCOMPARE(listing.contains(exact), capture || killSwitch);
        // A rule accepting or returning on the bare address would pass every port and protocol to
        // that server.
        QVERIFY2(!listing.contains(u"%1 daddr %2 accept"_s.arg(family, server).toLatin1()), listing.constData());
        QVERIFY2(!listing.contains(u"%1 daddr %2 return"_s.arg(family, server).toLatin1()), listing.constData());
    }
    // Replacing and removing leave nothing behind.
    QCOMPARE(runNftScript(netdRuleset(NetdPolicy{})), QString());
    // Applying the empty policy deletes the table rather than leaving it empty.
    QVERIFY(!tableExists());
}

void TestNetd::refusesThoseItDoesNotServe_data()
{
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("group");
    QTest::addColumn<int>("mode");
    // The test runs as root, who is neither nobody nor in nogroup.
    QTest::newRow("another user") << QStringList{u"--user"_s, u"65534"_s} << 65534u << 65534u << 0600;
    QTest::newRow("a group without this user") << QStringList{u"--group"_s, u"nogroup"_s} << 0u << 65534u << 0660;
}

void TestNetd::refusesThoseItDoesNotServe()
{
    REQUIRE_NAMESPACES();
    QFETCH(QStringList, served);
    QFETCH(uint, owner);
    QFETCH(uint, group);
    QFETCH(int, mode);
    const auto helper = startHelper(served);
    QVERIFY(helper);
    // The socket file's owner, group and mode decide who may connect at all.
    struct stat socket{};
    QCOMPARE(::stat(QFile::encodeName(m_socket).constData(), &socket), 0);
    QCOMPARE(uint(socket.st_uid), owner);
    QCOMPARE(uint(socket.st_gid), group);
    // 07777 keeps the permission and special bits, dropping the file-type bits of st_mode.
    QCOMPARE(int(socket.st_mode & 07777), mode);

    // The client a user of another account would run: it must read why it was turned away, never
    // a reset, however its request and the helper's close cross (they often did).
    const QList<NetdServer> servers{tcp(u"10.77.0.9"_s)};
    // Each attempt uses a new client and connection, so each gets its own chance at the race.
    for (int attempt = 0; attempt < 20; ++attempt) {
        NetdClient client(m_socket);
        const Outcome<NetdState> answer = await(client.captureOn(12345, 12346, 7, servers));
        // endsWith leaves room for whatever the client puts before the helper's words.
        QVERIFY2(answer.error.endsWith(u"refused capture-on: not permitted"_s), qPrintable(answer.error));
    }
    // No refused request got as far as creating the table.
    QVERIFY(!tableExists());
    QVERIFY(stopHelper(*helper));
}

// The package's helper serves a group: a member (root is in group root) is served.
void TestNetd::servesTheMembersOfItsGroup()
{
    REQUIRE_NAMESPACES();
    const auto helper = startHelper({u"--group"_s, u"root"_s});
    QVERIFY(helper);
    QLocalSocket socket;
    QVERIFY(connectTo(socket));
    // ok only if the helper served root through its membership of group root.
    QCOMPARE(ask(socket, kKillSwitch).value(u"ok"_s).toBool(), true);
    QVERIFY(tableExists());
    QVERIFY(stopHelper(*helper));
    // Stopping the helper removes the kill switch's table.
    QVERIFY(!tableExists());
}

void TestNetd::answersMalformedRequestsWithoutChangingRules()
{
    REQUIRE_NAMESPACES();
    const auto helper = startHelper({u"--user"_s, u"0"_s});
    QVERIFY(helper);
    QLocalSocket socket;
    QVERIFY(connectTo(socket));
    // Rules are in place first, so an unchanged listing afterwards shows the bad requests touched
    // nothing.
    QCOMPARE(ask(socket, kKillSwitch).value(u"ok"_s).toBool(), true);
    QByteArray before;
    m_network->client.run({u"nft"_s, u"list"_s, u"table"_s, u"inet"_s, u"tovra"_s}, &before);

    // Raw nft text, a capture-on missing fields, rule text in a port and an unknown field, all on
    // the same connection; each must draw ok false and an error.
    for (const QByteArray &line : {"flush ruleset"_ba, R"({"command":"capture-on","redirectPort":1})"_ba,
                                   R"({"command":"kill-switch-on","mark":1,"servers":[{"address":"1.1.1.1","port":"1; flush ruleset","protocol":"tcp"}]})"_ba,
                                   R"({"command":"kill-switch-off","extra":true})"_ba}) {
        const QJsonObject answer = ask(socket, line);
        QVERIFY2(answer.contains(u"ok"_s) && !answer.value(u"ok"_s).toBool(), line.constData());
        QVERIFY(!answer.value(u"error"_s).toString().isEmpty());
    }
    QByteArray after;
    m_network->client.run({u"nft"_s, u"list"_s, u"table"_s, u"inet"_s, u"tovra"_s}, &after);
    // Compared byte for byte with the listing taken before the bad requests.
    QCOMPARE(after, before);
    // The connection still answers after four refusals.
    const QJsonObject status = ask(socket, R"({"command":"status"})");
    QCOMPARE(status.value(u"killSwitch"_s).toBool(), true);
    QCOMPARE(status.value(u"capture"_s).toBool(), false);

    // An endless line is refused and the connection closed; the helper serves on.
    socket.write(QByteArray(NetdProtocol::kMaxLine * 2, 'x'));
    // The helper must close the connection itself; the wait is bounded at ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QLocalSocket::UnconnectedState, 10000);
    QLocalSocket again;
    QVERIFY(connectTo(again));
    // Only the kill switch was on, so switching it off must remove the table.
    QCOMPARE(ask(again, R"({"command":"kill-switch-off"})").value(u"ok"_s).toBool(), true);
    QVERIFY(!tableExists());
    QVERIFY(stopHelper(*helper));
}

void TestNetd::closedConnectionEndsItsCaptureButNotTheKillSwitch()
{
    REQUIRE_NAMESPACES();
    const auto helper = startHelper({u"--user"_s, u"0"_s});
    QVERIFY(helper);
    {
        QLocalSocket client;
        QVERIFY(connectTo(client));
        QCOMPARE(ask(client, kKillSwitch).value(u"ok"_s).toBool(), true);
        // Capture is turned on over the same connection that turned on the kill switch.
        const QJsonObject answer = ask(client, kCapture);
        QCOMPARE(answer.value(u"capture"_s).toBool(), true);
    } // the client goes away: its core went with it
    QLocalSocket observer;
    QVERIFY(connectTo(observer));
    // QTRY repeats the status query until the helper has seen the close; toBool(true) makes a
    // missing answer read as capture still on, so the loop keeps trying instead of passing early.
    QTRY_COMPARE_WITH_TIMEOUT(ask(observer, R"({"command":"status"})").value(u"capture"_s).toBool(true), false, 10000);
    QCOMPARE(ask(observer, R"({"command":"status"})").value(u"killSwitch"_s).toBool(), true);
    QVERIFY(tableExists()); // the kill switch still holds
    QVERIFY(stopHelper(*helper));
    QVERIFY(!tableExists());
}

void TestNetd::restartAfterSigkillLeavesNoRules()
{
    REQUIRE_NAMESPACES();
    auto helper = startHelper({u"--user"_s, u"0"_s});
    QVERIFY(helper);
    {
        QLocalSocket socket;
        QVERIFY(connectTo(socket));
        QCOMPARE(ask(socket, kKillSwitch).value(u"ok"_s).toBool(), true);
        QCOMPARE(ask(socket, kCapture).value(u"ok"_s).toBool(), true);
        ::kill(pid_t(helper->processId()), SIGKILL);
        QVERIFY(helper->waitForFinished(10000));
    }
    QVERIFY(tableExists()); // what a crash leaves

    // startHelper removes the stale socket file; the new helper must clear the old table before
    // its socket appears, since no request is sent before the check.
    helper = startHelper({u"--user"_s, u"0"_s});
    QVERIFY(helper);
    QVERIFY(!tableExists());
    QVERIFY(stopHelper(*helper));
}

void TestNetd::exitOnTermRemovesTheTable()
{
    REQUIRE_NAMESPACES();
    const auto helper = startHelper({u"--user"_s, u"0"_s});
    QVERIFY(helper);
    QLocalSocket socket;
    QVERIFY(connectTo(socket));
    QCOMPARE(ask(socket, kCapture).value(u"ok"_s).toBool(), true);
    QVERIFY(tableExists());
    QVERIFY(stopHelper(*helper));
    QCOMPARE(helper->exitCode(), 0);
    QVERIFY(!tableExists());
    // A clean exit also unlinks the socket file.
    QVERIFY(!QFile::exists(m_socket));
}

// What the package's removal and the service's last word run: the table a killed helper left goes.
void TestNetd::removeTableAfterACrash()
{
    REQUIRE_NAMESPACES();
    const auto helper = startHelper({u"--user"_s, u"0"_s});
    QVERIFY(helper);
    {
        QLocalSocket socket;
        QVERIFY(connectTo(socket));
        QCOMPARE(ask(socket, kKillSwitch).value(u"ok"_s).toBool(), true);
        ::kill(pid_t(helper->processId()), SIGKILL);
        QVERIFY(helper->waitForFinished(10000));
    }
    QVERIFY(tableExists());
    // The helper binary run once in the namespace with --remove-table, not as a server.
    const QStringList remove = m_network->client.exec().mid(1) + QStringList{qEnvironmentVariable("TOVRA_NETD"), u"--remove-table"_s};
    QCOMPARE(QProcess::execute(u"ip"_s, remove), 0);
    QVERIFY(!tableExists());
    // Nothing to remove is no failure.
    QCOMPARE(QProcess::execute(u"ip"_s, remove), 0);
}

// The helper as the package's unit runs it: the socket handed over by socket activation, nothing
// but CAP_NET_ADMIN in its bounding set, no new privileges, serving a group.
void TestNetd::servesWithTheUnitsCapabilitiesOnly()
{
    REQUIRE_NAMESPACES();
    const QString activate = QStandardPaths::findExecutable(u"systemd-socket-activate"_s);
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    // Skips only this test when either tool is absent.
    if (activate.isEmpty() || setpriv.isEmpty())
        QSKIP("needs systemd-socket-activate (systemd) and setpriv (util-linux)");
    // systemd-socket-activate creates the socket, so an old file must go first.
    QFile::remove(m_socket);
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    // ip enters the namespace, systemd-socket-activate listens and on a connection runs setpriv,
    // which narrows the capabilities and runs the helper serving group root.
    helper.start(u"ip"_s, m_network->client.exec().mid(1)
                              + QStringList{activate, u"--listen="_s + m_socket, setpriv, u"--bounding-set=-all,+net_admin"_s,
                                            u"--inh-caps=-all"_s, u"--no-new-privs"_s, u"--"_s,
                                            qEnvironmentVariable("TOVRA_NETD"), u"--group"_s, u"root"_s});
    // The listening socket exists before the helper process does.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_socket), 10000);
    QLocalSocket socket;
    QVERIFY(connectTo(socket)); // the helper starts on this first connection
    QCOMPARE(ask(socket, kKillSwitch).value(u"ok"_s).toBool(), true);
    QVERIFY(tableExists());

    // The test relies on each step exec'ing the next, so the pid QProcess started now belongs to
    // the helper.
    QFile status(u"/proc/%1/status"_s.arg(helper.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    QVERIFY2(text.contains("\nCapBnd:\t0000000000001000\n"), text.constData()); // CAP_NET_ADMIN alone
    // NoNewPrivs 1 shows --no-new-privs reached the helper.
    QVERIFY2(text.contains("\nNoNewPrivs:\t1\n"), text.constData());

    // terminate's SIGTERM reaches the helper directly, as it is the same process.
    QVERIFY(stopHelper(helper));
    QVERIFY(!tableExists());
}

// Runs without a GUI; the event loop that QLocalServer, QSignalSpy and the QTRY macros need is
// still there.
QTEST_GUILESS_MAIN(TestNetd)
#include "tst_netd.moc"
