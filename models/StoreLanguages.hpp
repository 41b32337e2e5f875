#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravo::StoreLanguages {

// The languages the App Store indexes in a storefront (a code or a whole market key);
// "English (U.K.)" alone for a storefront without an entry.
std::vector<std::string> languages(std::string_view storefront);

}
