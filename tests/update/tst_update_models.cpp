// The version record, version comparison, the accepted installer address and the installer's
// command line: tables of cases, no network.

#include "app_version_info.h"
#include "installer_profile.h"
#include "update_service.h"
#include "windows_update.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

UpdateCheckResult resultFor(const QString &platform, const QString &latest, const QString &url,
                            const QString &current = u"1.0.11"_s)
{
    AppVersionInfo info;
    info.platform = platform;
    info.latest = latest;
    info.minSupported = u"1.0.0"_s;
    info.url = url;
    return UpdateCheckResult{UpdateSeverity::soft, info, current};
}

} // namespace

class TestUpdateModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row expects the signed difference of the first number piece that differs, not just its
    // sign: 1.0.11 against 1.0.9 gives 11 − 9 = 2, while 2.0.0 against 1.9.9 stops at the major
    // piece with 2 − 1 = 1. Only three pieces are compared, and anything after "-" or "+" is
    // ignored. A piece that does not read as a decimal counts 0, so "v1" against "1" gives 0 − 1 =
    // −1, and "0x10" against "0" gives 0.
    void compareSemver_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("patch 11 above 9") << u"1.0.11"_s << u"1.0.9"_s << qint64(2);
        QTest::newRow("patch 9 below 11") << u"1.0.9"_s << u"1.0.11"_s << qint64(-2);
        QTest::newRow("missing piece is 0") << u"1.2"_s << u"1.2.0"_s << qint64(0);
        QTest::newRow("build number ignored") << u"1.0.11+11"_s << u"1.0.11"_s << qint64(0);
        QTest::newRow("pre-release suffix ignored") << u"1.0.11-beta"_s << u"1.0.11"_s << qint64(0);
        QTest::newRow("fourth piece ignored") << u"1.2.3.9"_s << u"1.2.3"_s << qint64(0);
        QTest::newRow("letter before digits counts 0") << u"v1.2.3"_s << u"1.2.3"_s << qint64(-1);
        QTest::newRow("blanks around pieces") << u" 2 . 0 . 1 "_s << u"2.0.1"_s << qint64(0);
        QTest::newRow("major decides first") << u"2.0.0"_s << u"1.9.9"_s << qint64(1);
        QTest::newRow("empty is 0.0.0") << u""_s << u"0.0.1"_s << qint64(-1);
        QTest::newRow("hexadecimal is not a number") << u"0x10.0.0"_s << u"0.0.0"_s << qint64(0);
        QTest::newRow("hyphen before plus cuts") << u"1.0.12-rc+5"_s << u"1.0.12"_s << qint64(0);
    }
    void compareSemver()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(qint64, expected);
        // The leading "::" reaches the free function, because the slot's own name hides it inside
        // the class.
        QCOMPARE(::compareSemver(a, b), expected);
    }

    // The rows expect latest and min_supported kept exactly as sent, blanks included, while only
    // url and notes are trimmed. Numbers and booleans come back as their JSON text, and null or a
    // missing key reads as an empty string.
    void versionRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("fields"); // platform, latest, min_supported, url, notes
        QTest::newRow("texts as sent, url and notes trimmed")
            << QByteArray("{\"platform\":\"windows\",\"latest\":\" 1.0.12 \",\"min_supported\":\"1.0.0\","
                          "\"url\":\"  https://api.tovra.mn/x.exe \\n\",\"notes\":\"\\n Fixes \\n\"}")
            << QStringList{u"windows"_s, u" 1.0.12 "_s, u"1.0.0"_s, u"https://api.tovra.mn/x.exe"_s, u"Fixes"_s};
        QTest::newRow("numbers and booleans as text")
            << QByteArray(R"({"platform":true,"latest":2,"min_supported":1.5,"url":null})")
            << QStringList{u"true"_s, u"2"_s, u"1.5"_s, u""_s, u""_s};
        QTest::newRow("nothing") << QByteArray("{}") << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s};
    }
    void versionRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, fields);
        // parse returns an empty object for malformed text, so a broken row would look like the
        // "nothing" row rather than fail loudly.
        const AppVersionInfo info = AppVersionInfo::fromJson(parse(json));
        QCOMPARE((QStringList{info.platform, info.latest, info.minSupported, info.url, info.notes}), fields);
    }

    // The rows accept only an absolute https address that has a host and no user info. The scheme
    // is matched without regard to case, and a space in the host makes the address unusable.
    void downloadUri_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https with host") << u"https://api.tovra.mn/downloads/windows/a.exe"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://api.tovra.mn/a.exe"_s << true;
        QTest::newRow("http") << u"http://api.tovra.mn/a.exe"_s << false;
        QTest::newRow("no host") << u"https:///a.exe"_s << false;
        QTest::newRow("user info") << u"https://me@api.tovra.mn/a.exe"_s << false;
        QTest::newRow("relative") << u"/downloads/windows/a.exe"_s << false;
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("not an address") << u"https://exa mple.com/"_s << false;
    }
    void downloadUri()
    {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        AppVersionInfo info;
        info.url = url;
        QCOMPARE(info.downloadUri().has_value(), usable);
    }

    // The rows expect force whenever the running version is below the minimum, even when the
    // minimum is above latest. They expect soft when latest is newer and none otherwise, including
    // when latest is older than the running version.
    void severity_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("expected");
        QTest::newRow("newer latest") << u"1.0.11"_s << u"1.0.12"_s << u"1.0.0"_s << u"UpdateSeverity.soft"_s;
        QTest::newRow("below minimum") << u"1.0.11"_s << u"1.0.12"_s << u"1.0.12"_s << u"UpdateSeverity.force"_s;
        QTest::newRow("all equal") << u"1.0.11"_s << u"1.0.11"_s << u"1.0.11"_s << u"UpdateSeverity.none"_s;
        QTest::newRow("latest older than running") << u"1.0.11"_s << u"1.0.10"_s << u"1.0.0"_s << u"UpdateSeverity.none"_s;
        QTest::newRow("minimum above latest still forces") << u"1.0.11"_s << u"1.0.11"_s << u"2.0.0"_s << u"UpdateSeverity.force"_s;
    }
    void severity()
    {
        QFETCH(QString, current);
        QFETCH(QString, latest);
        QFETCH(QString, minimum);
        QFETCH(QString, expected);
        AppVersionInfo info;
        info.latest = latest;
        info.minSupported = minimum;
        // The severity is compared by its printed name so that a failing row shows a readable
        // value.
        QCOMPARE(updateSeverityName(info.severityFor(current)), expected);
    }

    // The rows accept only the one address rebuilt from the base's scheme, host and port, the
    // platform and a plain three-number latest above the running version. Any path on the base is
    // dropped, which is why "base with a path" still expects the exact address. The running
    // version may carry a build suffix ("1.0.11+11") but must have three pieces ("1.0" is
    // refused). The rows refuse an extra slash, a query, a suffix, a leading zero or a newline on
    // latest.
    void installerUri_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        const QString exact = u"https://api.tovra.mn/downloads/windows/TovraVPN-Setup-1.0.12.exe"_s;
        const QString base = u"https://api.tovra.mn"_s;
        QTest::newRow("exact") << base << u"windows"_s << u"1.0.12"_s << u"1.0.11+11"_s << exact << true;
        QTest::newRow("base with a path") << u"https://api.tovra.mn/v/"_s << u"windows"_s << u"1.0.12"_s << u"1.0.11"_s << exact << true;
        QTest::newRow("trailing slash") << base << u"windows"_s << u"1.0.12"_s << u"1.0.11"_s << exact + u'/' << false;
        QTest::newRow("other host") << base << u"windows"_s << u"1.0.12"_s << u"1.0.11"_s
                                    << u"https://cdn.tovra.mn/downloads/windows/TovraVPN-Setup-1.0.12.exe"_s << false;
        QTest::newRow("http") << base << u"windows"_s << u"1.0.12"_s << u"1.0.11"_s
                              << u"http://api.tovra.mn/downloads/windows/TovraVPN-Setup-1.0.12.exe"_s << false;
        QTest::newRow("query") << base << u"windows"_s << u"1.0.12"_s << u"1.0.11"_s << exact + u"?x=1"_s << false;
        QTest::newRow("suffix on latest") << base << u"windows"_s << u"1.0.12-beta"_s << u"1.0.11"_s
                                          << u"https://api.tovra.mn/downloads/windows/TovraVPN-Setup-1.0.12-beta.exe"_s << false;
        QTest::newRow("leading zero") << base << u"windows"_s << u"1.0.012"_s << u"1.0.11"_s
                                      << u"https://api.tovra.mn/downloads/windows/TovraVPN-Setup-1.0.012.exe"_s << false;
        QTest::newRow("equal version") << base << u"windows"_s << u"1.0.11"_s << u"1.0.11"_s
                                       << u"https://api.tovra.mn/downloads/windows/TovraVPN-Setup-1.0.11.exe"_s << false;
        QTest::newRow("running version not plain") << base << u"windows"_s << u"1.0.12"_s << u"1.0"_s << exact << false;
        QTest::newRow("other platform") << base << u"linux"_s << u"1.0.12"_s << u"1.0.11"_s << exact << false;
        QTest::newRow("latest with a newline") << base << u"windows"_s << u"1.0.12\n"_s << u"1.0.11"_s << exact << false;
        QTest::newRow("service port kept") << u"https://127.0.0.1:8443"_s << u"windows"_s << u"1.0.12"_s << u"1.0.11"_s
                                           << u"https://127.0.0.1:8443/downloads/windows/TovraVPN-Setup-1.0.12.exe"_s << true;
        QTest::newRow("port missing") << u"https://127.0.0.1:8443"_s << u"windows"_s << u"1.0.12"_s << u"1.0.11"_s
                                      << u"https://127.0.0.1/downloads/windows/TovraVPN-Setup-1.0.12.exe"_s << false;
    }
    void installerUri()
    {
        QFETCH(QString, base);
        QFETCH(QString, platform);
        QFETCH(QString, latest);
        QFETCH(QString, current);
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        // The profile passed here decides the file name expected for the platform; resultFor fixes
        // the minimum at 1.0.0 and marks the result soft.
        const std::optional<QUrl> address = WindowsUpdate::installerUri(
            resultFor(platform, latest, url, current), QUrl(base), InstallerProfile::forWindows());
        QCOMPARE(address.has_value(), accepted);
        // The address is read only when one is expected, so a refused row never dereferences an
        // empty optional.
        if (accepted)
            QCOMPARE(address->toString(), url);
    }

    // The Linux build takes the Debian package only, and nothing named like the old installer.
    void linuxInstallerAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("package") << u"https://api.tovra.mn/downloads/linux/tovra-vpn_1.0.12_amd64.deb"_s << true;
        QTest::newRow("self-extracting archive") << u"https://api.tovra.mn/downloads/linux/TovraVPN-Setup-1.0.12.run"_s << false;
        QTest::newRow("package of another version") << u"https://api.tovra.mn/downloads/linux/tovra-vpn_1.0.13_amd64.deb"_s << false;
    }
    void linuxInstallerAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        // The same installerUri is used with the Linux profile, and the running version is
        // resultFor's default of 1.0.11, so only a 1.0.12 package name is accepted.
        const auto address = WindowsUpdate::installerUri(resultFor(u"linux"_s, u"1.0.12"_s, url),
                                                         QUrl(u"https://api.tovra.mn"_s), InstallerProfile::forLinux());
        QCOMPARE(address.has_value(), accepted);
        if (accepted)
            QCOMPARE(address->toString(), url);
    }

    // Windows: the installer runs itself with its switches and this process's id. Linux: pkexec
    // runs the package's install helper on the staged package, and nothing else.
    void installerCommand_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("windows") << true << u"C:/stage/TovraVPN-Setup-1.0.12.exe"_s
            << QStringList{u"/SP-"_s, u"/SILENT"_s, u"/NORESTART"_s, u"/NOCANCEL"_s, u"/TOVRAUPDATEPID=4242"_s};
        QTest::newRow("linux") << false << u"/usr/bin/pkexec"_s
            << QStringList{u"/usr/libexec/tovra/tovra-install-update"_s, u"/stage/tovra-vpn_1.0.12_amd64.deb"_s};
    }
    void installerCommand()
    {
        QFETCH(bool, windows);
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        // The same file name and process id 4242 go to both profiles; the table expects the id
        // only in the Windows switches.
        const InstallerProfile profile = windows ? InstallerProfile::forWindows() : InstallerProfile::forLinux();
        const QString file = windows ? u"C:/stage/TovraVPN-Setup-1.0.12.exe"_s : u"/stage/tovra-vpn_1.0.12_amd64.deb"_s;
        QCOMPARE(profile.program(file), program);
        QCOMPARE(profile.arguments(file, 4242), expected);
        // Only the Linux profile is expected to wait for its installer to finish.
        QCOMPARE(profile.waitsForInstaller(), !windows);
    }

    // The key text must be exactly 64 hexadecimal digits, giving 32 bytes; upper case and one
    // trailing newline are accepted. Any other length or a non-hexadecimal digit gives an empty
    // result.
    void releaseKey_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("bytes");
        const QByteArray hex(64, 'a');
        QTest::newRow("64 digits") << hex << 32;
        QTest::newRow("upper case with a newline") << hex.toUpper() + '\n' << 32;
        QTest::newRow("63 digits") << hex.left(63) << 0;
        QTest::newRow("65 digits") << hex + 'a' << 0;
        QTest::newRow("not hexadecimal") << QByteArray(64, 'g') << 0;
    }
    void releaseKey()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, bytes);
        // An empty result, size 0, is how a rejected key shows here.
        QCOMPARE(WindowsUpdate::Config::parseReleaseKey(text).size(), bytes);
    }
};

// No window is needed for these tables, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUpdateModels)
#include "tst_update_models.moc"
