#pragma once

// A stand-in for the session controller as the recovery screens see it: the same properties,
// notices and thenable operations, answering from a script instead of the service. Each call is
// recorded; an answer arrives on a later turn of the event loop (or when released, while held),
// with `submitting` true in between, as the real controller does.

#include "cubit/auth/auth_cubit.h"

#include <QCoroQmlTask>
#include <QCoroSignal>
#include <QObject>
#include <QTimer>

class ScriptedSessionController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString info READ info NOTIFY stateChanged)

public:
    struct Call
    {
        QString operation; // "forgot", "reset" or "login"
        QStringList arguments;
    };

    // Answers, taken from the front; when a list is empty the call succeeds.
    QList<bool> forgotAnswers;
    QList<ResetPasswordResult> resetAnswers;
    QList<bool> loginAnswers;
    // The service's message for a failure other than a refused code.
    QString failureMessage = QStringLiteral("The service is not available right now.");
    // While true, answers wait for release().
    bool hold = false;
    QList<Call> calls;

    bool submitting() const { return m_submitting; }
    QString error() const { return m_error; }
    QString info() const { return m_info; }

    int callsOf(const QString &operation) const
    {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const Call &call) { return call.operation == operation; }));
    }

    Q_INVOKABLE QCoro::QmlTask requestForgotPassword(const QString &email)
    {
        calls.append({QStringLiteral("forgot"), {email}});
        return forgot();
    }

    Q_INVOKABLE QCoro::QmlTask requestResetPassword(const QString &code, const QString &email,
                                                    const QString &password)
    {
        calls.append({QStringLiteral("reset"), {code, email, password}});
        return reset();
    }

    Q_INVOKABLE void login(const QString &email, const QString &password)
    {
        if (m_submitting)
            return;
        calls.append({QStringLiteral("login"), {email, password}});
        signIn();
    }

    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void stateChanged();
    void released();

private:
    void publish(bool submitting, const QString &error = {}, const QString &info = {})
    {
        m_submitting = submitting;
        m_error = error;
        m_info = info;
        Q_EMIT stateChanged();
    }

    template<typename T>
    static T take(QList<T> &answers, T fallback)
    {
        return answers.isEmpty() ? fallback : answers.takeFirst();
    }

    QCoro::Task<> answerLater()
    {
        publish(true);
        if (!hold)
            QTimer::singleShot(0, this, &ScriptedSessionController::released);
        co_await qCoro(this, &ScriptedSessionController::released);
    }

    QCoro::Task<bool> forgot()
    {
        co_await answerLater();
        const bool sent = take(forgotAnswers, true);
        if (sent)
            publish(false, {}, QStringLiteral("If this email is registered, a 6-digit code has been sent."));
        else
            publish(false, failureMessage);
        co_return sent;
    }

    QCoro::Task<int> reset()
    {
        co_await answerLater();
        const ResetPasswordResult result = take(resetAnswers, ResetPasswordResult::success);
        switch (result) {
        case ResetPasswordResult::success:
            publish(false, {}, QStringLiteral("Password updated successfully."));
            break;
        case ResetPasswordResult::invalidCode:
            publish(false, QStringLiteral("The code is invalid or has expired."));
            break;
        case ResetPasswordResult::failure:
            publish(false, failureMessage);
            break;
        }
        co_return int(result);
    }

    QCoro::Task<> signIn()
    {
        co_await answerLater();
        if (take(loginAnswers, true))
            publish(false);
        else
            publish(false, QStringLiteral("Incorrect email or password."));
    }

    bool m_submitting = false;
    QString m_error;
    QString m_info;
};
