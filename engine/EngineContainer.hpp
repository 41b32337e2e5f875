#pragma once

// The engine's object graph: one database, one per-host rate limiter, one HTTP client and one
// clock shared by every repository, source and service. Copies share all of it.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/AutocompleteService.hpp"
#include "engine/KeywordLookupService.hpp"
#include "engine/KeywordReadService.hpp"
#include "engine/RatingsService.hpp"
#include "engine/ScoringService.hpp"
#include "engine/TrackingService.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "engine/research/SuggestionService.hpp"
#include "models/Clock.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "sources/HttpTransport.hpp"
#include "sources/ITunesSearchAdapter.hpp"
#include "sources/LookupAdapter.hpp"
#include "sources/RankedSearchService.hpp"
#include "sources/SearchHintsAdapter.hpp"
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
    // Makes the Apple Search Ads client of one connection test or one sync from credentials.
    using AppleAdsClientFactory = std::function<std::shared_ptr<AppleAdsClienting>(const AppleAdsCredentials&)>;

    // Opens (and migrates) the database file, then builds the graph with the system clock and
    // sleeper and a new transport. Throws the database's error; nothing is built then.
    static EngineContainer open(const std::filesystem::path& databaseURL, const SourceEndpoints& endpoints = {});
    // The graph around a new in-memory database, with the given clock, the system sleeper and a
    // new transport.
    static EngineContainer inMemory(std::shared_ptr<const NowProvider> now, const SourceEndpoints& endpoints = {});

    // The graph around an open database, with the given transport, clock and sleeper.
    EngineContainer(std::shared_ptr<HttpTransport> session, AppDatabase database,
                    std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                    const SourceEndpoints& endpoints = {});

    // The repositories and services around a database, limiter and client the caller made.
    EngineContainer(AppDatabase database, std::shared_ptr<HostRateLimiter> hostRateLimiter, HTTPClient httpClient,
                    std::shared_ptr<const NowProvider> now, const SourceEndpoints& endpoints = {});

    // Clients that share nothing with any container or with each other: a new transport, a rate
    // limiter spaced as a container's, an HTTP client and a client-secret cache of their own, so
    // every test and sync signs a new client secret and asks for a new token.
    static AppleAdsClientFactory oneOffAppleAdsClients(SourceEndpoints endpoints,
                                                       std::shared_ptr<const NowProvider> now,
                                                       std::shared_ptr<const Sleeper> sleeper);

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
    // The iTunes search and lookup as they answer, without the ranked search's fallback and
    // storing nothing, for screens that list apps.
    std::shared_ptr<const AppSearching> appSearch() const { return appSearch_; }
    std::shared_ptr<const AppLookup> appLookup() const { return lookupAdapter_; }
    const RankingDiscoveryService& rankingDiscovery() const { return rankingDiscovery_; }
    const SuggestionService& suggestions() const { return suggestions_; }
    // Where the sources reach the outside services.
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
    std::shared_ptr<const ITunesSearchAdapter> appSearch_;
    std::shared_ptr<const SearchHintsAdapter> hints_;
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
    RankingDiscoveryService rankingDiscovery_;
    SuggestionService suggestions_;
};

}
