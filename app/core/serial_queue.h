#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

// Runs asynchronous operations strictly one after another, in the order they asked. An operation
// holds its turn with the Turn it gets from wait(); a failing operation still hands the turn on.
class SerialQueue : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    class Turn
    {
    public:
        explicit Turn(SerialQueue *queue) : m_queue(queue) {}
        Turn(Turn &&other) noexcept : m_queue(std::exchange(other.m_queue, nullptr)) {}
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        Turn &operator=(Turn &&) = delete;
        ~Turn()
        {
            if (m_queue)
                m_queue->advance();
        }

    private:
        SerialQueue *m_queue;
    };

    QCoro::Task<Turn> wait()
    {
        const quint64 ticket = m_nextTicket++;
        while (ticket != m_serving)
            co_await qCoro(this, &SerialQueue::advanced);
        co_return Turn(this);
    }

    // Completes once every operation queued so far has finished.
    QCoro::Task<> drained()
    {
        auto turn = co_await wait();
    }

    bool isIdle() const { return m_serving == m_nextTicket; }

Q_SIGNALS:
    void advanced();

private:
    void advance()
    {
        ++m_serving;
        Q_EMIT advanced();
    }

    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
};
