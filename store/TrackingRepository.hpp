#pragma once

// Which keywords each app tracks in each market, their notes, and the rows of the keyword table.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/KeywordCSV.hpp"
#include "models/NormalizedTerm.hpp"
#include "models/TrackedKeyword.hpp"
#include "store/AppDatabase.hpp"
#include "store/TrackedRowsChange.hpp"

namespace kestravo {

class TrackingRepository {
public:
    // A keyword and a market that at least one app tracks.
    struct TrackedPair {
        std::int64_t keywordId = 0;
        std::string term;
        std::string country;
        friend bool operator==(const TrackedPair&, const TrackedPair&) = default;
    };

    // The keyword table's row query, exactly as it runs; arguments (appId, country).
    static const std::string_view kTrackedRowsQuery;

    explicit TrackingRepository(AppDatabase db) : db(std::move(db)) {}

    // Normalises each term, skips empty ones and those longer than a keyword may be, finds or makes
    // its keyword and tracks it unless tracked already. The distinct keyword ids in order of first occurrence.
    std::vector<std::int64_t> track(AppID appId, const std::vector<std::string>& terms, std::string_view country,
                                    Date now) const;
    // The same for terms normalised already.
    std::vector<std::int64_t> track(AppID appId, std::span<const NormalizedTerm> terms, std::string_view country,
                                    Date now) const;
    // Tracks, in one write, the rows' terms that the app does not track in the market yet (each
    // once), records the market for the app and, when asked, gives each new keyword its row's
    // notes and tags. The number of rows tracked.
    std::int64_t importRows(AppID appId, std::string_view country, const std::vector<const CSVKeyword*>& rows,
                            bool includeNotesAndTags, Date now) const;
    void untrack(AppID appId, std::int64_t keywordId, std::string_view country) const;
    // The keywords leave together, in one write: the live table loses them in one change, and a
    // failure leaves every one tracked.
    void untrack(AppID appId, std::span<const std::int64_t> keywordIds, std::string_view country) const;
    // Ordered by term.
    std::vector<TrackedKeyword> trackedKeywords(AppID appId, std::string_view country) const;
    // Stores the notes exactly as given; none clears them.
    void setNotes(AppID appId, std::int64_t keywordId, std::string_view country,
                  const std::optional<std::string>& notes) const;
    // Ordered by term, then market key.
    std::vector<TrackedPair> distinctKeywordCountryPairs() const;
    // Ascending, so temporary apps (negative ids) first.
    std::vector<AppID> trackedAppIds(std::int64_t keywordId, std::string_view country) const;
    // The same apps, but only those without an insight of the keyword in the market on `day`.
    std::vector<AppID> trackedAppIdsWithoutInsight(std::int64_t keywordId, std::string_view country,
                                                   std::string_view day) const;
    std::set<std::string> trackedTermSet(std::string_view country) const;
    std::map<std::string, std::int64_t> keywordCounts(AppID appId) const;
    // Tracks the keywords for the target app and market (with the source's notes and tags when
    // asked) and records the target market for the target app. The number of rows added.
    std::int64_t copy(const std::vector<std::int64_t>& keywordIds, AppID fromApp, std::string_view fromCountry,
                      AppID toApp, std::string_view toCountry, bool includeNotesAndTags, Date now) const;

    // The terms the app tracks in the market, ordered, now and after every committed change of
    // the tracked keywords: a light watch for screens that only mark what is tracked.
    sql::Observer observeTrackedTerms(AppID appId, std::string_view country,
                                      std::function<void(std::vector<std::string>)> onTerms,
                                      std::function<void(std::exception_ptr)> onError) const;

    // The keyword table of the app in the market, ordered by term, from one read.
    std::vector<TrackedKeywordRow> trackedRows(AppID appId, std::string_view country) const;
    // The same rows now and after every committed change of the tables they come from, on a
    // thread of the database (see sql::Database::observe); lent for the call, so a consumer
    // copies only what it keeps.
    sql::Observer observeTrackedRows(AppID appId, std::string_view country,
                                     std::function<void(const std::vector<TrackedKeywordRow>&)> onRows,
                                     std::function<void(std::exception_ptr)> onError) const;
    // The same as changes: first the whole table, then the rows that changed. A change that
    // names its keywords (as every write of the refresh path does) costs a read of their rows
    // alone, so a large table can be followed during a pass; handing over the whole table
    // costs a copy of it each time.
    sql::Observer observeTrackedRowChanges(AppID appId, std::string_view country,
                                           std::function<void(TrackedRowsChange)> onChange,
                                           std::function<void(std::exception_ptr)> onError) const;

    AppDatabase db;
};

}
