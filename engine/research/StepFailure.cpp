#include "engine/research/StepFailure.hpp"

#include <exception>

#include "models/Task.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/SourceError.hpp"

namespace kestravo {

StepFailure StepFailure::current() {
    using Kind = StepFailure::Kind;
    const auto failure = [](Kind kind, std::string text) {
        return StepFailure{isCancelled() ? Kind::cancelled : kind, std::move(text)};
    };
    try {
        throw;
    } catch (const CancellationError& error) {
        return {Kind::cancelled, error.what()};
    } catch (const SourceError& error) {
        if (error.kind() == SourceError::Kind::cancelled) return {Kind::cancelled, error.what()};
        return failure(error.kind() == SourceError::Kind::rateLimited ? Kind::rateLimited : Kind::other,
                       error.description());
    } catch (const AppleAdsError& error) {
        return failure(error.kind() == AppleAdsError::Kind::rateLimited ? Kind::rateLimited : Kind::other,
                       error.description());
    } catch (const std::exception& error) {
        return failure(Kind::other, error.what());
    }
}

}
