/*
 * Answers one search from iTunes or, if that fails, from the store's web page plus a lookup. A
 * success returns at once, while rate limiting and cancellation end the search. Any other iTunes
 * failure is kept while the fallback runs, so that its text can join the fallback's if both fail.
 * The exceptions caught here leave as SourceError, whatever their type was.
 */
#include "sources/RankedSearchService.hpp"

#include "models/Task.hpp"

namespace kestravo {
namespace {

// The iTunes failures after which the fallback is not tried.
bool endsTheRead(const SourceError& error) {
    return error.kind() == SourceError::Kind::rateLimited || error.kind() == SourceError::Kind::cancelled;
}

} // namespace

RankedSearchService::RankedSearchService(ITunesSearchAdapter search, AppStoreSSRAdapter ssr, LookupAdapter lookup,
                                         std::shared_ptr<const NowProvider> now)
    : search_(std::move(search)), ssr_(std::move(ssr)), lookup_(std::move(lookup)), now_(std::move(now)) {}

RankedSearch RankedSearchService::search(const std::string& term, const std::string& market) const {
    std::optional<SourceError> itunesFailure;
    try {
        const auto apps = search_.search(term, market, searchLimit);
        std::vector<AppID> ids;
        std::vector<Competitor> competitors;
        for (const auto& app : apps) {
            ids.push_back(app.id);
            // Every app counts for the ranking, but only the first 25 become competitors: 200
            // results give 200 identifiers and 25 competitors.
            if (competitors.size() < competitorCount) competitors.push_back(Competitor::fromApp(app));
        }
        return RankedSearch(term, market, now_->now(), ids, competitors, static_cast<std::int64_t>(apps.size()),
                            SearchSource::itunes);
    } catch (const SourceError& error) {
        if (endsTheRead(error)) throw;
        // Copied out of the handler, because the combined message needs it after the handler has
        // ended.
        itunesFailure = error;
    } catch (const CancellationError&) {
        throw SourceError::cancelled();
    } catch (const std::exception& error) {
        itunesFailure = SourceError::transport(error.what());
    }
    // A cancelled request may have surfaced as an ordinary failure, so the task is asked again
    // before a second source is contacted.
    if (isCancelled()) throw SourceError::cancelled();

    // Unreachable only when neither source answered.
    const auto combined = [&](const std::string& fallbackFailure, bool fallbackUnreachable) {
        return SourceError::transport(
            "iTunes failed (" + itunesFailure->description() + "); SSR fallback failed (" + fallbackFailure + ")",
            itunesFailure->unreachable() && fallbackUnreachable);
    };
    try {
        return fallback(term, market);
    } catch (const SourceError& error) {
        // Only cancellation keeps its kind here. A rate limit met by the fallback becomes part of
        // the combined transport error, unlike one from iTunes, which is rethrown as it is.
        if (error.kind() == SourceError::Kind::cancelled || isCancelled()) throw SourceError::cancelled();
        throw combined(error.description(), error.unreachable());
    } catch (const CancellationError&) {
        throw SourceError::cancelled();
    } catch (const std::exception& error) {
        if (isCancelled()) throw SourceError::cancelled();
        throw combined(error.what(), false);
    }
}

RankedSearch RankedSearchService::fallback(const std::string& term, const std::string& market) const {
    const auto ids = ssr_.search(term, market);
    // The min keeps the range inside a list shorter than 25. Only these leading identifiers are
    // looked up, while the result still carries all of them.
    const std::vector<AppID> top(ids.begin(),
                                 ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), competitorCount)));
    const auto apps = lookup_.lookup(top, market);
    std::vector<Competitor> competitors;
    // Walks the ranked list instead of the map, which has no useful order. An identifier the
    // lookup did not return is skipped, so there may be fewer competitors than entries in top.
    for (const auto id : top) {
        if (const auto found = apps.find(id); found != apps.end())
            competitors.push_back(Competitor::fromApp(found->second));
    }
    return RankedSearch(term, market, now_->now(), ids, competitors, static_cast<std::int64_t>(ids.size()),
                        SearchSource::appStoreSSR);
}

}
