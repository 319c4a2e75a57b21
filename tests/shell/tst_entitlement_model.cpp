// The entitlement readers and what the state derives from them: tables of service answers.

#include "cubit/entitlement/entitlement_state.h"
#include "entitlement_model.h"
#include "json_read.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parses text into an object; text that is not a JSON object gives a null document, whose object()
// is empty, so such a row reads as all defaults.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Wraps the model read from the text in a success state with the third member empty, the starting
// point that each planBadge row then reloads as a failure.
EntitlementState successWith(const char *json)
{
    return EntitlementState{LoadStatus::success, EntitlementModel::fromJson(object(json)), std::nullopt};
}

} // namespace

class TestEntitlementModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the raw text and the four values the readers must produce; a field that is
    // absent or of the wrong kind reads as 0 or false.
    void readers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("subscription");
        QTest::addColumn<bool>("addon");
        QTest::addColumn<int>("remaining");
        QTest::newRow("all fields") << QByteArray(R"({"vpn_device_limit":3,"has_active_subscription":true,"has_active_addon":true,"remaining_days":12})")
                                    << 3 << true << true << 12;
        // Numeric text "3" still gives a limit of 3, but the text "true" and the number 1 both
        // read as false, so the flags accept only JSON booleans.
        QTest::newRow("texts are not flags, numeric text is a number")
            << QByteArray(R"({"vpn_device_limit":"3","has_active_subscription":"true","has_active_addon":1})") << 3 << false << false << 0;
        // 1.6 becomes 2 and 2.5 becomes 3, so fractions are rounded, with halves going up, rather
        // than truncated.
        QTest::newRow("fraction rounds") << QByteArray(R"({"vpn_device_limit":1.6,"remaining_days":2.5})") << 2 << false << false << 3;
        QTest::newRow("nulls and junk") << QByteArray(R"({"vpn_device_limit":null,"remaining_days":"soon","has_active_subscription":null})")
                                        << 0 << false << false << 0;
        QTest::newRow("empty object") << QByteArray("{}") << 0 << false << false << 0;
    }
    void readers()
    {
        QFETCH(QByteArray, json);
        const EntitlementModel model = EntitlementModel::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(model.vpnDeviceLimit, "limit");
        QTEST(model.hasActiveSubscription, "subscription");
        QTEST(model.hasActiveAddon, "addon");
        QTEST(model.remainingDays, "remaining");
    }

    // Expected values are built in local time, since the reader hands every result back as local
    // time.
    void dates_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        const QDateTime noon(QDate(2026, 3, 4), QTime(12, 30, 5), Qt::UTC);
        // The +08:00 row names the same instant: 20:30:05 minus eight hours is 12:30:05 UTC, the
        // same as noon.
        QTest::newRow("UTC") << QJsonValue(u"2026-03-04T12:30:05Z"_s) << noon.toLocalTime();
        QTest::newRow("blank for T, fraction") << QJsonValue(u"2026-03-04 12:30:05.250Z"_s) << noon.addMSecs(250).toLocalTime();
        QTest::newRow("offset") << QJsonValue(u"2026-03-04T20:30:05+08:00"_s) << noon.toLocalTime();
        // With no zone, the wall-clock time is taken as local, so the expected value is built
        // without a time spec.
        QTest::newRow("no zone is local") << QJsonValue(u"2026-03-04T12:30:05"_s)
                                          << QDateTime(QDate(2026, 3, 4), QTime(12, 30, 5));
        // A date alone reads as local midnight of that day.
        QTest::newRow("date alone") << QJsonValue(u"2026-03-04"_s) << QDateTime(QDate(2026, 3, 4), QTime(0, 0));
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QDateTime();
        QTest::newRow("empty") << QJsonValue(u""_s) << QDateTime();
        QTest::newRow("garbage") << QJsonValue(u"next tuesday"_s) << QDateTime();
        QTest::newRow("impossible month") << QJsonValue(u"2026-13-04"_s) << QDateTime();
        QTest::newRow("number") << QJsonValue(20260304) << QDateTime();
    }
    // An invalid expected value means the reader must return nothing; a value of the wrong type,
    // such as the number row, is refused rather than converted.
    void dates()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, expected);
        const auto read = JsonRead::dateTime(value);
        QCOMPARE(read.has_value(), expected.isValid());
        if (read) {
            QCOMPARE(*read, expected);
            // QDateTime equality compares instants, so a UTC result would pass the check above;
            // this line also pins the time spec to local.
            QCOMPARE(read->timeSpec(), Qt::LocalTime);
        }
    }

    // The fields are looked for first under "entitlement" (2 wins over the top-level 9), then
    // under an object "data", and otherwise in the body itself; a "data" list is passed over, so
    // that row reads the top-level 5.
    void bodyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("limit");
        QTest::newRow("under entitlement") << QByteArray(R"({"entitlement":{"vpn_device_limit":2},"vpn_device_limit":9})") << 2;
        QTest::newRow("null entitlement, object data") << QByteArray(R"({"entitlement":null,"data":{"vpn_device_limit":4}})") << 4;
        QTest::newRow("data is a list: the body") << QByteArray(R"({"data":[{"vpn_device_limit":4}],"vpn_device_limit":5})") << 5;
        QTest::newRow("bare body") << QByteArray(R"({"vpn_device_limit":6})") << 6;
        QTest::newRow("not an object: defaults") << QByteArray("{}") << 0;
    }
    void bodyShapes()
    {
        QFETCH(QByteArray, body);
        QTEST(EntitlementModel::fromBody(QJsonDocument::fromJson(body).object()).vpnDeviceLimit, "limit");
    }

    void blocked_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("limit"); // -1: no entitlement
        QTest::addColumn<bool>("blocked");
        // Every status other than success is never blocked, whether the limit is 0 or there is no
        // entitlement.
        for (const auto status : {LoadStatus::initial, LoadStatus::loading, LoadStatus::failure}) {
            // QMetaEnum::fromType needs LoadStatus registered with the meta-object system; the key
            // text builds row names such as "loading, none".
            const QByteArray name = QMetaEnum::fromType<LoadStatus>().valueToKey(int(status));
            QTest::newRow((name + ", limit 0").constData()) << int(status) << 0 << false;
            QTest::newRow((name + ", none").constData()) << int(status) << -1 << false;
        }
        // Only a finished load can block, and it does so on a zero limit or on no entitlement at
        // all; a limit of 1 or more leaves VPN open.
        QTest::newRow("success, limit 0") << int(LoadStatus::success) << 0 << true;
        QTest::newRow("success, no entitlement") << int(LoadStatus::success) << -1 << true;
        QTest::newRow("success, limit 1") << int(LoadStatus::success) << 1 << false;
        QTest::newRow("success, limit 5") << int(LoadStatus::success) << 5 << false;
    }
    void blocked()
    {
        QFETCH(int, status);
        QFETCH(int, limit);
        // The state starts with no entitlement; only rows with a non-negative limit attach a model
        // that sets nothing but the limit.
        EntitlementState state{LoadStatus(status), std::nullopt, std::nullopt};
        if (limit >= 0)
            state.entitlement = EntitlementModel{.vpnDeviceLimit = limit};
        QTEST(state.isBlockedFromVpn(), "blocked");
    }

    void planBadge_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("badge");
        QTest::addColumn<bool>("expiringSoon");
        // "now" is 2026-06-10 10:00 local; next week is 2026-06-17.
        QTest::newRow("only a zero limit") << QByteArray(R"({"vpn_device_limit":0})") << int(PlanBadgeStatus::none) << false;
        QTest::newRow("text flags") << QByteArray(R"({"vpn_device_limit":"3","has_active_subscription":"true"})") << int(PlanBadgeStatus::none) << false;
        // An inactive plan whose end date has passed shows expired.
        QTest::newRow("lapsed") << QByteArray(R"({"has_active_subscription":false,"subscription_expired_at":"2026-06-01T00:00:00Z"})")
                                << int(PlanBadgeStatus::expired) << false;
        // A remaining count of 0 with no end date still shows active and is not expiring soon.
        QTest::newRow("active, no end") << QByteArray(R"({"has_active_subscription":true,"remaining_days":0})") << int(PlanBadgeStatus::active) << false;
        // The end falls later on the same date as "now", so lastDay is shown even though
        // remaining_days says 5; the end date overrides the count.
        QTest::newRow("ends later today") << QByteArray(R"({"has_active_subscription":true,"subscription_expires_at":"2026-06-10T22:00:00","remaining_days":5})")
                                          << int(PlanBadgeStatus::lastDay) << false;
        // With the end a week away, the count decides: 1 day left gives lastDay, 2 gives active,
        // and both count as expiring soon.
        QTest::newRow("next week, 1 day left") << QByteArray(R"({"has_active_subscription":true,"subscription_expires_at":"2026-06-17T10:00:00","remaining_days":1})")
                                               << int(PlanBadgeStatus::lastDay) << true;
        QTest::newRow("next week, 2 days left") << QByteArray(R"({"has_active_subscription":true,"subscription_expires_at":"2026-06-17T10:00:00","remaining_days":2})")
                                                << int(PlanBadgeStatus::active) << true;
        QTest::newRow("next week, days missing") << QByteArray(R"({"has_active_subscription":true,"subscription_expires_at":"2026-06-17T10:00:00"})")
                                                 << int(PlanBadgeStatus::lastDay) << false;
        // The two rows put the boundary of "soon" at 3 days inclusive: 3 is soon and 4 is not.
        QTest::newRow("3 days is soon") << QByteArray(R"({"has_active_subscription":true,"remaining_days":3})") << int(PlanBadgeStatus::active) << true;
        QTest::newRow("4 days is not") << QByteArray(R"({"has_active_subscription":true,"remaining_days":4})") << int(PlanBadgeStatus::active) << false;
    }
    void planBadge()
    {
        QFETCH(QByteArray, json);
        const EntitlementState state = successWith(json.constData());
        // The time is fixed and passed in, so the badge rows never depend on the real clock;
        // isExpiringSoon takes no time at all.
        const QDateTime now(QDate(2026, 6, 10), QTime(10, 0));
        QTEST(int(state.planBadge(now)), "badge");
        QTEST(state.isExpiringSoon(), "expiringSoon");
        // The badge ignores the status: a failed reload keeps it.
        EntitlementState failed = state.copyWith(LoadStatus::failure, std::nullopt, u"down"_s);
        QCOMPARE(int(failed.planBadge(now)), int(state.planBadge(now)));
        QCOMPARE(*failed.entitlement, *state.entitlement);
    }
};

// These checks only read data, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestEntitlementModel)
#include "tst_entitlement_model.moc"
