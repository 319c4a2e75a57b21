/*
 * Runs the sign-in check on top of the live window. start connects to auth state changes and to
 * every swapped frame, starts the time limit and submits the login. The check ends at the first of
 * three outcomes: an error once submission has stopped, the limit running out, or a visible home
 * page whose status text is not empty. Each outcome goes through finish, which prints one line and
 * leaves the event loop with 0 or 1.
 */
#include "sign_in_check.h"

#include "cubit/auth/auth_cubit.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Depth-first search that skips whole hidden subtrees, so an item under a hidden parent is never
// found.
QQuickItem *findShown(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findShown(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

SignInCheck::SignInCheck(AuthCubit *auth, QQuickWindow *window, QString email, QString password,
                         QObject *parent)
    : QObject(parent), m_auth(auth), m_window(window), m_email(std::move(email)), m_password(std::move(password))
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(kLimit);
    connect(&m_limit, &QTimer::timeout, this, [this] { finish(1, QStringLiteral("no home page in time")); });
}

QString SignInCheck::requestedEmail(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--sign-in"));
    // Index 0 is the program path, so the flag only counts after it; a trailing flag with no
    // address gives an empty string from value, and no check runs.
    return at > 0 ? arguments.value(at + 1) : QString();
}

QString SignInCheck::readPassword()
{
    std::string line;
    std::getline(std::cin, line);
    return QString::fromStdString(line);
}

void SignInCheck::start()
{
    connect(m_auth, &AuthCubit::stateChanged, this, &SignInCheck::onAuthChanged);
    // Queued, so onFrame runs in this object's thread and inspects the items after the swap rather
    // than during it.
    connect(m_window, &QQuickWindow::frameSwapped, this, &SignInCheck::onFrame, Qt::QueuedConnection);
    m_limit.start();
    m_auth->markOnboardingSeen();
    m_auth->login(m_email, m_password);
    // Zeroes this object's copy of the characters before dropping it.
    m_password.fill(QChar(0));
    m_password.clear();
}

void SignInCheck::onAuthChanged()
{
    // Errors are only acted on once no submission is in progress.
    if (m_auth && !m_auth->submitting() && !m_auth->error().isEmpty())
        finish(1, QStringLiteral("sign-in refused: ") + m_auth->error());
}

void SignInCheck::onFrame()
{
    if (!m_window || !m_auth || m_auth->status() != AuthStatusNs::AuthStatus::authenticated)
        return;
    if (!findShown(m_window->contentItem(), QStringLiteral("homePage")))
        return;
    const QQuickItem *status = findShown(m_window->contentItem(), QStringLiteral("statusText"));
    const QString text = status ? status->property("text").toString() : QString();
    // An empty status leaves the check waiting; the next frame tries again.
    if (!text.isEmpty())
        finish(0, text);
}

void SignInCheck::finish(int code, const QString &line)
{
    // Only the first outcome is printed: a timeout after success, or a later frame, does nothing.
    if (m_done)
        return;
    m_done = true;
    m_limit.stop();
    QTextStream(code == 0 ? stdout : stderr) << line << Qt::endl;
    // This becomes the return value of app.exec in main.
    QCoreApplication::exit(code);
}
