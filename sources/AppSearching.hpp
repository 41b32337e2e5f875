#pragma once

// The store searches and lookups the rest of the system depends on.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "models/AppID.hpp"
#include "models/RankedSearch.hpp"
#include "models/SearchHint.hpp"
#include "models/StoreApp.hpp"

namespace kestravo {

// Apps for a term in a market (a market key), in result order.
class AppSearching {
public:
    virtual ~AppSearching() = default;
    virtual std::vector<StoreApp> search(const std::string& term, const std::string& market,
                                         std::int64_t limit) const = 0;
};

// The current store data of apps by identifier; unknown identifiers are missing.
class AppLookup {
public:
    virtual ~AppLookup() = default;
    virtual std::unordered_map<AppID, StoreApp> lookup(const std::vector<AppID>& ids,
                                                       const std::string& market) const = 0;
};

// One search read of a term in a market.
class RankedSearching {
public:
    virtual ~RankedSearching() = default;
    virtual RankedSearch search(const std::string& term, const std::string& market) const = 0;
};

// The store's search hints for a typed prefix in a market.
class HintsProviding {
public:
    virtual ~HintsProviding() = default;
    virtual std::vector<SearchHint> hints(const std::string& term, const std::string& market) const = 0;
};

}
