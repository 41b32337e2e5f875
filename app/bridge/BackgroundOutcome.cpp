#include "app/bridge/BackgroundOutcome.hpp"

#include "models/Task.hpp"
#include "sources/SourceError.hpp"

namespace kestravo {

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

std::string failureDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

}
