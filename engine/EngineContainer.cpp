#include "engine/EngineContainer.hpp"

#include "scoring/PopularityEstimator.hpp"
#include "sources/AppStoreSSRAdapter.hpp"
#include "sources/CurlTransport.hpp"
#include "store/HintRepository.hpp"

namespace kestravo {
namespace {

constexpr double kDefaultHostInterval = 3.0;
constexpr double kJitterFraction = 0.25;
constexpr RetryPolicy kRetryPolicy{3, 0.8, 1.2};

std::shared_ptr<HostRateLimiter> makeLimiter(const std::shared_ptr<const NowProvider>& now,
                                             const std::shared_ptr<const Sleeper>& sleeper,
                                             const SourceEndpoints& endpoints) {
    return std::make_shared<HostRateLimiter>(now, sleeper, HostRateLimiter::intervalsFor(endpoints),
                                             kDefaultHostInterval, kJitterFraction, systemRandom());
}

HTTPClient makeClient(std::shared_ptr<HttpTransport> session, std::shared_ptr<HostRateLimiter> limiter,
                      std::shared_ptr<const Sleeper> sleeper, std::shared_ptr<const NowProvider> now) {
    return HTTPClient(std::move(session), std::move(limiter), std::move(sleeper), kRetryPolicy, HttpHeaders{},
                      std::move(now), systemRandom());
}

} // namespace

EngineContainer EngineContainer::open(const std::filesystem::path& databaseURL, const SourceEndpoints& endpoints) {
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
                                 const SourceEndpoints& endpoints)
    : EngineContainer(std::move(database), makeLimiter(now, sleeper, endpoints), std::move(session), sleeper, now,
                      endpoints) {}

EngineContainer::EngineContainer(AppDatabase database, const std::shared_ptr<HostRateLimiter>& hostRateLimiter,
                                 std::shared_ptr<HttpTransport> session, std::shared_ptr<const Sleeper> sleeper,
                                 std::shared_ptr<const NowProvider> now, const SourceEndpoints& endpoints)
    : EngineContainer(std::move(database), hostRateLimiter,
                      makeClient(std::move(session), hostRateLimiter, std::move(sleeper), now), now, endpoints) {}

EngineContainer::AppleAdsClientFactory EngineContainer::oneOffAppleAdsClients(SourceEndpoints endpoints,
                                                                              std::shared_ptr<const NowProvider> now,
                                                                              std::shared_ptr<const Sleeper> sleeper) {
    return [endpoints = std::move(endpoints), now = std::move(now), sleeper = std::move(sleeper)](
               const AppleAdsCredentials& credentials) -> std::shared_ptr<AppleAdsClienting> {
        HTTPClient http =
            makeClient(std::make_shared<CurlTransport>(), makeLimiter(now, sleeper, endpoints), sleeper, now);
        return std::make_shared<AppleAdsClient>(std::move(http), credentials, std::make_shared<ClientSecretCache>(),
                                                endpoints.appleAdsAPI, endpoints.appleAdsToken, now);
    };
}

EngineContainer::EngineContainer(AppDatabase database, std::shared_ptr<HostRateLimiter> hostRateLimiter,
                                 HTTPClient httpClient, std::shared_ptr<const NowProvider> now,
                                 const SourceEndpoints& endpoints)
    : endpoints_(endpoints),
      database_(database),
      hostRateLimiter_(std::move(hostRateLimiter)),
      httpClient_(std::move(httpClient)),
      lookupAdapter_(std::make_shared<LookupAdapter>(httpClient_, LookupAdapter::defaultMaxBatch, endpoints)),
      appSearch_(std::make_shared<ITunesSearchAdapter>(httpClient_, endpoints)),
      hints_(std::make_shared<SearchHintsAdapter>(httpClient_, endpoints)),
      apps_(database),
      keywords_(database),
      tracking_(database),
      reads_(database),
      ranks_(database),
      scores_(database),
      tags_(database),
      rankedSearch_(*appSearch_, AppStoreSSRAdapter(httpClient_, endpoints), *lookupAdapter_, now),
      autocomplete_(hints_, HintRepository(database), now),
      scoring_(database, autocomplete_, PopularityEstimator{EstimatorWeights::loadBundled()}, now,
               LandingParameters::loadBundled()),
      keywordReadService_(database, std::make_shared<RankedSearchService>(rankedSearch_), now, scoring_),
      lookup_(database, keywordReadService_, scoring_, now),
      ratings_(database, lookupAdapter_, now),
      trackingService_(database, lookupAdapter_, std::make_shared<AppStoreSSRAdapter>(httpClient_, endpoints), now),
      rankingDiscovery_(database, lookup_, hints_, lookupAdapter_, AppStoreSSRAdapter(httpClient_, endpoints)),
      suggestions_(database, keywordReadService_, scoring_, hints_, now) {}

}
