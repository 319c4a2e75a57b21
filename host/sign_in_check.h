#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

class AuthCubit;
class QQuickWindow;

// "tovra-vpn --sign-in EMAIL": the installed client, started the usual way, signs in with the
// password from standard input, waits for the home page in its window, prints the page's status
// line (in the language in force) and ends with 0; a refused sign-in or no home page in time ends
// it with 1. What an installation check runs without a display.
class SignInCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kLimit{60};

    SignInCheck(AuthCubit *auth, QQuickWindow *window, QString email, QString password,
                QObject *parent = nullptr);

    // The e-mail address when the arguments ask for the check; else empty.
    static QString requestedEmail(const QStringList &arguments);
    // One line from standard input, without its line end.
    static QString readPassword();

    void start();

private:
    void onAuthChanged();
    void onFrame();
    void finish(int code, const QString &line);

    QPointer<AuthCubit> m_auth;
    QPointer<QQuickWindow> m_window;
    QString m_email;
    QString m_password;
    QTimer m_limit;
    bool m_done = false;
};
