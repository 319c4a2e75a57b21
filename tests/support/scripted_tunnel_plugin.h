#pragma once

// A scripted TunnelPlugin for unit tests of the code that drives a tunnel. Each operation answers
// from its own queue of scripted answers (first in, first out) and falls back to a default answer
// when the queue is empty. Every call is recorded in order with its arguments. Status events are
// pushed by the test and go through the same parsing and de-duplication as a real tunnel's.
// cancelDelayProbes cuts the latency of the delay answers still waiting short: they answer -1.

#include "tunnel/tunnel_plugin.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>
#include <QHash>
#include <QElapsedTimer>
#include <QPointer>
#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

// Holds the scripted answers given to it until the test opens it: the test decides when those
// calls end.
class ScriptedGate : public QObject
{
public:
    void open() { setObjectName(QStringLiteral("open")); }
    bool isOpen() const { return objectName() == u"open"; }
};

class ScriptedTunnelPlugin : public TunnelPlugin
{
public:
    // One scripted answer: a value (or a failure with its message), given after `latency` and, when
    // a gate is set, once it is open.
    struct Answer
    {
        QVariant value;                  // bool for requestPermission, int for the delay, QByteArray for secrets
        std::optional<QString> failure;  // throw TunnelError(*failure) instead of answering
        std::chrono::milliseconds latency{0};
        QPointer<ScriptedGate> gate;
    };

    // A recorded call: operation name and its arguments (start: the TunnelStartOptions fields as a
    // map; delay: "url"; secrets: "bytes").
    struct Call
    {
        QString operation;
        QVariantMap arguments;
    };

    using TunnelPlugin::TunnelPlugin;

    // Operation names: "initializeVless", "requestPermission", "startVless",
    // "getConnectedServerDelay", "stopVless", "cancelDelayProbes", "protectSecret",
    // "unprotectSecret", "forgetSecrets".
    void script(const QString &operation, Answer answer) { m_script[operation].append(std::move(answer)); }
    void scriptValue(const QString &operation, QVariant value, std::chrono::milliseconds latency = {})
    {
        script(operation, Answer{std::move(value), std::nullopt, latency});
    }
    void scriptFailure(const QString &operation, const QString &message,
                       std::chrono::milliseconds latency = {})
    {
        script(operation, Answer{{}, message, latency});
    }

    // Defaults when an operation has no scripted answer left: permission granted, delay 0.
    bool defaultPermission = true;
    int defaultDelayMs = 0;

    const QList<Call> &calls() const { return m_calls; }
    QStringList operations() const
    {
        QStringList names;
        for (const Call &call : m_calls)
            names.append(call.operation);
        return names;
    }
    int count(const QString &operation) const { return operations().count(operation); }

    // A raw native event (map or list form), delivered after parsing and de-duplication.
    void pushStatus(const QVariant &payload) { receiveStatusPayload(payload); }
    void pushStatus(TunnelState state, qint64 durationSeconds = 0, qint64 uploadSpeed = 0,
                    qint64 downloadSpeed = 0)
    {
        pushStatus(QVariantMap{{u"state"_s, tunnelStateName(state)},
                               {u"duration"_s, durationSeconds},
                               {u"uploadSpeed"_s, uploadSpeed},
                               {u"downloadSpeed"_s, downloadSpeed}});
    }
    void pushStreamError(const QString &message) { receiveStatusError(message); }
    // What the tunnel says it carries, as a real tunnel reports it while starting.
    void pushScope(TunnelScope scope) { setScope(scope); }

    QCoro::Task<void> initializeVless(TunnelInitOptions options) override
    {
        openStatusSubscription();
        // Arguments are built before co_await: gcc 12 cannot keep an initializer list alive across it.
        QVariantMap arguments;
        arguments.insert(u"providerBundleIdentifier"_s, options.providerBundleIdentifier);
        arguments.insert(u"groupIdentifier"_s, options.groupIdentifier);
        co_await answer(u"initializeVless"_s, arguments);
    }

    QCoro::Task<bool> requestPermission() override
    {
        const QVariant value = co_await answer(u"requestPermission"_s, QVariantMap());
        co_return value.isValid() ? value.toBool() : defaultPermission;
    }

