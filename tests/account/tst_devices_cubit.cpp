// The devices container and the session endpoints over HTTPS against the development service:
// one session per device, listing, revocation that signs the other device out, and the
// container's rules for late answers and overlapping removals.

#include "../api/task_outcome.h"
#include "api_client.h"
#include "auth_service.h"
#include "cubit/devices/devices_cubit.h"
#include "dev_service.h"
#include "l10n/app_localizations.h"

#include <QSysInfo>
#include <QtTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestDevicesCubit : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<DevicesCubit> m_devices;

    // Signs the demo account in from that device; the client carries the token of the first one.
    AuthResult signIn(const QString &deviceId)
    {
        const auto demo = m_service->demoAccount();
        const auto call = track(m_auth->login(demo.email, demo.password, deviceId));
        [&] { AWAIT_OUTCOME(call); }();
        if (!call->value)
            return {};
        if (!m_client->hasToken())
            m_client->setToken(*call->value->token);
        return *call->value;
    }

    QString sessionOf(const QString &deviceId) const
    {
        for (const SessionModel &session : m_devices->state().sessions)
            if (session.deviceId == deviceId && session.active)
                return session.id;
        return {};
    }

    void loadAndWait()
    {
        const auto done = track(m_devices->load());
        AWAIT_OUTCOME(done);
    }

