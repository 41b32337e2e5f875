#pragma once

// What the failure of one step of a research job means for the job: a cancellation ends it
// quietly, a rate limit may end it, anything else is missing data for that step.

#include <string>

namespace kestravo {

struct StepFailure {
    enum class Kind { cancelled, rateLimited, other };

    Kind kind = Kind::other;
    std::string text;

    // The failure the exception being handled stands for; call only inside a catch block. Any
    // failure of a cancelled task counts as its cancellation.
    static StepFailure current();
};

}
