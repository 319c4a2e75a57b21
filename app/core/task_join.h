#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

// Tells a join that one of its tasks has settled.
class JoinLatch : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

namespace task_join_detail {

template <typename A, typename B>
struct JoinState
{
    JoinLatch latch;
    std::optional<A> first;
    std::optional<B> second;
    std::exception_ptr error;

    bool ready() const { return error || (first && second); }
};

template <typename T, typename State>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<State> state, std::optional<T> State::*slot)
{
    try {
        T value = co_await std::move(task);
        (*state).*slot = std::move(value);
    } catch (...) {
        if (!state->error)
            state->error = std::current_exception();
    }
    Q_EMIT state->latch.settled();
}

} // namespace task_join_detail

// Waits for two tasks that already run side by side. Both values once both have them; the first
// failure to arrive ends the wait at once and is rethrown (the other task runs on unheeded).
template <typename A, typename B>
QCoro::Task<std::pair<A, B>> whenBoth(QCoro::Task<A> first, QCoro::Task<B> second)
{
    using State = task_join_detail::JoinState<A, B>;
    auto state = std::make_shared<State>();
    task_join_detail::settle(std::move(first), state, &State::first);
    task_join_detail::settle(std::move(second), state, &State::second);
    while (!state->ready())
        co_await qCoro(&state->latch, &JoinLatch::settled);
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::pair<A, B>(std::move(*state->first), std::move(*state->second));
}
