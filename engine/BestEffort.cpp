/*
 * Tells a cancellation from an ordinary failure by asking the current task first, then rethrowing
 * the stored exception to learn its type.
 */
#include "engine/BestEffort.hpp"

#include "models/Task.hpp"
#include "sources/SourceError.hpp"

namespace kestravo::besteffort {

bool isCancellation(const std::exception_ptr& error) {
    if (isCancelled()) return true;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (const SourceError& failure) {
        return failure.kind() == SourceError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

void rethrowCancellation() {
    // Needs an exception in flight, since rethrowing a null exception_ptr is undefined.
    if (isCancellation(std::current_exception())) throw CancellationError();
}

}
