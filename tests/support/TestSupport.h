#pragma once

#include "support/Waits.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace tovira::test {

// Collects every warning that QML emits; a test that loads QML checks
// `qmlWarnings()` is empty at its end (see QML_WARNINGS_FAIL).
void installQmlWarningTrap();
QStringList takeQmlWarnings();

// Points the process-wide settings store at a fresh folder with an in-memory
// credential store; restores nothing (each test process owns its store).
class TempSettings {
public:
    TempSettings();
    QString path() const { return m_dir.path(); }
    QString settingsFile() const;

private:
    QTemporaryDir m_dir;
};

namespace detail {

// Holds a task's result or the exception it ended with.
template <typename T>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value = true;
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

}  // namespace detail

// Runs a task to its end on a nested event loop and answers its result; an
// exception the task ends with is thrown again here (waiting on a throwing
// task directly would never end the loop).
template <typename T>
T await(QCoro::Task<T>&& task)
{
    auto outcome = QCoro::waitFor(detail::capture(std::move(task)));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

}  // namespace tovira::test

#define TOVIRA_VERIFY_NO_QML_WARNINGS()                                               \
    do {                                                                              \
        const QStringList warnings_ = ::tovira::test::takeQmlWarnings();              \
        QVERIFY2(warnings_.isEmpty(), qPrintable(warnings_.join(QLatin1Char('\n')))); \
    } while (false)
