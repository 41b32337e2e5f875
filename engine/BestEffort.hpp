#pragma once

// Background work of the engine absorbs failures where they happen; these helpers say so in
// one place. A cancellation is never absorbed as a failure: it ends the whole piece of work,
// so nothing built without the part that was cut short is stored or counted as done.

#include <exception>
#include <optional>
#include <type_traits>

namespace kestravo::besteffort {

// Whether `error` is a cancellation: the task's CancellationError, a source's `cancelled`, or
// any failure while the current task is being stopped.
bool isCancellation(const std::exception_ptr& error);

// Inside a handler: throws CancellationError when the failure in hand is a cancellation.
void rethrowCancellation();

template <typename T> struct Flat { using type = std::optional<T>; };
template <typename T> struct Flat<std::optional<T>> { using type = std::optional<T>; };

// The result of `body`, or none when it fails; a body that returns an optional gives it as is.
// A cancellation passes on as CancellationError.
template <typename F> auto orNone(F&& body) -> typename Flat<std::invoke_result_t<F>>::type {
    try {
        return body();
    } catch (const std::exception&) {
        rethrowCancellation();
        return std::nullopt;
    }
}

// Runs `body`; false when it fails. A cancellation passes on as CancellationError.
template <typename F> bool succeeded(F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception&) {
        rethrowCancellation();
        return false;
    }
}

// Runs `body`; false when a cancellation cut it short, which ends it without a failure: for
// work whose part done before the stop stands on its own. Other failures pass on.
template <typename F> bool untilStopped(F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception&) {
        if (!isCancellation(std::current_exception())) throw;
        return false;
    }
}

// Runs `body`; false when it failed in any way, a cancellation included: for a wait or an
// outside hook whose failure the caller drops.
template <typename F> bool ranToEnd(F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}
