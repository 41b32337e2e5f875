#pragma once

// Puts things under tracking: adds App Store apps by link or identifier, fills in missing
// platforms, tracks typed keyword lists and imports keyword files into one or more markets.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "models/KeywordCSV.hpp"
#include "models/StoreApp.hpp"
#include "sources/AppSearching.hpp"
#include "sources/AppPageReading.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class TrackingService {
public:
    struct ImportResult {
        std::int64_t added = 0; // keywords newly tracked, over all markets
        std::int64_t duplicates = 0; // rows not tracked: empty, tracked already, or repeated
        std::vector<std::string> markets; // where something was added, ascending
        friend bool operator==(const ImportResult&, const ImportResult&) = default;
    };

    TrackingService(AppDatabase database, std::shared_ptr<const AppLookup> lookup,
                    std::shared_ptr<const AppPageReading> pages, std::shared_ptr<const NowProvider> now);

    // Looks the app up in the market's country (a country inside a link is not used), stores
    // it, records the market in the app's stored platform and takes the day's metadata
    // snapshot, with the subtitle of the app's page when that page can be read. Throws
    // SourceError::notFound when the reference names no app or the lookup does not return it,
    // writing nothing; other lookup and database errors pass unchanged.
    StoreApp addApp(std::string_view reference, std::string_view marketKey, bool isOwn,
                    std::optional<StorePlatform> platform) const;

    // Fills in the platform of the apps stored without one from the US store; the number of
    // apps found. Throws only CancellationError, when its task is stopped.
    std::int64_t backfillPlatforms() const;

    struct TrackedTerms {
        // Normalised, in the order typed.
        std::vector<std::string> terms;
        // Terms left out for being longer than a keyword may be.
        std::size_t tooLong = 0;
        friend bool operator==(const TrackedTerms&, const TrackedTerms&) = default;
    };

    // Tracks the terms of the text (split at commas and line breaks) and records the market;
    // nothing is written when the text holds no term that may be tracked.
    TrackedTerms trackTerms(AppID appId, std::string_view text, std::string_view marketKey) const;

    // Tracks the first `limit` rows in their target markets: `targetCountry` when given, else
    // the row's store, else `fallbackMarketKey`; a storefront outside the catalog lands in the
    // fallback market. Throws the first database error; earlier markets stay stored.
    ImportResult importKeywords(const std::vector<CSVKeyword>& rows, AppID appId, std::string_view fallbackMarketKey,
                                const std::optional<std::string>& targetCountry, bool includeNotesAndTags,
                                std::int64_t limit) const;

    void setPlatform(StorePlatform platform, AppID appId) const;
    StoreApp createTemporaryApp(StorePlatform platform, std::string_view country) const;

private:
    AppDatabase database_;
    std::shared_ptr<const AppLookup> lookup_;
    std::shared_ptr<const AppPageReading> pages_;
    std::shared_ptr<const NowProvider> now_;
};

}
