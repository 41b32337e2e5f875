#pragma once

// The error a call fails with, for comparing it whole. A call that does not fail with it
// fails the test.

#include <stdexcept>

namespace kestravo::testing {

template <typename Error, typename Call> Error failureOf(Call&& call) {
    try {
        call();
    } catch (const Error& error) {
        return error;
    }
    throw std::logic_error("the call did not fail as expected");
}

}
