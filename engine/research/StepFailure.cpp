/*
 * Sorts the exception in flight into a failure kind by rethrowing it and matching its type.
 */
#include "engine/research/StepFailure.hpp"

#include "engine/BestEffort.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/SourceError.hpp"

namespace kestravo {

StepFailure StepFailure::current() {
    // Tested before the types, so that a rate limit hit in a cancelled task ends the job quietly.
    if (besteffort::isCancellation(std::current_exception())) return {Kind::cancelled, "cancelled"};
    try {
        throw;
    } catch (const SourceError& error) {
        return {error.kind() == SourceError::Kind::rateLimited ? Kind::rateLimited : Kind::other, error.description()};
    } catch (const AppleAdsError& error) {
        return {error.kind() == AppleAdsError::Kind::rateLimited ? Kind::rateLimited : Kind::other,
                error.description()};
    } catch (const std::exception& error) {
        return {Kind::other, error.what()};
    }
}

}
