#include "engine/EngineContainer.hpp"

#include "scoring/PopularityEstimator.hpp"
#include "sources/CurlTransport.hpp"
#include "sources/SearchHintsAdapter.hpp"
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

} // namespace

EngineContainer EngineContainer::open(const std::filesystem::path& databaseURL, const SourceEndpoints& endpoints) {
    AppDatabase database = AppDatabase::onDisk(databaseURL);
    return EngineContainer(std::make_shared<CurlTransport>(), std::move(database), std::make_shared<SystemNow>(),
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
                      HTTPClient(std::move(session), hostRateLimiter, std::move(sleeper), kRetryPolicy, HttpHeaders{},
                                 now, systemRandom()),
                      now, endpoints) {}

EngineContainer::EngineContainer(AppDatabase database, std::shared_ptr<HostRateLimiter> hostRateLimiter,
                                 HTTPClient httpClient, std::shared_ptr<const NowProvider> now,
                                 const SourceEndpoints& endpoints)
    : endpoints_(endpoints),
      database_(database),
      hostRateLimiter_(std::move(hostRateLimiter)),
      httpClient_(std::move(httpClient)),
      lookupAdapter_(std::make_shared<LookupAdapter>(httpClient_, LookupAdapter::defaultMaxBatch, endpoints)),
      apps_(database),
      keywords_(database),
      tracking_(database),
      reads_(database),
      ranks_(database),
      scores_(database),
      tags_(database),
      rankedSearch_(ITunesSearchAdapter(httpClient_, endpoints), AppStoreSSRAdapter(httpClient_, endpoints),
                    *lookupAdapter_, now),
      autocomplete_(std::make_shared<SearchHintsAdapter>(httpClient_, endpoints), HintRepository(database), now),
      scoring_(database, autocomplete_, PopularityEstimator{EstimatorWeights::loadBundled()}, now,
               LandingParameters::loadBundled()),
      keywordReadService_(database, std::make_shared<RankedSearchService>(rankedSearch_), now, scoring_),
      lookup_(database, keywordReadService_, scoring_, now),
      ratings_(database, lookupAdapter_, now),
      trackingService_(database, lookupAdapter_, now) {}

}
