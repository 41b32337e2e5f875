#pragma once

// The engine's object graph: one database, one per-host rate limiter, one HTTP client and one
// clock shared by every repository, source and service. Copies share all of it.
//
// The services and repositories come with this header; the network's parts (transport, limiter,
// client, adapters, endpoints) are only named, so that code which includes it can ask for
// services but cannot wire the network.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/AutocompleteService.hpp"
#include "engine/KeywordLookupService.hpp"
#include "engine/KeywordReadService.hpp"
#include "engine/RatingsService.hpp"
#include "engine/ScoringService.hpp"
#include "engine/TrackingService.hpp"
#include "engine/research/SuggestionService.hpp"
#include "models/Clock.hpp"
#include "sources/AppSearching.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/RankRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TagRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

class AppleAdsClienting;
struct AppleAdsCredentials;
class CompetitorService;
class HTTPClient;
class HostRateLimiter;
class HttpTransport;
class RankedSearchService;
class RankingDiscoveryService;
struct SourceEndpoints;

class EngineContainer {
public:
    // Makes the Apple Search Ads client of one connection test or one sync from credentials.
    using AppleAdsClientFactory = std::function<std::shared_ptr<AppleAdsClienting>(const AppleAdsCredentials&)>;

    // The real services' addresses.
    static const SourceEndpoints& realServices();

    // Opens (and migrates) the database file, then builds the graph with the system clock and
    // sleeper and a new transport. Throws the database's error; nothing is built then.
    static EngineContainer open(const std::filesystem::path& databaseURL,
                                const SourceEndpoints& endpoints = realServices());
    // The graph around a new in-memory database, with the given clock, the system sleeper and a
    // new transport.
    static EngineContainer inMemory(std::shared_ptr<const NowProvider> now,
                                    const SourceEndpoints& endpoints = realServices());

    // The graph around an open database, with the given transport, clock and sleeper.
    EngineContainer(std::shared_ptr<HttpTransport> session, AppDatabase database,
                    std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                    const SourceEndpoints& endpoints = realServices());

    // The repositories and services around a database, limiter and client the caller made.
    EngineContainer(AppDatabase database, std::shared_ptr<HostRateLimiter> hostRateLimiter, HTTPClient httpClient,
                    std::shared_ptr<const NowProvider> now, const SourceEndpoints& endpoints = realServices());

    // Clients that share nothing with any container or with each other: a new transport, a rate
    // limiter spaced as a container's, an HTTP client and a client-secret cache of their own, so
    // every test and sync signs a new client secret and asks for a new token.
    static AppleAdsClientFactory oneOffAppleAdsClients(SourceEndpoints endpoints,
                                                       std::shared_ptr<const NowProvider> now,
                                                       std::shared_ptr<const Sleeper> sleeper);

    const AppDatabase& database() const;
    const std::shared_ptr<HostRateLimiter>& hostRateLimiter() const;
    const HTTPClient& httpClient() const;
    const AppRepository& apps() const;
    const KeywordRepository& keywords() const;
    const TrackingRepository& tracking() const;
    const SearchReadRepository& reads() const;
    const RankRepository& ranks() const;
    const ScoreRepository& scores() const;
    const TrackingService& trackingService() const;
    const KeywordReadService& keywordReadService() const;
    const ScoringService& scoring() const;
    const AutocompleteService& autocomplete() const;
    const KeywordLookupService& lookup() const;
    const RankedSearchService& rankedSearch() const;
    const TagRepository& tags() const;
    const RatingsService& ratings() const;
    // The iTunes search and lookup as they answer, without the ranked search's fallback and
    // storing nothing, for screens that list apps.
    std::shared_ptr<const AppSearching> appSearch() const;
    std::shared_ptr<const AppLookup> appLookup() const;
    const RankingDiscoveryService& rankingDiscovery() const;
    const SuggestionService& suggestions() const;
    const CompetitorService& competitors() const;
    // Where the App Store's web pages are: the start of an app page's address.
    const std::string& appStoreWeb() const;

private:
    struct Parts;

    std::shared_ptr<const Parts> parts_;
};

}
