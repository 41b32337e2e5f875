#pragma once

// The one line a failure of the Apple Search Ads pane reads as: what a failure of the secret store
// means for the saved credentials, and any other failure as plainFailure says it. The text a server
// or a library gave goes to standard error.

#include <exception>
#include <string>

namespace kestravo::AppleAdsErrorText {

std::string describe(const std::exception_ptr& error);

}
