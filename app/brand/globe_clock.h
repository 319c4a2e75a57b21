#pragma once

#include <QAbstractAnimation>

// A 0..1 clock on Qt's animation timer (vsync-driven inside a Qt Quick window). It runs from
// its current value, either once up to 1 or repeating, and keeps its value when halted, so a
// stopped clock resumes where it was.
class GlobeClock : public QAbstractAnimation
{
    Q_OBJECT

public:
    GlobeClock(int periodMs, bool repeating, double initial, QObject *parent = nullptr);

    double value() const { return m_value; }
    bool isRunning() const { return state() == QAbstractAnimation::Running; }
    bool isFinished() const { return !m_repeating && m_value >= 1.0; }
    int period() const { return m_periodMs; }
    void setPeriod(int periodMs);

    // Runs forward from the current value; a finished one-shot clock stays finished.
    void run();
    // Stops where it is.
    void halt();
    // Jumps; a one-shot clock that reaches 1 this way completes like a finished run.
    void setValue(double value);

    int duration() const override { return -1; }

Q_SIGNALS:
    void ticked();
    void completed();
    void runningChanged();

protected:
    void updateCurrentTime(int currentTime) override;
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;

private:
    int m_periodMs;
    bool m_repeating;
    double m_value;
    double m_runStart = 0;
};
