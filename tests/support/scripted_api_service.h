#pragma once

// Test fixture: an ApiService whose requests never leave the process. Each request the facade
// sends is recorded (method, path, query, JSON body) and waits until the test answers it with a
// JSON body or fails it; answers may be given in any order. Everything above the transport (the
// facade's bodies and readers, the container) is the real code.
//
//     ScriptedApiService api;
//     CheckoutCubit cubit(api);
//     cubit.loadQuote("yearly", "personal", false);
//     QTRY_COMPARE(api.pending(), 1);
//     api.call(0).answer(R"({"total_usd": 60})");

#include "api_client.h"
#include "api_exception.h"
#include "api_service.h"
#include "json_body.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QObject>
#include <QUrlQuery>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

class ScriptedReply : public QObject
{
    Q_OBJECT
public:
    void answer(const QJsonObject &body) { settle(body, nullptr); }
    void answer(const char *json) { answer(QJsonDocument::fromJson(QByteArray(json)).object()); }
    void fail(const ApiException &error) { settle({}, std::make_exception_ptr(error)); }
    // A failure that is not the client's own (a bug, a reader that threw).
    void crash() { settle({}, std::make_exception_ptr(std::runtime_error("scripted failure"))); }
    bool isSettled() const { return m_settled; }

    QCoro::Task<QJsonObject> result()
    {
        if (!m_settled)
            co_await qCoro(this, &ScriptedReply::settled);
        if (m_error)
            std::rethrow_exception(m_error);
        co_return m_body;
    }

Q_SIGNALS:
    void settled();

private:
    void settle(QJsonObject body, std::exception_ptr error)
    {
        Q_ASSERT(!m_settled);
        m_body = std::move(body);
        m_error = error;
        m_settled = true;
        Q_EMIT settled();
    }

    QJsonObject m_body;
    std::exception_ptr m_error;
    bool m_settled = false;
};

namespace scripted_detail {
// Built before the ApiService base that refers to it.
struct ClientHolder
{
    ApiClient unusedClient{ApiClient::Config{QUrl(QStringLiteral("https://127.0.0.1:9")), {}}};
};
} // namespace scripted_detail

class ScriptedApiService : private scripted_detail::ClientHolder, public ApiService
{
public:
    struct Call
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QJsonObject body;
        std::shared_ptr<ScriptedReply> reply;

        void answer(const char *json) const { reply->answer(json); }
        void answer(const QJsonObject &json) const { reply->answer(json); }
        void fail(const ApiException &error) const { reply->fail(error); }
        void crash() const { reply->crash(); }
    };

    ScriptedApiService() : ApiService(unusedClient) {}

    QList<Call> calls; // every request so far, oldest first

    Call &call(qsizetype index) { return calls[index]; }
    Call &last() { return calls.last(); }
    // Requests still waiting for their answer.
    int pending() const
    {
        int waiting = 0;
        for (const Call &call : calls)
            waiting += call.reply->isSettled() ? 0 : 1;
        return waiting;
    }

protected:
    QCoro::Task<QJsonObject> get(QString path, QUrlQuery query) override
    {
        auto reply = record("GET", path, query, {});
        co_return co_await reply->result();
    }

    QCoro::Task<QJsonObject> post(QString path, JsonBody body) override
    {
        auto reply = record("POST", path, {}, body.toObject());
        co_return co_await reply->result();
    }

private:
    std::shared_ptr<ScriptedReply> record(const QByteArray &method, const QString &path, const QUrlQuery &query,
                                          const QJsonObject &body)
    {
        auto reply = std::make_shared<ScriptedReply>();
        calls.append(Call{method, path, query, body, reply});
        return reply;
    }
};
