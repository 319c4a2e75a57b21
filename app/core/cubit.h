#pragma once

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

// The untyped half of a state container: QML and the registry see this one.
class CubitBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isClosed() const { return m_closed; }

    // Stops the container: later emits are ignored. Containers with work of their own to wind down
    // override it and call the base when done.
    virtual void close() { m_closed = true; }

Q_SIGNALS:
    void stateChanged();

private:
    bool m_closed = false;
};

// A state container: holds one state record, replaces it with emit(), drops an emit equal to the
// current state, ignores emits once closed, and tells listeners in the order they subscribed
// (then QML, through stateChanged).
template <typename State>
class Cubit : public CubitBase
{
public:
    using Listener = std::function<void(const State &previous, const State &current)>;

    explicit Cubit(State initial, QObject *parent = nullptr)
        : CubitBase(parent), m_state(std::move(initial))
    {
    }

    const State &state() const { return m_state; }

    // Returns a handle for unlisten().
    int listen(Listener listener)
    {
        m_listeners.push_back({++m_lastListenerId, std::move(listener)});
        return m_lastListenerId;
    }

    void unlisten(int id)
    {
        std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
    }

    void emit(State next)
    {
        if (isClosed() || next == m_state)
            return;
        State previous = std::exchange(m_state, std::move(next));
        // A listener may subscribe or unsubscribe others while being told; work on a copy.
        const auto listeners = m_listeners;
        for (const auto &[id, listener] : listeners)
            listener(previous, m_state);
        Q_EMIT stateChanged();
    }

private:
    State m_state;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_lastListenerId = 0;
};