private Q_SLOTS:
    void initTestCase()
    {
        S::setLocale(AppLocale::en); // the service then writes its texts in English, as asserted
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    void init()
    {
        QVERIFY(m_service->reset());
        m_client = std::make_unique<ApiClient>(
            ApiClient::Config{m_service->baseUrl(), m_service->caCertificates()}, 5s, 5s);
        m_auth = std::make_unique<AuthService>(*m_client);
        m_devices = std::make_unique<DevicesCubit>(*m_auth);
        signIn(u"device-a"_s);
        QVERIFY(m_client->hasToken());
    }

    void cleanup()
    {
        m_devices.reset();
        m_auth.reset();
        m_client.reset();
    }

    // Signing in again from a device replaces its session; the list says when each was used.
    void oneSessionPerDevice()
    {
        signIn(u"device-b"_s);
        signIn(u"device-b"_s);
        loadAndWait();
        QCOMPARE(m_devices->status(), LoadStatus::success);
        int deviceB = 0;
        for (const SessionModel &session : m_devices->state().sessions) {
            if (session.deviceId == u"device-b" && session.active)
                ++deviceB;
            QVERIFY(session.lastUsedAt);
        }
        QCOMPARE(deviceB, 1);
        QVERIFY(!sessionOf(u"device-a"_s).isEmpty());
    }

    // Sign-in names the computer and its system; the service keeps both, and the page's list
    // carries them with the time the device was last active.
    void devicesAreListedByNameAndPlatform()
    {
        signIn(u"device-b"_s);
        loadAndWait();
        QCOMPARE(m_devices->status(), LoadStatus::success);
        const QVariantList listed = m_devices->listedDevices(u"device-a"_s);
        QCOMPARE(listed.size(), 2);
        for (const QVariant &entry : listed) {
            const QVariantMap device = entry.toMap();
            QCOMPARE(device.value(u"deviceName"_s).toString(), QSysInfo::machineHostName());
            QCOMPARE(device.value(u"platform"_s).toString(), QSysInfo::prettyProductName());
            const QDateTime lastUsed = device.value(u"lastUsedAt"_s).toDateTime();
            QVERIFY(lastUsed.isValid());
            QVERIFY(qAbs(lastUsed.secsTo(QDateTime::currentDateTime())) < 120);
        }
        QCOMPARE(listed.first().toMap().value(u"current"_s).toBool(), true);
    }

    // Removing device B: the list no longer shows it, and B's next refresh fails.
    void revokeSignsTheOtherDeviceOut()
    {
        const AuthResult deviceB = signIn(u"device-b"_s);
        QVERIFY(deviceB.refreshToken);
        loadAndWait();
        const QString id = sessionOf(u"device-b"_s);
        QVERIFY(!id.isEmpty());
        QVERIFY(m_devices->canRemoveDevice(id, u"device-a"_s));

        const auto removed = track(m_devices->revoke(id));
        AWAIT_OUTCOME(removed);
        QCOMPARE(removed->value, std::optional<bool>(true));
        QCOMPARE(m_devices->status(), LoadStatus::success);
        QVERIFY(sessionOf(u"device-b"_s).isEmpty());
        QVERIFY(!m_devices->canRemoveDevice(id, u"device-a"_s));
        QCOMPARE(m_service->requestCount(u"DELETE"_s, u"/api/v1/auth/sessions/"_s + id, 200), 1);

        ApiClient otherClient({m_service->baseUrl(), m_service->caCertificates()}, 5s, 5s);
        AuthService other(otherClient);
        const auto refresh = track(other.refresh(*deviceB.refreshToken, u"device-b"_s));
        AWAIT_OUTCOME(refresh);
        QVERIFY(refresh->error);
        QCOMPARE(refresh->error->statusCode, std::optional<int>(401));
    }

    // Whatever the id holds, it reaches the service as one segment under /sessions/: the session
    // route answers (not the router's "Not found.") and no other path is touched. An id that
    // cannot be one segment is refused before anything is sent.
    void revokeKeepsTheIdInOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("sent");
        QTest::newRow("slash") << u"../users/x"_s << false;
        QTest::newRow("dot dot") << u".."_s << false;
        QTest::newRow("dot") << u"."_s << false;
        QTest::newRow("query") << u"a?b=c"_s << true;
        QTest::newRow("fragment") << u"a#b"_s << true;
        QTest::newRow("percent") << u"%2F"_s << true;
        QTest::newRow("space") << u"a b"_s << true;
    }
    void revokeKeepsTheIdInOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(bool, sent);
        const auto outcome = track(m_auth->revokeSession(id));
        AWAIT_OUTCOME(outcome);
        QVERIFY(outcome->error);
        if (!sent) {
            QCOMPARE(outcome->error->statusCode, std::nullopt);
            QCOMPARE(m_service->requestCount(u"DELETE"_s, u"/api/v1/auth/sessions/"_s + id), 0);
            for (const DevService::Request &request : m_service->requests())
                QVERIFY2(request.method != u"DELETE", qPrintable(request.path));
            return;
        }
        QCOMPARE(outcome->error->statusCode, std::optional<int>(404));
        QCOMPARE(outcome->error->message, u"Session not found."_s);
        QList<DevService::Request> deletes = m_service->requests();
        deletes.removeIf([](const DevService::Request &request) { return request.method != u"DELETE"; });
        QCOMPARE(deletes.size(), 1);
        const QString prefix = u"/api/v1/auth/sessions/"_s;
        QVERIFY2(deletes.constFirst().path.startsWith(prefix), qPrintable(deletes.constFirst().path));
        QVERIFY(!deletes.constFirst().path.mid(prefix.size()).contains(u'/'));
    }

    // Nothing is sent for an empty id; the container shows why.
    void emptyIdIsRefused()
    {
        const auto removed = track(m_devices->revoke(QString()));
        AWAIT_OUTCOME(removed);
        QCOMPARE(removed->value, std::optional<bool>(false));
        QCOMPARE(m_devices->error(), u"The server's answer could not be used. Please try again later."_s);
        QCOMPARE(m_devices->revokingId(), QString());
        QCOMPARE(m_service->requestCount(u"DELETE"_s, u"/api/v1/auth/sessions/"_s), 0);
    }

    // The service's refusal is the message; the list stays as it was.
    void failedRevocationKeepsTheList()
    {
        signIn(u"device-b"_s);
        loadAndWait();
        const QList<SessionModel> before = m_devices->state().sessions;
        const QString id = sessionOf(u"device-b"_s);
        QVERIFY(m_service->addFault({.path = u"/api/v1/auth/sessions/"_s + id, .method = "DELETE", .status = 500,
                                     .body = QByteArray(R"({"message":"Try again later."})"), .times = 1}));
        const auto removed = track(m_devices->revoke(id));
        AWAIT_OUTCOME(removed);
        QCOMPARE(removed->value, std::optional<bool>(false));
        QCOMPARE(m_devices->error(), u"Try again later."_s);
        QCOMPARE(m_devices->state().sessions, before);
        QVERIFY(!m_devices->state().revokingId);
    }

    // While one removal runs a second is refused at once; the first still completes.
    void secondRevocationRefusedWhileOneRuns()
    {
        signIn(u"device-b"_s);
        signIn(u"device-c"_s);
        loadAndWait();
        const QString b = sessionOf(u"device-b"_s);
        const QString c = sessionOf(u"device-c"_s);
        QVERIFY(m_service->addFault({.path = u"/api/v1/auth/sessions/"_s + b, .delayMs = 800, .times = 1}));
        const auto first = track(m_devices->revoke(b));
        QCOMPARE(m_devices->revokingId(), b);
        const auto second = track(m_devices->revoke(c));
        AWAIT_OUTCOME(second);
        QCOMPARE(second->value, std::optional<bool>(false));
        QCOMPARE(m_devices->revokingId(), b);
        AWAIT_OUTCOME(first);
        QCOMPARE(first->value, std::optional<bool>(true));
        QVERIFY(sessionOf(u"device-b"_s).isEmpty());
        QVERIFY(!sessionOf(u"device-c"_s).isEmpty());
        QCOMPARE(m_service->requestCount(u"DELETE"_s, u"/api/v1/auth/sessions/"_s + c), 0);
    }

    // A load that answers after a newer one, or after a reset, changes nothing.
    void lateLoadAnswerIsDropped_data()
    {
        QTest::addColumn<bool>("resetInstead");
        QTest::newRow("overtaken by a newer load") << false;
        QTest::newRow("overtaken by a reset") << true;
    }
    void lateLoadAnswerIsDropped()
    {
        QFETCH(bool, resetInstead);
        const QByteArray stale = R"({"data":[{"id":"stale","device_id":"old","active":true}]})";
        QVERIFY(m_service->addFault({.path = u"/api/v1/auth/sessions"_s, .delayMs = 1200, .status = 200,
                                     .body = stale, .times = 1}));
        const auto late = track(m_devices->load());
        QCOMPARE(m_devices->status(), LoadStatus::loading);
        if (resetInstead)
            m_devices->reset();
        else
            loadAndWait();
        const DevicesState settled = m_devices->state();
        QVERIFY(settled.status == (resetInstead ? LoadStatus::initial : LoadStatus::success));
        AWAIT_OUTCOME(late);
        QCOMPARE(m_devices->state(), settled);
        QVERIFY(sessionOf(u"old"_s).isEmpty());
    }

    // A failed load keeps the list and reports the message; "data" that is no list is empty.
    void loadOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("loadStatus");
        QTest::addColumn<QString>("error");
        // The sessions after the load; "kept" for the ones loaded before.
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("server error") << 503 << QByteArray(R"({"message":"Down for maintenance."})")
                                      << int(LoadStatus::failure) << u"Down for maintenance."_s << QStringList{u"kept"_s};
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"data":{"id":"x"}})")
                                         << int(LoadStatus::success) << QString() << QStringList{};
        QTest::newRow("odd elements skipped") << 200 << QByteArray(R"({"data":[1,"x",{"id":"s","device_id":"d","active":true}]})")
                                              << int(LoadStatus::success) << QString() << QStringList{u"s"_s};
    }
    void loadOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        loadAndWait();
        const QList<SessionModel> before = m_devices->state().sessions;
        QVERIFY(!before.isEmpty());
        QVERIFY(m_service->addFault({.path = u"/api/v1/auth/sessions"_s, .status = status, .body = body, .times = 1}));
        loadAndWait();
        QTEST(int(m_devices->status()), "loadStatus");
        QTEST(m_devices->error(), "error");
        if (ids == QStringList{u"kept"_s}) {
            QCOMPARE(m_devices->state().sessions, before);
        } else {
            QStringList loaded;
            for (const SessionModel &session : m_devices->state().sessions)
                loaded.append(session.id);
            QCOMPARE(loaded, ids);
        }
    }
};

QTEST_GUILESS_MAIN(TestDevicesCubit)
#include "tst_devices_cubit.moc"