    QCoro::Task<void> startVless(TunnelStartOptions options) override
    {
        QVariantMap arguments;
        arguments.insert(u"remark"_s, options.remark);
        arguments.insert(u"config"_s, options.config);
        arguments.insert(u"proxyOnly"_s, options.proxyOnly);
        arguments.insert(u"disconnectButtonName"_s, options.disconnectButtonName);
        co_await answer(u"startVless"_s, arguments);
    }

    QCoro::Task<int> getConnectedServerDelay(QString url) override
    {
        const QVariant value = co_await answer(u"getConnectedServerDelay"_s, single(u"url"_s, url));
        co_return value.isValid() ? value.toInt() : defaultDelayMs;
    }

    QCoro::Task<void> stopVless() override { co_await answer(u"stopVless"_s, QVariantMap()); }

    void cancelDelayProbes() override
    {
        m_calls.append(Call{u"cancelDelayProbes"_s, {}});
        ++m_probeCancels;
    }

    // Default protection is a reversible marker, so a test can see that protected bytes differ from
    // the plain ones and that foreign bytes are refused.
    QCoro::Task<QByteArray> protectSecret(QByteArray plain) override
    {
        const QVariant value = co_await answer(u"protectSecret"_s, single(u"bytes"_s, plain));
        if (value.isValid())
            co_return value.toByteArray();
        if (plain.isEmpty())
            throw TunnelError("Nothing to protect");
        co_return QByteArray(kMarker) + QByteArray(plain).toBase64();
    }

    QCoro::Task<QByteArray> unprotectSecret(QByteArray protectedBytes) override
    {
        const QVariant value =
            co_await answer(u"unprotectSecret"_s, single(u"bytes"_s, protectedBytes));
        if (value.isValid())
            co_return value.toByteArray();
        if (!protectedBytes.startsWith(kMarker))
            throw TunnelError("Protected data is not ours");
        const QByteArray plain = QByteArray::fromBase64(protectedBytes.mid(qstrlen(kMarker)));
        if (plain.isEmpty())
            throw TunnelError("Protected data is damaged");
        co_return plain;
    }

    // Succeeds unless a failure is scripted; protected data stays readable (the marker is no key).
    QCoro::Task<void> forgetSecrets() override { co_await answer(u"forgetSecrets"_s, QVariantMap()); }

private:
    static constexpr const char *kMarker = "scripted:";

    static QVariantMap single(const QString &key, const QVariant &value)
    {
        QVariantMap map;
        map.insert(key, value);
        return map;
    }

    // Records the call, waits the scripted latency, then throws the scripted failure or returns the
    // scripted value (invalid when nothing was scripted).
    QCoro::Task<QVariant> answer(QString operation, QVariantMap arguments)
    {
        m_calls.append(Call{operation, std::move(arguments)});
        QList<Answer> &queue = m_script[operation];
        const Answer next = queue.isEmpty() ? Answer{} : queue.takeFirst();
        if (next.latency.count() > 0) {
            // Short sleeps rather than one timer on this frame: a cancellation ends the wait
            // early, and nothing here is destroyed while it is still emitting.
            const QPointer<ScriptedTunnelPlugin> self(this);
            const bool probe = operation == u"getConnectedServerDelay";
            const quint64 cancels = m_probeCancels;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < next.latency.count()) {
                const auto left = next.latency - std::chrono::milliseconds(waited.elapsed());
                co_await QCoro::sleepFor(std::min<std::chrono::milliseconds>(left, std::chrono::milliseconds(10)));
                if (!self)
                    co_return QVariant();
                if (probe && m_probeCancels != cancels)
                    co_return QVariant(-1);
            }
        }
        if (next.gate && !next.gate->isOpen())
            co_await qCoro(next.gate.data(), &QObject::objectNameChanged);
        if (next.failure)
            throw TunnelError(next.failure->toStdString());
        co_return next.value;
    }

    QHash<QString, QList<Answer>> m_script;
    QList<Call> m_calls;
    quint64 m_probeCancels = 0; // cancelDelayProbes calls so far
};
