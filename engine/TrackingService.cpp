/*
 * App details come from a remote lookup, while tracked terms and imported rows come from the
 * caller's text or file; both end up in repositories that each method creates over the shared
 * database. addApp fetches everything before its first write, then stores the app ahead of the
 * records that depend on it. The keyword methods expect an app identifier and record terms per
 * market. backfillPlatforms treats its steps as best effort, whereas the others let database
 * errors through.
 */
#include "engine/TrackingService.hpp"

#include <algorithm>
#include <map>

#include "engine/BestEffort.hpp"
#include "models/AppReferenceParser.hpp"
#include "models/CountryCatalog.hpp"
#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/StoreMarket.hpp"
#include "sources/SourceError.hpp"
#include "store/AppRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;
using besteffort::succeeded;

// The creation time of a stored app is the machine's own time, whatever clock the service has.
Date systemNow() { return SystemNow().now(); }

// Only the country is taken from the chosen key; the platform is the app's own. A row naming a
// German store thus lands in the German Mac market when the app is a Mac app. The fallback is
// different: it keeps the platform in its own key.
std::string importTarget(const CSVKeyword& row, std::string_view fallbackMarketKey,
                         const std::optional<std::string>& targetCountry, StorePlatform platform) {
    const std::string_view raw = targetCountry ? std::string_view(*targetCountry)
                                               : (row.store ? std::string_view(*row.store) : fallbackMarketKey);
    const StoreMarket parsed = StoreMarket::fromKey(raw);
    if (CountryCatalog::country(parsed.country)) return StoreMarket(parsed.country, platform).key();
    // Parsing the key and writing it out again gives the fallback one spelling, so its rows fall
    // into a single group.
    return StoreMarket::fromKey(fallbackMarketKey).key();
}

} // namespace

TrackingService::TrackingService(AppDatabase database, std::shared_ptr<const AppLookup> lookup,
                                 std::shared_ptr<const AppPageReading> pages, std::shared_ptr<const NowProvider> now)
    : database_(std::move(database)), lookup_(std::move(lookup)), pages_(std::move(pages)), now_(std::move(now)) {}

StoreApp TrackingService::addApp(std::string_view reference, std::string_view marketKey, bool isOwn,
                                 std::optional<StorePlatform> platform) const {
    const auto parsed = AppReferenceParser::parse(reference);
    if (!parsed) throw SourceError::notFound();
    const StoreMarket market = StoreMarket::fromKey(marketKey);
    const auto found = lookup_->lookup({parsed->appId}, market.country);
    const auto entry = found.find(parsed->appId);
    if (entry == found.end()) throw SourceError::notFound();
    StoreApp app = entry->second;
    // A platform given by the caller wins over the one from the lookup; without one the looked-up
    // value stays.
    if (platform) app.platform = platform;
    // A lookup carries no subtitle: the first snapshot says whether the page's was read, so the
    // metadata check neither misses a subtitle added later nor takes an unread one for a change.
    const auto page = orNone([&] { return pages_->appPage(app.id, market.country); });
    // A page that was read but has no subtitle still counts as read: has_value() below is true for
    // it, and false only when the page could not be fetched.
    if (page) app.subtitle = page->subtitle;

    const AppRepository apps(database_);
    // The app must be stored first, because the market key is built from the platform the
    // repository then reports. That platform, not the one in marketKey, decides the key under
    // which the country and the snapshot are recorded.
    apps.upsert(app, isOwn, systemNow());
    const std::string key = StoreMarket(market.country, apps.platform(app.id)).key();
    apps.addCountry(app.id, key);
    apps.saveMetaSnap(app, key, DayKey::from(now_->now()), page.has_value());
    return app;
}

std::int64_t TrackingService::backfillPlatforms() const {
    const AppRepository apps(database_);
    const auto missing = orNone([&] { return apps.appsWithUnknownPlatform(); });
    if (!missing || missing->empty()) return 0;
    const auto found = orNone([&] { return lookup_->lookup(*missing, "us"); });
    if (!found) return 0;
    std::int64_t count = 0;
    for (const AppID id : *missing) {
        const auto entry = found->find(id);
        // An app the US store does not return is left untouched and not counted, so it remains
        // among those without a platform.
        if (entry == found->end()) continue;
        // The upsert takes the ownership flag along with the app, so the stored flag is looked up
        // and passed back with the new details.
        const auto all = orNone([&] { return apps.allAppsWithOwnership(); });
        bool isOwn = false;
        if (all) {
            const auto stored = std::ranges::find_if(*all, [&](const auto& item) { return item.app.id == id; });
            isOwn = stored != all->end() && stored->isOwn;
        }
        succeeded([&] { apps.upsert(entry->second, isOwn, systemNow()); });
        ++count;
    }
    return count;
}

TrackingService::TrackedTerms TrackingService::trackTerms(AppID appId, std::string_view text,
                                                          std::string_view marketKey) const {
    TrackedTerms tracked;
    // Overlong terms are counted, not treated as an error: three terms of which one is too long
    // give two tracked terms and tooLong 1.
    for (auto& term : KeywordNormalizer::parseList(text)) {
        if (NormalizedTerm::isTooLong(term)) {
            ++tracked.tooLong;
        } else {
            tracked.terms.push_back(std::move(term));
        }
    }
    // The count of overlong terms is still returned here, so a caller can tell a text of only
    // overlong terms from an empty one.
    if (tracked.terms.empty()) return tracked;
    TrackingRepository(database_).track(appId, tracked.terms, marketKey, now_->now());
    AppRepository(database_).addCountry(appId, marketKey);
    return tracked;
}

TrackingService::ImportResult TrackingService::importKeywords(const std::vector<CSVKeyword>& rows, AppID appId,
                                                              std::string_view fallbackMarketKey,
                                                              const std::optional<std::string>& targetCountry,
                                                              bool includeNotesAndTags, std::int64_t limit) const {
    const TrackingRepository tracking(database_);
    const StorePlatform platform = AppRepository(database_).platform(appId);

    // The groups hold pointers into rows, which must stay unchanged until the import ends. The
    // map's key order makes the markets in the result ascending.
    std::map<std::string, std::vector<const CSVKeyword*>> groups;
    // A negative limit is raised to 0 before the cast, since as an unsigned number it would become
    // huge and let every row through. With 10 rows, a limit of 4 takes 4 and a limit of -1 takes
    // none.
    const auto taken = std::min(rows.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    for (std::size_t i = 0; i < taken; ++i) {
        groups[importTarget(rows[i], fallbackMarketKey, targetCountry, platform)].push_back(&rows[i]);
    }

    ImportResult result;
    // One write per market: a failure leaves the markets before it complete and nothing of its own.
    for (const auto& [market, group] : groups) {
        const std::int64_t added = tracking.importRows(appId, market, group, includeNotesAndTags, now_->now());
        result.added += added;
        // Duplicates are whatever the write did not add: a group of 5 rows with 3 added counts 2.
        // A market where nothing was added is not listed.
        result.duplicates += static_cast<std::int64_t>(group.size()) - added;
        if (added > 0) result.markets.push_back(market);
    }
    return result;
}

void TrackingService::setPlatform(StorePlatform platform, AppID appId) const {
    AppRepository(database_).setPlatform(platform, appId);
}

StoreApp TrackingService::createTemporaryApp(StorePlatform platform, std::string_view country) const {
    return AppRepository(database_).createTemporaryApp(platform, country, now_->now());
}

}
