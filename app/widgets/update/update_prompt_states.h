#pragma once

#include "update_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class AppUpdates;

// The update gate's one check per start, run after the window's first frame. It only reports:
// the gate decides what to show.
class UpdateGateCheck : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppUpdates *updates MEMBER m_updates NOTIFY updatesChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit UpdateGateCheck(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // "Later", or the sheet dismissed: no optional prompt for this version for a day.
    Q_INVOKABLE void snooze(const UpdateCheckResult &result);

Q_SIGNALS:
    void updatesChanged();
    void windowChanged();
    void forceRequired(const UpdateCheckResult &result);
    // Only for a version the user has not put off.
    void softOffered(const UpdateCheckResult &result);

private:
    void run();

    QPointer<AppUpdates> m_updates;
    QPointer<QQuickWindow> m_window;
    bool m_scheduled = false;
};

// The state of the settings page's update button: a check on request, and the update dialog it
// opens.
class UpdateButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppUpdates *updates MEMBER m_updates NOTIFY updatesChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(UpdateCheckResult result READ result NOTIFY changed)

public:
    explicit UpdateButtonState(QObject *parent = nullptr);

    bool checking() const { return m_checking; }
    bool opening() const { return m_opening; }
    bool failed() const { return m_failed; }
    bool hasResult() const { return m_result.has_value(); }
    UpdateCheckResult result() const { return m_result.value_or(UpdateCheckResult{}); }

    // Ignored while checking or opening.
    Q_INVOKABLE void check();
    // True when the dialog may open now (a result with a download address, nothing else busy).
    Q_INVOKABLE bool beginOpen();
    Q_INVOKABLE void endOpen();

Q_SIGNALS:
    void updatesChanged();
    void changed();

private:
    static QCoro::Task<> runCheck(QPointer<UpdateButtonState> self, QPointer<AppUpdates> updates);

    QPointer<AppUpdates> m_updates;
    bool m_checking = false;
    bool m_opening = false;
    bool m_failed = false;
    std::optional<UpdateCheckResult> m_result;
};

// The state of the update dialog: it runs the installer update once and follows it.
class UpdateInstallState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppUpdates *updates MEMBER m_updates NOTIFY updatesChanged)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The share of the installer received, 0 to 1; -1 while it is not known.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    explicit UpdateInstallState(QObject *parent = nullptr);

    bool verified() const { return m_verified; }
    bool failed() const { return m_failed; }
    double progress() const { return m_progress; }

    Q_INVOKABLE void start(const UpdateCheckResult &result);

Q_SIGNALS:
    void updatesChanged();
    void changed();
    void progressChanged();

private:
    static QCoro::Task<> runInstall(QPointer<UpdateInstallState> self, QPointer<AppUpdates> updates,
                                    UpdateCheckResult result);
    void setProgress(qint64 received, qint64 total);

    QPointer<AppUpdates> m_updates;
    bool m_started = false;
    bool m_verified = false;
    bool m_failed = false;
    double m_progress = -1;
};
