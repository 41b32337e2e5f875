#pragma once

// What came of a piece of background work, as a call for the GUI thread: its value, its failure,
// or nothing when it was cancelled (cancellation is neither a result nor a failure).

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/BestEffort.hpp"

namespace kestravo {

// Whether the error is how cancelled work ends: a CancellationError, a source request that was
// cancelled, or anything thrown after the current task was asked to stop.
using besteffort::isCancellation;

// The error's own description (what() of a standard exception), for "Could not …: " lines.
std::string failureDescription(const std::exception_ptr& error);

// For failures that are dropped on purpose.
inline constexpr auto ignoreFailure = [](const std::exception_ptr&) {};

namespace detail {

// Runs `work` here and returns the call that hands its outcome on; none for a cancellation. Never
// throws: an exception escaping a background thread would end the program.
template <typename Work, typename OnResult, typename OnFailure>
std::optional<std::function<void()>> runToOutcome(Work& work, const OnResult& onResult, const OnFailure& onFailure) {
    using Result = std::invoke_result_t<Work&>;
    try {
        if constexpr (std::is_void_v<Result>) {
            work();
            return std::function<void()>([onResult] { onResult(); });
        } else {
            // Shared, so that neither the posting nor Qt's queue copies a large value.
            auto value = std::make_shared<Result>(work());
            return std::function<void()>([onResult, value] { onResult(std::move(*value)); });
        }
    } catch (...) {
        auto error = std::current_exception();
        if (isCancellation(error)) return std::nullopt;
        return std::function<void()>([onFailure, error] { onFailure(error); });
    }
}

}

}
