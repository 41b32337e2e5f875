#pragma once

// App data by identifier from the iTunes lookup service, in batches.

#include "sources/AppSearching.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

class LookupAdapter final : public AppLookup {
public:
    static constexpr std::int64_t defaultMaxBatch = 100;

    // maxBatch is at least 1.
    explicit LookupAdapter(HTTPClient client, std::int64_t maxBatch = defaultMaxBatch,
                           const SourceEndpoints& endpoints = {});

    // Throws SourceError; one failed batch fails the whole lookup.
    std::unordered_map<AppID, StoreApp> lookup(const std::vector<AppID>& ids, const std::string& market) const override;

private:
    HTTPClient client_;
    std::int64_t maxBatch_;
    std::string base_;
};

}
