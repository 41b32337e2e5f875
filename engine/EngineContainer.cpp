/*
 * Wires the engine's repositories, source adapters and services into one immutable Parts value
 * around a database, a rate limiter and an HTTP client. The factories open and inMemory go through
 * the constructor that takes a transport, which makes the limiter, then the client around it, then
 * Parts. The other public constructor goes straight to Parts with a limiter and client made by the
 * caller. The accessors only read from Parts. The Apple Ads factory uses the same limiter and
 * client helpers but leaves Parts alone.
 */
#include "engine/EngineContainer.hpp"

#include "engine/research/CompetitorService.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "scoring/PopularityEstimator.hpp"
#include "sources/AppStoreSSRAdapter.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/CurlTransport.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "sources/ITunesSearchAdapter.hpp"
#include "sources/LookupAdapter.hpp"
#include "sources/RankedSearchService.hpp"
#include "sources/SearchHintsAdapter.hpp"
#include "sources/SourceEndpoints.hpp"
#include "store/HintRepository.hpp"

namespace kestravo {
namespace {

// Goes into the limiter of a container and of each one-off Apple Ads client alike, so a change
// here alters the spacing of both.
constexpr double kDefaultHostInterval = 3.0;
constexpr double kJitterFraction = 0.25;
// The first value is the number of attempts, so a client made here tries a request up to three
// times, against the single attempt of addPageReader.
constexpr RetryPolicy kRetryPolicy{3, 0.8, 1.2};
// Adding an app reads its page only for the first snapshot's subtitle, and the add waits for it:
// one attempt, given up after a few seconds, so that a page server that accepts and never answers
// cannot hold the add.
constexpr double kAddPageDeadline = 5;

// Derives a second client with one attempt and leaves the given one as it is, so the other
// adapters keep the normal retries. The deadline likewise binds only this reader, because the
// other page adapters are built without these bounds.
std::shared_ptr<const AppPageReading> addPageReader(const HTTPClient& client, const SourceEndpoints& endpoints) {
    AnswerBounds bounds;
    bounds.deadline = kAddPageDeadline;
    return std::make_shared<AppStoreSSRAdapter>(client.withRetryPolicy(RetryPolicy{1}), endpoints, bounds);
}

// Each call makes a separate limiter. Requests that must be spaced against each other have to go
// through the same returned object, which is why a container makes one and hands it on.
std::shared_ptr<HostRateLimiter> makeLimiter(const std::shared_ptr<const NowProvider>& now,
                                             const std::shared_ptr<const Sleeper>& sleeper,
                                             const SourceEndpoints& endpoints) {
    return std::make_shared<HostRateLimiter>(now, sleeper, HostRateLimiter::intervalsFor(endpoints),
                                             kDefaultHostInterval, kJitterFraction, systemRandom());
}

// Takes the limiter as a shared pointer, so a caller that keeps its own copy holds the very
// limiter the client waits on. The empty headers mean that no extra ones are set at this level.
HTTPClient makeClient(std::shared_ptr<HttpTransport> session, std::shared_ptr<HostRateLimiter> limiter,
                      std::shared_ptr<const Sleeper> sleeper, std::shared_ptr<const NowProvider> now) {
    return HTTPClient(std::move(session), std::move(limiter), std::move(sleeper), kRetryPolicy, HttpHeaders{},
                      std::move(now), systemRandom());
}

} // namespace

// Built in this order: each part needs only those above it.
struct EngineContainer::Parts {
    // Members are initialised in the order of their declarations below, not in the order of this
    // list, so keep both the same when adding one. The names database and endpoints mean the
    // parameters here, which are copied and stay usable. The client and limiter parameters are
    // moved from, so later initialisers must read the member httpClient and not client.
    Parts(AppDatabase database, std::shared_ptr<HostRateLimiter> limiter, HTTPClient client,
          const std::shared_ptr<const NowProvider>& now, const SourceEndpoints& endpoints)
        : endpoints(endpoints),
          database(database),
          hostRateLimiter(std::move(limiter)),
          httpClient(std::move(client)),
          lookupAdapter(std::make_shared<LookupAdapter>(httpClient, LookupAdapter::defaultMaxBatch, endpoints)),
          appSearch(std::make_shared<ITunesSearchAdapter>(httpClient, endpoints)),
          hints(std::make_shared<SearchHintsAdapter>(httpClient, endpoints)),
          apps(database),
          keywords(database),
          tracking(database),
          reads(database),
          ranks(database),
          scores(database),
          tags(database),
          rankedSearch(*appSearch, AppStoreSSRAdapter(httpClient, endpoints), *lookupAdapter, now),
          autocomplete(hints, HintRepository(database), now),
          scoring(database, autocomplete, PopularityEstimator{EstimatorWeights::loadBundled()}, now,
                  LandingParameters::loadBundled()),
          keywordReadService(database, std::make_shared<RankedSearchService>(rankedSearch), now, scoring),
          lookup(database, keywordReadService, scoring, now),
          ratings(database, lookupAdapter, now),
          trackingService(database, lookupAdapter, addPageReader(httpClient, endpoints), now),
          rankingDiscovery(database, lookup, hints, lookupAdapter,
                           std::make_shared<AppStoreSSRAdapter>(httpClient, endpoints)),
          suggestions(database, keywordReadService, scoring, hints, now),
          competitors(database, lookupAdapter, std::make_shared<AppStoreSSRAdapter>(httpClient, endpoints),
                      keywordReadService, now) {}

