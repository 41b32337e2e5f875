#pragma once

// A time point said relative to now, in words: "now", "5 minutes ago", "yesterday", "last week",
// "in 2 hours". The largest unit that fits is used, and the named form where the language has
// one.

#include <string>

#include "models/Clock.hpp"

namespace kestravo {

// `locale` is an ICU locale name ("en_US"); empty means the process's default.
std::string relativeTimeText(Date then, Date now, const std::string& locale = {});

}
