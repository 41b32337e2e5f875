/*
 * Loads the storefront list from the embedded resource once and answers lookups from it. The
 * accessors go through loaded(), which runs load() on first use; that decodes and checks the text,
 * then indexes the countries by code. Nothing changes the catalog afterwards, so the references
 * handed out stay valid while the program runs.
 */
#include "models/CountryCatalog.hpp"

#include <unordered_map>
#include <unordered_set>

#include "resources/Resources.hpp"

namespace kestravo {

std::string Country::storeFrontHeader(StorePlatform platform) const {
    return std::to_string(storefrontId) + (platform == StorePlatform::mac ? "-1,13" : "-1,29");
}

Json Country::toJson() const {
    return Json{{"code", code},
                {"storefrontId", storefrontId},
                {"name", name},
                {"appleAds", appleAds},
                {"market", json::number(market)}};
}

Country Country::fromJson(const Json& json) {
    return Country{json::toString(json::required(json, "code")), json::toInt64(json::required(json, "storefrontId")),
                   json::toString(json::required(json, "name")), json::toBool(json::required(json, "appleAds")),
                   json::toDouble(json::required(json, "market"))};
}

namespace CountryCatalog {
namespace {

constexpr std::string_view kResourceName = "countries.json";

// The index and us hold positions in contents.countries, so that vector must keep its order once
// they are filled.
struct Loaded {
    Contents contents;
    std::unordered_map<std::string, std::size_t> index; // code as written → position
    std::size_t us = 0;
};

Loaded load() {
    const auto bytes = resources::find(kResourceName);
    if (!bytes) throw ResourceError("The program is incomplete: its resource countries.json is missing.");
    Loaded loaded;
    try {
        loaded.contents = decode(*bytes);
    } catch (const DecodingError& error) {
        // Bad data in the shipped resource becomes a ResourceError here, while direct callers of
        // decode() still get the DecodingError.
        throw ResourceError(std::string("The program's resource countries.json cannot be read: ") + error.what());
    }
    for (std::size_t i = 0; i < loaded.contents.countries.size(); ++i)
        loaded.index.emplace(loaded.contents.countries[i].code, i);
    // Cannot fail, because decode() refuses a catalog without "us".
    loaded.us = loaded.index.at("us");
    return loaded;
}

const Loaded& loaded() {
    // Initialised once even when several threads arrive together. If load() throws, nothing is
    // kept and the next call tries again.
    static const Loaded catalog = load();
    return catalog;
}

} // namespace

Contents decode(std::string_view text) {
    const Json root = json::parse(text);
    Contents contents;
    contents.marketNote = json::toString(json::required(root, "market_note"));
    const Json& countries = json::required(root, "countries");
    if (!countries.is_array()) throw DecodingError("Expected an array for countries");
    std::unordered_set<std::string> seen;
    for (const Json& entry : countries) {
        auto country = Country::fromJson(entry);
        // The set keeps its own copy of the code, so moving the country into the list below does
        // not disturb it. Refusing duplicates here means that each position gets its own entry in
        // the index.
        if (!seen.insert(country.code).second)
            throw DecodingError("The storefront \"" + country.code + "\" is listed twice");
        contents.countries.push_back(std::move(country));
    }
    if (!seen.contains("us")) throw DecodingError("The catalog has no storefront \"us\"");
    return contents;
}

const std::vector<Country>& all() { return loaded().contents.countries; }

const std::string& marketNote() { return loaded().contents.marketNote; }

std::optional<Country> country(std::string_view code) {
    const auto& catalog = loaded();
    // The key is first reduced to its country. The index holds codes as the resource writes them,
    // so an entry is found only if it is spelled the way countryOfKey returns it.
    const auto found = catalog.index.find(StoreMarket::countryOfKey(code));
    if (found == catalog.index.end()) return std::nullopt;
    return catalog.contents.countries[found->second];
}

const Country& us() { return all()[loaded().us]; }

} // namespace CountryCatalog
} // namespace kestravo
