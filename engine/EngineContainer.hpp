#pragma once

// The engine's object graph: one database, one per-host rate limiter, one HTTP client and one
// clock shared by every repository, source and service. Copies share all of it.

#include <filesystem>
#include <memory>

#include "engine/AutocompleteService.hpp"
#include "engine/KeywordLookupService.hpp"
#include "engine/KeywordReadService.hpp"
#include "engine/RatingsService.hpp"
#include "engine/ScoringService.hpp"
#include "engine/TrackingService.hpp"
#include "models/Clock.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "sources/HttpTransport.hpp"
#include "sources/LookupAdapter.hpp"
#include "sources/RankedSearchService.hpp"
#include "sources/SourceEndpoints.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/RankRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TagRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

class EngineContainer {
public:
    // Opens (and migrates) the database file, then builds the graph with the system clock and
    // sleeper and a new transport. Throws the database's error; nothing is built then.
    static EngineContainer open(const std::filesystem::path& databaseURL, const SourceEndpoints& endpoints = {});

    // The graph around an open database, with the given transport, clock and sleeper.
    EngineContainer(std::shared_ptr<HttpTransport> session, AppDatabase database,
                    std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                    const SourceEndpoints& endpoints = {});

    // The repositories and services around a database, limiter and client the caller made.
    EngineContainer(AppDatabase database, std::shared_ptr<HostRateLimiter> hostRateLimiter, HTTPClient httpClient,
                    std::shared_ptr<const NowProvider> now, const SourceEndpoints& endpoints = {});

    const AppDatabase& database() const { return database_; }
    const std::shared_ptr<HostRateLimiter>& hostRateLimiter() const { return hostRateLimiter_; }
    const HTTPClient& httpClient() const { return httpClient_; }
    const AppRepository& apps() const { return apps_; }
    const KeywordRepository& keywords() const { return keywords_; }
    const TrackingRepository& tracking() const { return tracking_; }
    const SearchReadRepository& reads() const { return reads_; }
    const RankRepository& ranks() const { return ranks_; }
    const ScoreRepository& scores() const { return scores_; }
    const TrackingService& trackingService() const { return trackingService_; }
    const KeywordReadService& keywordReadService() const { return keywordReadService_; }
    const ScoringService& scoring() const { return scoring_; }
    const AutocompleteService& autocomplete() const { return autocomplete_; }
    const KeywordLookupService& lookup() const { return lookup_; }
    const RankedSearchService& rankedSearch() const { return rankedSearch_; }
    const TagRepository& tags() const { return tags_; }
    const RatingsService& ratings() const { return ratings_; }
    // Where the sources reach the outside services; screens build their own adapters with it.
    const SourceEndpoints& endpoints() const { return endpoints_; }

private:
    EngineContainer(AppDatabase database, const std::shared_ptr<HostRateLimiter>& hostRateLimiter,
                    std::shared_ptr<HttpTransport> session, std::shared_ptr<const Sleeper> sleeper,
                    std::shared_ptr<const NowProvider> now, const SourceEndpoints& endpoints);

    // Built in this order: each part needs only those above it.
    SourceEndpoints endpoints_;
    AppDatabase database_;
    std::shared_ptr<HostRateLimiter> hostRateLimiter_;
    HTTPClient httpClient_;
    std::shared_ptr<const LookupAdapter> lookupAdapter_;
    AppRepository apps_;
    KeywordRepository keywords_;
    TrackingRepository tracking_;
    SearchReadRepository reads_;
    RankRepository ranks_;
    ScoreRepository scores_;
    TagRepository tags_;
    RankedSearchService rankedSearch_;
    AutocompleteService autocomplete_;
    ScoringService scoring_;
    KeywordReadService keywordReadService_;
    KeywordLookupService lookup_;
    RatingsService ratings_;
    TrackingService trackingService_;
};

}
