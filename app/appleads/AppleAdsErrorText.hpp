#pragma once

// The one line a failure of the Apple Search Ads pane reads as: a plain sentence of what happened
// and what the user can do, never the text a server or a library gave. That text goes to standard
// error.

#include <exception>
#include <string>

namespace kestravo::AppleAdsErrorText {

std::string describe(const std::exception_ptr& error);

}
