// The pure rules of the account pages: sessions as the service sends them, the devices derived
// from them, the profile's names and which addresses may leave the application.

#include "cubit/devices/devices_state.h"
#include "desktop/help/external_links.h"
#include "desktop/settings/account_names.h"
#include "session_model.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed instant every described session is dated from, so results do not depend on the clock.
const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

// A session from a compact description: "id device [inactive] [vpn] [revoked] [expired]
// [used:-MIN] [created:-MIN]"; "-" stands for an empty device identifier.
SessionModel session(const QString &description)
{
    const QStringList words = description.split(u' ', Qt::SkipEmptyParts);
    SessionModel s;
    s.id = words.value(0);
    // An empty device identifier is written "-" because splitting on spaces skips empty words.
    s.deviceId = words.value(1) == u"-" ? QString() : words.value(1);
    // Sessions are active unless "inactive" appears.
    s.active = !words.contains(u"inactive"_s);
    s.vpnEnabled = words.contains(u"vpn"_s);
    // Each session gets an expiry: a day before `now` when "expired", thirty days after otherwise.
    s.expiresAt = now.addDays(words.contains(u"expired"_s) ? -1 : 30);
    if (words.contains(u"revoked"_s))
        s.revokedAt = now.addSecs(-60);
    // Offsets are minutes: "used:-30" gives now.addSecs(-1800), thirty minutes before `now`.
    for (const QString &word : words) {
        if (word.startsWith(u"used:"))
            s.lastUsedAt = now.addSecs(60 * word.mid(5).toInt());
        if (word.startsWith(u"created:"))
            s.createdAt = now.addSecs(60 * word.mid(8).toInt());
    }
    return s;
}

// Only the sessions are filled, in the given order; every other field of the state keeps its
// default.
DevicesState stateOf(const QStringList &descriptions)
{
    DevicesState state;
    for (const QString &description : descriptions)
        state.sessions.append(session(description));
    return state;
}

// Reduces a result list to ids so QTEST compares both membership and order.
QStringList ids(const QList<SessionModel> &sessions)
{
    QStringList list;
    for (const SessionModel &s : sessions)
        list.append(s.id);
    return list;
}

} // namespace

class TestAccountModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sessionFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("vpnEnabled");
        QTest::addColumn<bool>("hasLastUsed");
        QTest::addColumn<bool>("hasRevoked");
        // An offset of +08:00 is still parsed as a last use, and a null revoked_at gives no
        // revocation.
        QTest::newRow("full") << QByteArray(R"({"id":"s1","device_id":"abc","active":true,"vpn_enabled":true,
            "created_at":"2026-04-01T10:00:00Z","last_used_at":"2026-04-02T10:00:00+08:00",
            "expires_at":"2026-05-01T10:00:00Z","revoked_at":null})")
            << u"s1"_s << u"abc"_s << true << true << true << false;
        // Numeric ids become text, while the string "true" and the number 1 do not count as
        // booleans.
        QTest::newRow("numbers as ids") << QByteArray(R"({"id":42,"device_id":7,"active":"true","vpn_enabled":1})")
            << u"42"_s << u"7"_s << false << false << false << false;
        QTest::newRow("nothing") << QByteArray("{}") << QString() << QString() << false << false << false << false;
        // "yesterday" yields no last use, yet the space-separated revoked_at is expected to count
        // as a revocation.
        QTest::newRow("null ids, bad dates") << QByteArray(R"({"id":null,"device_id":null,"last_used_at":"yesterday",
            "revoked_at":"2026-04-03 09:00:00"})") << QString() << QString() << false << false << false << true;
    }
    void sessionFromJson()
    {
        QFETCH(QByteArray, json);
        const SessionModel s = SessionModel::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(s.id, "id");
        QTEST(s.deviceId, "deviceId");
        QTEST(s.active, "active");
        QTEST(s.vpnEnabled, "vpnEnabled");
        QTEST(s.lastUsedAt.has_value(), "hasLastUsed");
        QTEST(s.revokedAt.has_value(), "hasRevoked");
    }

    // A zone suffix counts: 10:00+08:00 is before 09:00Z.
    void sessionDatesAreInstants()
    {
        // 10:00+08:00 is 02:00 UTC, before 09:00 UTC, which the comparison and the UTC time both
        // check.
        const SessionModel s = SessionModel::fromJson(QJsonDocument::fromJson(
            R"({"created_at":"2026-04-02T10:00:00+08:00","last_used_at":"2026-04-02T09:00:00Z"})").object());
        QVERIFY(*s.createdAt < *s.lastUsedAt);
        QCOMPARE(s.createdAt->toUTC().time(), QTime(2, 0));
    }

    void derivedValues_data()
    {
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<int>("vpnSlotsUsed");
        QTest::addColumn<QStringList>("loggedIn");
        // Two sessions of d1 hold one slot, and only the first, a, represents the device.
        QTest::newRow("one device, two sessions")
            << QStringList{u"a d1 vpn"_s, u"b d1 vpn"_s} << 1 << QStringList{u"a"_s};
        // Sessions with empty device ids share one slot (empty plus d1 makes 2) but each is its
        // own device.
        QTest::newRow("empty device ids count once for slots, apart as devices")
            << QStringList{u"a - vpn"_s, u"b - vpn"_s, u"c d1 vpn"_s} << 2 << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Revoked a and expired b both count as slots, c has no VPN, and only c is logged in.
        QTest::newRow("revoked and expired still hold slots")
            << QStringList{u"a d1 vpn revoked"_s, u"b d2 vpn expired"_s, u"c d3"_s} << 2 << QStringList{u"c"_s};
        // Inactive sessions neither hold a slot nor log a device in.
        QTest::newRow("inactive holds nothing")
            << QStringList{u"a d1 vpn inactive"_s, u"b d2 inactive"_s} << 0 << QStringList{};
        // The device is represented by its live session b, not by the revoked a listed first.
        QTest::newRow("a revoked session does not hide the device's live one")
            << QStringList{u"a d1 revoked"_s, u"b d1"_s} << 0 << QStringList{u"b"_s};
        QTest::newRow("no sessions") << QStringList{} << 0 << QStringList{};
    }
    void derivedValues()
    {
        QFETCH(QStringList, sessions);
        const DevicesState state = stateOf(sessions);
        QTEST(state.vpnSlotsUsed(), "vpnSlotsUsed");
        QTEST(ids(state.loggedInDevices(now)), "loggedIn");
    }

    void removableAndListed_data()
    {
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("removable");
        // The current device d2 moves to the front; the others keep their order and only they are
        // removable.
        QTest::newRow("current device first, never removable")
            << QStringList{u"a d1"_s, u"b d2"_s, u"c d3"_s} << u"d2"_s
            << QStringList{u"b"_s, u"a"_s, u"c"_s} << QStringList{u"a"_s, u"c"_s};
        // With an empty current id every device is still listed but none may be removed.
        QTest::newRow("no current device id: nothing removable")
            << QStringList{u"a d1"_s, u"b d2"_s} << QString() << QStringList{u"a"_s, u"b"_s} << QStringList{};
        // The device with no identifier is listed after the current one yet cannot be removed.
        QTest::newRow("unknown devices are listed, not removable")
            << QStringList{u"a -"_s, u"b d2"_s} << u"d2"_s << QStringList{u"b"_s, u"a"_s} << QStringList{};
        // Current d9 goes first; d1 appears once as a, and its second session b is neither listed
        // nor removable.
        QTest::newRow("a second session of a listed device is not removable")
            << QStringList{u"a d1"_s, u"b d1"_s, u"c d9"_s} << u"d9"_s
            << QStringList{u"c"_s, u"a"_s} << QStringList{u"a"_s};
        // Revoked and expired devices are neither listed nor removable, leaving only the current
        // c.
        QTest::newRow("revoked or expired devices are not removable")
            << QStringList{u"a d1 revoked"_s, u"b d2 expired"_s, u"c d3"_s} << u"d3"_s
            << QStringList{u"c"_s} << QStringList{};
    }
    void removableAndListed()
    {
        QFETCH(QStringList, sessions);
        QFETCH(QString, current);
        const DevicesState state = stateOf(sessions);
        QTEST(ids(state.listedDevices(current, now)), "listed");
        // Every session is asked, including the ones not listed.
        QStringList removable;
        for (const SessionModel &s : state.sessions)
            if (state.canRemoveDevice(s, current, now))
                removable.append(s.id);
        QTEST(removable, "removable");
    }

    void order_data()
    {
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QStringList>("sorted");
        // Inactive a goes last despite the latest use; then c (five minutes ago) precedes b
        // (thirty).
        QTest::newRow("active first, then most recent use")
            << QStringList{u"a d1 inactive used:-1"_s, u"b d2 used:-30"_s, u"c d3 used:-5"_s}
            << QStringList{u"c"_s, u"b"_s, u"a"_s};
        // Creation dates stand in: c at -10, a at -50, b used at -60.
        QTest::newRow("creation stands in for a missing last use")
            << QStringList{u"a d1 created:-50"_s, u"b d2 used:-60"_s, u"c d3 created:-10"_s}
            << QStringList{u"c"_s, u"a"_s, u"b"_s};
        // Undated x and y follow b (-1) and a (-9) and keep their original order.
        QTest::newRow("undated sessions after the dated ones, in their order")
            << QStringList{u"x d1"_s, u"a d2 used:-9"_s, u"y d3"_s, u"b d4 used:-1"_s}
            << QStringList{u"b"_s, u"a"_s, u"x"_s, u"y"_s};
    }
    void order()
    {
        QFETCH(QStringList, sessions);
        QTEST(ids(DevicesState::sorted(stateOf(sessions).sessions)), "sorted");
    }

    void newestOtherDevice_data()
    {
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newest");
        // Among devices other than d1, b has the latest creation at ten minutes ago.
        QTest::newRow("latest sign-in of another device")
            << QStringList{u"a d1 created:-90"_s, u"b d2 created:-10"_s, u"c d3 created:-40"_s} << u"d1"_s << u"b"_s;
        // a is newest overall but belongs to the current device, so b is chosen.
        QTest::newRow("the current device does not count")
            << QStringList{u"a d1 created:-1"_s, u"b d2 created:-50"_s} << u"d1"_s << u"b"_s;
        QTest::newRow("alone")
            << QStringList{u"a d1 created:-1"_s} << u"d1"_s << QString();
        // b is revoked, so no other device remains and the result is empty.
        QTest::newRow("signed-out devices do not count")
            << QStringList{u"a d1 created:-1"_s, u"b d2 created:-2 revoked"_s} << u"d1"_s << QString();
    }
    void newestOtherDevice()
    {
        QFETCH(QStringList, sessions);
        QFETCH(QString, current);
        const auto newest = stateOf(sessions).newestOtherDevice(current, now);
        QTEST(newest ? newest->id : QString(), "newest");
    }

    // Fields not named in the call are kept; a clear flag wins over a new error given in the same
    // call.
    void copyWithKeepsOrClears()
    {
        DevicesState state;
        state.revokingId = u"r"_s;
        state.error = u"e"_s;
        QCOMPARE(state.copyWith({.status = LoadStatus::loading}).revokingId, u"r"_s);
        QCOMPARE(state.copyWith({.status = LoadStatus::loading}).error, u"e"_s);
        QVERIFY(!state.copyWith({.clearRevoking = true}).revokingId);
        QVERIFY(!state.copyWith({.error = u"x"_s, .clearError = true}).error);
        QCOMPARE(state.copyWith({.revokingId = u"n"_s}).revokingId, u"n"_s);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // Trimmed, then the part before the at sign, with one word giving one initial.
        QTest::newRow("address") << u"  bat.erdene@tovra.mn "_s << u"bat.erdene"_s << u"B"_s;
        QTest::newRow("no at sign") << u"just text"_s << u"just text"_s << u"JT"_s;
        // The part before the at sign is empty, so the whole text is kept and its first character
        // is the initial.
        QTest::newRow("at sign first") << u"@tovra.mn"_s << u"@tovra.mn"_s << u"@"_s;
        // Blank input falls back to the given default name.
        QTest::newRow("empty") << u"   "_s << u"User"_s << u"U"_s;
        QTest::newRow("Cyrillic") << u"болд@tovra.mn"_s << u"болд"_s << u"Б"_s;
    }
    void displayName()
    {
        QFETCH(QString, email);
        const QString name = AccountNames::displayNameFromEmail(email, u"User"_s);
        QTEST(name, "name");
        QTEST(AccountNames::initialsOf(name), "initials");
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << u"bat erdene"_s << u"BE"_s;
        // Runs of spaces and tabs separate words, and only the first two words give initials.
        QTest::newRow("three words keep two") << u"anna  maria\tsmith"_s << u"AM"_s;
        // A name with no word gets "?" as its initials.
        QTest::newRow("blank") << u" \t "_s << u"?"_s;
        // A surrogate pair counts as one letter; it has no upper case and stays as written.
        QTest::newRow("a letter outside the basic plane stays whole") << u"𝒜lex b"_s << u"𝒜B"_s;
    }
    void initials()
    {
        QFETCH(QString, name);
        QTEST(AccountNames::initialsOf(name), "initials");
    }

    void allowedAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        // Only https with a host and mailto without a query are expected to pass.
        QTest::newRow("https") << u"https://m.me/tovravpn"_s << true;
        QTest::newRow("mailto") << u"mailto:support@tovra.mn"_s << true;
        // A query on mailto is refused, since it can add recipients.
        QTest::newRow("mailto with hidden recipients") << u"mailto:a@b.mn?bcc=x@y.mn"_s << false;
        QTest::newRow("http") << u"http://m.me/tovravpn"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("no scheme") << u"m.me/tovravpn"_s << false;
        // https with an empty host is refused.
        QTest::newRow("https without host") << u"https:///x"_s << false;
    }
    void allowedAddresses()
    {
        QFETCH(QString, url);
        QTEST(ExternalLinks::isAllowed(QUrl(url)), "allowed");
    }
};

QTEST_GUILESS_MAIN(TestAccountModel)
#include "tst_account_model.moc"
