/*
 * Three QML-facing state objects drive the update views over an AppUpdates set through a property.
 * Each starts a coroutine that keeps QPointer copies of itself and of AppUpdates and checks them
 * after the await, so an object destroyed mid-check or mid-install is left alone. The gate check
 * runs after the first frame and signals only a forced update or an unsnoozed soft one. The button
 * state guards checking and opening with flags. The install state runs once and records
 * verification, progress and failure.
 */
#include "update_prompt_states.h"

#include "core/log_categories.h"
#include "app_updates.h"

#include <QDebug>

namespace {

QCoro::Task<> runGateCheck(QPointer<UpdateGateCheck> gate, QPointer<AppUpdates> updates)
{
    const std::optional<UpdateCheckResult> result = co_await updates->check();
    // A missing answer, or a gate or updates object gone during the check, ends without a signal,
    // so the gate shows nothing.
    if (!gate || !updates || !result)
        co_return;
    if (result->severity == UpdateSeverity::force)
        Q_EMIT gate->forceRequired(*result);
    else if (result->severity == UpdateSeverity::soft && !updates->service().isSnoozed(result->info.latest))
        Q_EMIT gate->softOffered(*result);
}

} // namespace

UpdateGateCheck::UpdateGateCheck(QObject *parent) : QObject(parent) {}

void UpdateGateCheck::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
    // m_scheduled is never reset, so changing the window later schedules no second check.
    if (!window || m_scheduled)
        return;
    // Once, after the next frame; the frame may be swapped on the render thread.
    m_scheduled = true;
    // Queued so that run happens on this object's thread even when frameSwapped comes from the
    // render thread; single-shot so that it fires once.
    connect(window, &QQuickWindow::frameSwapped, this, &UpdateGateCheck::run,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Asks for a frame, so frameSwapped comes even when nothing else repaints.
    window->update();
}

void UpdateGateCheck::run()
{
    if (m_updates)
        runGateCheck(this, m_updates);
}

void UpdateGateCheck::snooze(const UpdateCheckResult &result)
{
    if (m_updates)
        m_updates->snooze(result.info.latest);
}

UpdateButtonState::UpdateButtonState(QObject *parent) : QObject(parent) {}

void UpdateButtonState::check()
{
    if (m_checking || m_opening || !m_updates)
        return;
    m_checking = true;
    // Clearing the old result and failure first lets the view show a fresh checking state.
    m_failed = false;
    m_result.reset();
    Q_EMIT changed();
    runCheck(this, m_updates);
}

QCoro::Task<> UpdateButtonState::runCheck(QPointer<UpdateButtonState> self, QPointer<AppUpdates> updates)
{
    const std::optional<UpdateCheckResult> result = co_await updates->checkOnRequest();
    if (!self)
        co_return;
    self->m_checking = false;
    self->m_result = result;
    // An empty answer, including one cut off by the button's time limit, is shown as failed.
    self->m_failed = !result.has_value();
    Q_EMIT self->changed();
}

bool UpdateButtonState::beginOpen()
{
    // Refused while a check or another open is running, or without a result that canInstall
    // accepts.
    if (m_checking || m_opening || !m_result || !m_result->canInstall())
        return false;
    m_opening = true;
    Q_EMIT changed();
    return true;
}

void UpdateButtonState::endOpen()
{
    if (!m_opening)
        return;
    m_opening = false;
    Q_EMIT changed();
}

UpdateInstallState::UpdateInstallState(QObject *parent) : QObject(parent) {}

void UpdateInstallState::start(const UpdateCheckResult &result)
{
    // m_started is never reset, so a failed update cannot be started again on the same object.
    if (m_started)
        return;
    m_started = true;
    runInstall(this, m_updates, result);
}

QCoro::Task<> UpdateInstallState::runInstall(QPointer<UpdateInstallState> self, QPointer<AppUpdates> updates,
                                             UpdateCheckResult result)
{
    // The callbacks capture the QPointer, not this, so a report arriving after the dialog is gone
    // does nothing; verified is announced once.
    std::function<void()> onVerified = [self] {
        if (self && !self->m_verified) {
            self->m_verified = true;
            Q_EMIT self->changed();
        }
    };
    std::function<void(qint64, qint64)> onProgress = [self](qint64 received, qint64 total) {
        if (self)
            self->setProgress(received, total);
    };
    try {
        if (!updates)
            throw UpdateFailure(QStringLiteral("Windows update unavailable"));
        co_await updates->install(result, onVerified, onProgress);
        // Success returns here; only a thrown failure falls through to mark the state failed.
        co_return;
    } catch (const std::exception &error) {
        qCDebug(lcUpdate) << "UpdateInstallState: update failed:" << error.what();
    } catch (...) {
        qCDebug(lcUpdate) << "UpdateInstallState: update failed";
    }
    if (self) {
        self->m_failed = true;
        Q_EMIT self->changed();
    }
}

void UpdateInstallState::setProgress(qint64 received, qint64 total)
{
    // A zero or negative total gives -1; otherwise the share is clamped, so 300 of 1200 bytes is
    // 0.25 and 1300 of 1200 is 1.
    const double progress = total > 0 ? qBound(0.0, double(received) / double(total), 1.0) : -1.0;
    // Adding 2 moves both values away from zero, where qFuzzyCompare cannot compare, and maps -1
    // to 1.
    if (qFuzzyCompare(progress + 2, m_progress + 2))
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}
