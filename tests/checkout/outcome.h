#pragma once

// The result of a container operation that answers "a value or none", collected without
// QCoro::waitFor so that the test keeps spinning the event loop (await it with QTRY_VERIFY).

#include <QCoroTask>

#include <memory>
#include <optional>

template <typename T>
struct Outcome
{
    bool done = false;
    std::optional<T> value;
};

namespace outcome_detail {

template <typename T>
QCoro::Task<> collect(QCoro::Task<std::optional<T>> task, std::shared_ptr<Outcome<T>> outcome)
{
    outcome->value = co_await std::move(task);
    outcome->done = true;
}

} // namespace outcome_detail

template <typename T>
std::shared_ptr<Outcome<T>> run(QCoro::Task<std::optional<T>> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    outcome_detail::collect(std::move(task), outcome);
    return outcome;
}