    SourceEndpoints endpoints;
    AppDatabase database;
    // Arrives separately from the client. The constructor that takes a transport passes the same
    // limiter to both, so the accessor then shows the one that paces the client's requests.
    std::shared_ptr<HostRateLimiter> hostRateLimiter;
    // Must stay above the adapters, whose initialisers read this member.
    HTTPClient httpClient;
    // Held by shared pointer so that the ratings, tracking, discovery and competitor services use
    // one adapter, and appLookup can hand it out.
    std::shared_ptr<const LookupAdapter> lookupAdapter;
    std::shared_ptr<const ITunesSearchAdapter> appSearch;
    // One hints adapter serves autocomplete, ranking discovery and suggestions.
    std::shared_ptr<const SearchHintsAdapter> hints;
    AppRepository apps;
    KeywordRepository keywords;
    TrackingRepository tracking;
    SearchReadRepository reads;
    RankRepository ranks;
    ScoreRepository scores;
    TagRepository tags;
    // Built here once for the accessor; keywordReadService gets a heap copy of it, so the two are
    // separate objects made from the same parts.
    RankedSearchService rankedSearch;
    AutocompleteService autocomplete;
    // Must come after autocomplete, which it is given, and before keywordReadService, lookup and
    // suggestions, which are given it. Because keywordReadService receives it, a new read is
    // scored as part of reading.
    ScoringService scoring;
    KeywordReadService keywordReadService;
    KeywordLookupService lookup;
    RatingsService ratings;
    TrackingService trackingService;
    RankingDiscoveryService rankingDiscovery;
    SuggestionService suggestions;
    CompetitorService competitors;
};

// The static is built on the first call, once even when threads race, and lasts until the program
// ends, so the reference used as a default argument stays valid. Default-constructed endpoints are
// the real ones.
const SourceEndpoints& EngineContainer::realServices() {
    static const SourceEndpoints real;
    return real;
}

EngineContainer EngineContainer::open(const std::filesystem::path& databaseURL, const SourceEndpoints& endpoints) {
    // Opened in a statement of its own because the order in which arguments are evaluated is not
    // fixed: inside the call below, a transport could be made before the database fails to open.
    AppDatabase database = AppDatabase::onDisk(databaseURL);
    return EngineContainer(std::make_shared<CurlTransport>(), std::move(database), std::make_shared<SystemNow>(),
                           std::make_shared<TaskSleeper>(), endpoints);
}

EngineContainer EngineContainer::inMemory(std::shared_ptr<const NowProvider> now, const SourceEndpoints& endpoints) {
    return EngineContainer(std::make_shared<CurlTransport>(), AppDatabase::inMemory(), std::move(now),
                           std::make_shared<TaskSleeper>(), endpoints);
}

EngineContainer::EngineContainer(std::shared_ptr<HttpTransport> session, AppDatabase database,
                                 std::shared_ptr<const NowProvider> now, std::shared_ptr<const Sleeper> sleeper,
                                 const SourceEndpoints& endpoints) {
    // The limiter gets the same clock and sleeper as the client, so with a substituted pair the
    // spacing and the client follow the same time.
    auto limiter = makeLimiter(now, sleeper, endpoints);
    // The limiter is copied here and moved only in the next statement, so that client and Parts
    // share it. The sleeper can be moved because nothing reads it afterwards.
    HTTPClient client = makeClient(std::move(session), limiter, std::move(sleeper), now);
    parts_ = std::make_shared<const Parts>(std::move(database), std::move(limiter), std::move(client), now, endpoints);
}

// Makes no limiter, so the spacing of requests is whatever the caller's client brings. The
// endpoints still matter, since the adapters are built with them.
EngineContainer::EngineContainer(AppDatabase database, std::shared_ptr<HostRateLimiter> hostRateLimiter,
                                 HTTPClient httpClient, std::shared_ptr<const NowProvider> now,
                                 const SourceEndpoints& endpoints)
    : parts_(std::make_shared<const Parts>(std::move(database), std::move(hostRateLimiter), std::move(httpClient), now,
                                           endpoints)) {}

// The returned function owns its endpoints, clock and sleeper, so it can outlive the caller's
// variables. Its captures are const and are copied on each call, not moved out, so it can be
// called again and again.
EngineContainer::AppleAdsClientFactory EngineContainer::oneOffAppleAdsClients(SourceEndpoints endpoints,
                                                                              std::shared_ptr<const NowProvider> now,
                                                                              std::shared_ptr<const Sleeper> sleeper) {
    return [endpoints = std::move(endpoints), now = std::move(now), sleeper = std::move(sleeper)](
               const AppleAdsCredentials& credentials) -> std::shared_ptr<AppleAdsClienting> {
        // Transport and limiter are made inside the function body and not captured. Capturing
        // either would make all clients of one factory share it.
        HTTPClient http =
            makeClient(std::make_shared<CurlTransport>(), makeLimiter(now, sleeper, endpoints), sleeper, now);
        return std::make_shared<AppleAdsClient>(std::move(http), credentials, std::make_shared<ClientSecretCache>(),
                                                endpoints.appleAdsAPI, endpoints.appleAdsToken, now);
    };
}

// The references below point into Parts, so they hold only while some copy of the container is
// alive. Don't keep one taken from a temporary container.
const AppDatabase& EngineContainer::database() const { return parts_->database; }
const std::shared_ptr<HostRateLimiter>& EngineContainer::hostRateLimiter() const { return parts_->hostRateLimiter; }
const HTTPClient& EngineContainer::httpClient() const { return parts_->httpClient; }
const AppRepository& EngineContainer::apps() const { return parts_->apps; }
const KeywordRepository& EngineContainer::keywords() const { return parts_->keywords; }
const TrackingRepository& EngineContainer::tracking() const { return parts_->tracking; }
const SearchReadRepository& EngineContainer::reads() const { return parts_->reads; }
const RankRepository& EngineContainer::ranks() const { return parts_->ranks; }
const ScoreRepository& EngineContainer::scores() const { return parts_->scores; }
const TrackingService& EngineContainer::trackingService() const { return parts_->trackingService; }
const KeywordReadService& EngineContainer::keywordReadService() const { return parts_->keywordReadService; }
const ScoringService& EngineContainer::scoring() const { return parts_->scoring; }
const AutocompleteService& EngineContainer::autocomplete() const { return parts_->autocomplete; }
const KeywordLookupService& EngineContainer::lookup() const { return parts_->lookup; }
const RankedSearchService& EngineContainer::rankedSearch() const { return parts_->rankedSearch; }
const TagRepository& EngineContainer::tags() const { return parts_->tags; }
const RatingsService& EngineContainer::ratings() const { return parts_->ratings; }
// A shared pointer, unlike the references above, keeps the adapter itself alive after the
// container is gone.
std::shared_ptr<const AppSearching> EngineContainer::appSearch() const { return parts_->appSearch; }
std::shared_ptr<const AppLookup> EngineContainer::appLookup() const { return parts_->lookupAdapter; }
const RankingDiscoveryService& EngineContainer::rankingDiscovery() const { return parts_->rankingDiscovery; }
const SuggestionService& EngineContainer::suggestions() const { return parts_->suggestions; }
const CompetitorService& EngineContainer::competitors() const { return parts_->competitors; }
// Reads the container's own copy of the endpoints, so the object passed at construction need not
// live on.
const std::string& EngineContainer::appStoreWeb() const { return parts_->endpoints.appStoreWeb; }

}
