// tovra-netd: the root helper that lets the Tovra VPN client send the whole device through its
// tunnel. It owns the nftables table "inet tovra" and nothing else, and takes a few fixed requests
// (netd_protocol.h) over a Unix socket from one user, or from the members of one group.
//
//   tovra-netd --user NAME|UID [--socket PATH]
//   tovra-netd --group NAME|GID [--socket PATH]
//   tovra-netd --remove-table
//
// Under systemd the socket comes from the socket unit (LISTEN_FDS); else the helper creates it:
// owned by the served user with mode 0600, or by root and the served group with mode 0660. The
// table is removed at start (a crash's leftovers) and at exit; --remove-table only removes it.

#include "netd_protocol.h"
#include "netd_service.h"
#include "nftables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QSocketNotifier>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFirstSystemdSocket = 3;

void fail(const QString &message)
{
    QTextStream(stderr) << "tovra-netd: " << message << Qt::endl;
    std::exit(2);
}

// Who may use the socket: the file's owner and group, its mode, and the check of each peer.
struct Served
{
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0600;
    NetdService::Permits permits;
};

Served servedUser(const QString &text)
{
    bool numeric = false;
    const uint id = text.toUInt(&numeric);
    const passwd *entry = numeric ? ::getpwuid(id) : ::getpwnam(text.toLocal8Bit().constData());
    if (!entry && !numeric)
        fail(u"no such user: %1"_s.arg(text));
    const uid_t uid = entry ? entry->pw_uid : uid_t(id);
    const gid_t gid = entry ? entry->pw_gid : gid_t(id);
    return {uid, gid, 0600, [uid](uid_t peer) { return peer == uid; }};
}

// The group as the account database has it now, not as the peer's process had it at login: a
// user taken out of the group loses the helper at once.
bool isMember(uid_t uid, gid_t group)
{
    const passwd *entry = ::getpwuid(uid);
    if (!entry)
        return false;
    const QByteArray name(entry->pw_name);
    const gid_t primary = entry->pw_gid;
    int count = 64;
    std::vector<gid_t> groups(count);
    while (::getgrouplist(name.constData(), primary, groups.data(), &count) < 0) {
        if (count <= int(groups.size()))
            return false;
        groups.resize(count);
    }
    groups.resize(count);
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

Served servedGroup(const QString &text)
{
    bool numeric = false;
    const uint id = text.toUInt(&numeric);
    const group *entry = numeric ? ::getgrgid(id) : ::getgrnam(text.toLocal8Bit().constData());
    if (!entry)
        fail(u"no such group: %1"_s.arg(text));
    const gid_t gid = entry->gr_gid;
    return {0, gid, 0660, [gid](uid_t peer) { return isMember(peer, gid); }};
}

bool socketFromSystemd()
{
    return qEnvironmentVariableIntValue("LISTEN_PID") == ::getpid() && qEnvironmentVariableIntValue("LISTEN_FDS") == 1;
}

void listenOn(QLocalServer &server, const QString &path, const Served &served)
{
    if (socketFromSystemd()) {
        if (!server.listen(qintptr(kFirstSystemdSocket)))
            fail(u"cannot use the socket from systemd: %1"_s.arg(server.errorString()));
        return;
    }
    QLocalServer::removeServer(path);
    // Created inaccessible under a side name, handed to those it serves, then moved into place, so
    // a client never finds the socket before it may use it.
    const QString staging = path + u".new"_s;
    QLocalServer::removeServer(staging);
    const mode_t previous = ::umask(0077);
    const bool listening = server.listen(staging);
    ::umask(previous);
    if (!listening)
        fail(u"cannot listen on %1: %2"_s.arg(staging, server.errorString()));
    const QByteArray native = QFile::encodeName(staging);
    if (::chown(native.constData(), served.uid, served.gid) != 0 || ::chmod(native.constData(), served.mode) != 0)
        fail(u"cannot hand %1 to uid %2, gid %3"_s.arg(path).arg(served.uid).arg(served.gid));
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
    const QCommandLineOption groupOption(u"group"_s, u"Serve the members of this group (name or gid)."_s,
                                         u"group"_s);
    const QCommandLineOption removeOption(u"remove-table"_s, u"Remove the helper's table and exit."_s);
    const QCommandLineOption socketOption(u"socket"_s, u"Where to listen without systemd."_s, u"path"_s,
                                          QString::fromLatin1(NetdProtocol::kDefaultSocket));
    parser.addOption(userOption);
    parser.addOption(groupOption);
    parser.addOption(removeOption);
    parser.addOption(socketOption);
    parser.process(app);
    if (::geteuid() != 0)
        fail(u"must run as root"_s);
    if (parser.isSet(removeOption)) {
        // What the package's removal and the service's last word use, without a running helper.
        if (const QString error = runNftScript(netdRuleset(NetdPolicy{})); !error.isEmpty())
            fail(u"cannot remove the table: %1"_s.arg(error));
        return 0;
    }
    if (parser.isSet(userOption) == parser.isSet(groupOption))
        fail(u"one of --user and --group is required"_s);

    const Served served = parser.isSet(userOption) ? servedUser(parser.value(userOption))
                                                   : servedGroup(parser.value(groupOption));
    NetdService service(served.permits, runNftScript);
    if (const QString error = service.clear(); !error.isEmpty())
        fail(u"cannot reset the table: %1"_s.arg(error));

    QLocalServer server;
    listenOn(server, parser.value(socketOption), served);
    service.serve(&server);
    quitOnSignals(app);

    const int code = app.exec();
    if (const QString error = service.clear(); !error.isEmpty())
        QTextStream(stderr) << "tovra-netd: cannot remove the table: " << error << Qt::endl;
    if (!socketFromSystemd())
        QLocalServer::removeServer(parser.value(socketOption));
    return code;
}
