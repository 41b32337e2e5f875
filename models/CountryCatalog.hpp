#pragma once

// The fixed list of App Store storefronts shipped with the program ("countries.json").

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "models/Json.hpp"
#include "models/StoreMarket.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// A resource the program cannot run without is missing or unreadable. This is a fault of the
// installed program, not of the user's data: nothing catches it, so the program stops with the
// message on standard error.
class ResourceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct Country {
    std::string code;
    std::int64_t storefrontId = 0;
    std::string name;
    bool appleAds = false;
    double market = 1.0;

    // The "X-Apple-Store-Front" value: the storefront id, then "-1,13" for mac, "-1,29" otherwise.
    std::string storeFrontHeader(StorePlatform platform) const;
    std::string storeFrontHeader() const { return storeFrontHeader(StorePlatform::iphone); }

    Json toJson() const;
    static Country fromJson(const Json& json); // every key required

    auto fields() const { return std::tie(code, storefrontId, name, appleAds, market); }
    KESTRAVO_VALUE_EQUALITY(Country)
};

namespace CountryCatalog {

// Every accessor loads the shipped catalog on first use and throws ResourceError when it is
// missing or invalid; the catalog never runs empty or partial.
const std::vector<Country>& all(); // in the resource's order
const std::string& marketNote();
// Takes a storefront code or a whole market key ("US", "us~ipad"); none when not listed.
std::optional<Country> country(std::string_view code);
const Country& us();

struct Contents {
    std::string marketNote;
    std::vector<Country> countries;
};
// Reads a catalog resource; throws DecodingError when it does not decode, lists a code twice
// or lacks "us".
Contents decode(std::string_view json);

} // namespace CountryCatalog
} // namespace kestravo
