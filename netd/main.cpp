// tovra-netd: the root helper that lets the Tovra VPN client send the whole device through its
// tunnel. It owns the nftables table "inet tovra" and nothing else, and takes a few fixed requests
// (netd_protocol.h) from one user over a Unix socket.
//
//   tovra-netd --user NAME|UID [--socket PATH]
//
// Under systemd the socket comes from the socket unit (LISTEN_FDS); else the helper creates it,
// owned by the served user with mode 0600. The table is removed at start (a crash's leftovers)
// and at exit.

#include "netd_protocol.h"
#include "netd_service.h"
#include "nftables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFirstSystemdSocket = 3;

void fail(const QString &message)
{
    QTextStream(stderr) << "tovra-netd: " << message << Qt::endl;
    std::exit(2);
}

struct ServedUser
{
    uid_t uid = 0;
    gid_t gid = 0;
};

ServedUser servedUser(const QString &text)
{
    bool numeric = false;
    const uint id = text.toUInt(&numeric);
    const passwd *entry = numeric ? ::getpwuid(id) : ::getpwnam(text.toLocal8Bit().constData());
    if (entry)
        return {entry->pw_uid, entry->pw_gid};
    if (numeric)
        return {uid_t(id), gid_t(id)};
    fail(u"no such user: %1"_s.arg(text));
    return {};
}

bool socketFromSystemd()
{
    return qEnvironmentVariableIntValue("LISTEN_PID") == ::getpid() && qEnvironmentVariableIntValue("LISTEN_FDS") == 1;
}

void listenOn(QLocalServer &server, const QString &path, const ServedUser &user)
{
    if (socketFromSystemd()) {
        if (!server.listen(qintptr(kFirstSystemdSocket)))
            fail(u"cannot use the socket from systemd: %1"_s.arg(server.errorString()));
        return;
    }
    QLocalServer::removeServer(path);
    // Created inaccessible under a side name, handed to the one user it serves, then moved into place,
    // so a client never finds the socket before it may use it.
    const QString staging = path + u".new"_s;
    QLocalServer::removeServer(staging);
    const mode_t previous = ::umask(0077);
    const bool listening = server.listen(staging);
    ::umask(previous);
    if (!listening)
        fail(u"cannot listen on %1: %2"_s.arg(staging, server.errorString()));
    const QByteArray native = QFile::encodeName(staging);
    if (::chown(native.constData(), user.uid, user.gid) != 0 || ::chmod(native.constData(), 0600) != 0)
        fail(u"cannot hand %1 to uid %2"_s.arg(path).arg(user.uid));
    if (::rename(native.constData(), QFile::encodeName(path).constData()) != 0)
        fail(u"cannot move the socket to %1"_s.arg(path));
}

// SIGTERM, SIGINT and SIGHUP end the event loop, so the table goes with the helper.
void quitOnSignals(QCoreApplication &app)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int fd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    if (fd < 0)
        fail(u"cannot watch for signals"_s);
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tovra-netd"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Whole-device capture and kill switch for the Tovra VPN client."_s);
    parser.addHelpOption();
    const QCommandLineOption userOption(u"user"_s, u"The one user (name or uid) whose requests are served."_s,
                                        u"user"_s);
    const QCommandLineOption socketOption(u"socket"_s, u"Where to listen without systemd."_s, u"path"_s,
                                          QString::fromLatin1(NetdProtocol::kDefaultSocket));
    parser.addOption(userOption);
    parser.addOption(socketOption);
    parser.process(app);
    if (!parser.isSet(userOption))
        fail(u"--user is required"_s);
    if (::geteuid() != 0)
        fail(u"must run as root"_s);

    const ServedUser user = servedUser(parser.value(userOption));
    NetdService service(user.uid, runNftScript);
    if (const QString error = service.clear(); !error.isEmpty())
        fail(u"cannot reset the table: %1"_s.arg(error));

    QLocalServer server;
    listenOn(server, parser.value(socketOption), user);
    service.serve(&server);
    quitOnSignals(app);

    const int code = app.exec();
    if (const QString error = service.clear(); !error.isEmpty())
        QTextStream(stderr) << "tovra-netd: cannot remove the table: " << error << Qt::endl;
    if (!socketFromSystemd())
        QLocalServer::removeServer(parser.value(socketOption));
    return code;
}
