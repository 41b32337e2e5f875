#pragma once

#include <cstdint>
#include <string>

namespace kestravo {

// A keyword and a market key.
struct KeywordCountryPair {
    std::int64_t keywordId = 0;
    std::string country;
    friend bool operator==(const KeywordCountryPair&, const KeywordCountryPair&) = default;
};

}
