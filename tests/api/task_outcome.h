#pragma once

// Runs a client call to completion inside a test without QCoro::waitFor (which never returns
// when the task throws): the outcome lands in a shared record that the test polls with QTRY_*.

#include "api_exception.h"

#include <QCoroTask>

#include <memory>
#include <optional>

template<typename T>
struct TaskOutcome
{
    bool done = false;
    std::optional<T> value;
    std::optional<ApiException> error;
};

template<>
struct TaskOutcome<void>
{
    bool done = false;
    std::optional<ApiException> error;
};

namespace detail {

template<typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (const ApiException &error) {
        outcome->error = error;
    }
    outcome->done = true;
}

} // namespace detail

template<typename T>
std::shared_ptr<TaskOutcome<T>> track(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    detail::collect(std::move(task), outcome);
    return outcome;
}

// Waits (spinning the event loop) until the call has finished.
#define AWAIT_OUTCOME(outcome) QTRY_VERIFY_WITH_TIMEOUT((outcome)->done, 15000)
