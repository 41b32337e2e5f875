#pragma once

// The one line a failure of the Apple Search Ads pane reads as. Pure.

#include <exception>
#include <string>
#include <string_view>

namespace kestravo::AppleAdsErrorText {

// An Apple Search Ads error by its case and values ('auth("invalid_client")',
// "api(status: 500, message: nil)", 'api(status: 401, message: Optional("…"))', "rateLimited"), a
// secret-store error by its case ("keychain(-25300)", "decoding"), anything else by its own
// description.
std::string describe(const std::exception_ptr& error);

// The text as a quoted literal: in double quotes, with a backslash before each double quote and
// backslash, and tab, line feed and carriage return written as \t, \n and \r.
std::string quoted(std::string_view text);

}
