/*
 * Fetches app data for a list of identifiers in consecutive requests and merges the answers into
 * one map. Duplicates are dropped first, then each batch becomes one URL whose answer goes through
 * the parser shared with the iTunes search. An identifier missing from the answers is missing from
 * the map, so callers must test for it.
 */
#include "sources/LookupAdapter.hpp"

#include <algorithm>
#include <unordered_set>

#include "models/StoreMarket.hpp"
#include "sources/ITunesSearchAdapter.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {

// The lower bound of 1 keeps the batch loop moving; a step of 0 would never end.
LookupAdapter::LookupAdapter(HTTPClient client, std::int64_t maxBatch, const SourceEndpoints& endpoints)
    : client_(std::move(client)), maxBatch_(std::max<std::int64_t>(maxBatch, 1)), base_(endpoints.itunes) {}

std::unordered_map<AppID, StoreApp> LookupAdapter::lookup(const std::vector<AppID>& ids,
                                                          const std::string& market) const {
    std::vector<AppID> unique;
    std::unordered_set<AppID> seen;
    for (const auto id : ids) {
        // Keeps the first occurrence of each identifier in the caller's order: 5, 3, 5 becomes 5,
        // 3.
        if (seen.insert(id).second) unique.push_back(id);
    }
    std::unordered_map<AppID, StoreApp> apps;
    // Returns ahead of the URL checks, so an empty list sends nothing and cannot fail on a bad
    // base URL.
    if (unique.empty()) return apps;
    const auto base = serviceBase(base_);
    if (!base) throw SourceError::transport("invalid iTunes Lookup base URL");
    const auto country = StoreMarket::fromKey(market).country;
    const auto batch = static_cast<std::size_t>(maxBatch_);
    // 250 identifiers with a batch of 100 make requests of 100, 100 and 50; the inner min cuts the
    // last one short.
    for (std::size_t start = 0; start < unique.size(); start += batch) {
        std::string idList;
        for (std::size_t i = start; i < std::min(start + batch, unique.size()); ++i) {
            if (!idList.empty()) idList += ',';
            idList += unique[i].description();
        }
        const std::string url =
            *base + "/lookup?" + queryString({{"id", idList}, {"country", country}, {"entity", "software"}});
        if (!parseUrl(url)) throw SourceError::transport("could not build iTunes Lookup URL");
        for (auto& app : ITunesSearchAdapter::parseResponse(client_.get(url, {}, "itunes.lookup").body)) {
            // Taken before the move, so that the map key does not depend on a moved-from app.
            const AppID id = app.id;
            apps.insert_or_assign(id, std::move(app));
        }
    }
    return apps;
}

}
