/*
 * Adds autocomplete hints to the corpus and fills in weekly popularity history for given terms. A
 * backfill normalises the terms, picks one source, Apple Ads or else the remote feed, and goes
 * through the weeks asking for the terms not yet known for each. Both sources end in the same
 * save, which takes the points found and also the list of terms asked for, so that a term without
 * a figure need not be requested on every run. A failed week is skipped; a cancellation ends the
 * backfill with the count written so far.
 */
#include <set>

#include "engine/BestEffort.hpp"
#include "engine/research/CorpusService.hpp"
#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "sources/SearchTermPopularityAPI.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {
namespace {

using KnownWeeks = std::map<std::string, std::set<std::string>>;

// Normalised, non-empty and each once, in their first order.
std::vector<std::string> distinctTerms(const std::vector<std::string>& terms) {
    std::vector<std::string> result;
    std::set<std::string> seen;
    for (const auto& term : terms) {
        auto normalized = KeywordNormalizer::normalize(term);
        // The set takes a copy, so the text can still be moved into the result.
        if (!normalized.empty() && seen.insert(normalized).second) result.push_back(std::move(normalized));
    }
    return result;
}

// The terms that have neither a point in the week nor were asked for it before.
std::vector<std::string> lacking(const std::vector<std::string>& terms, const KnownWeeks& known,
                                 const std::string& weekKey) {
    std::vector<std::string> result;
    for (const auto& term : terms) {
        // A term missing from the map has no known week at all and is therefore lacking.
        const auto found = known.find(term);
        if (found == known.end() || !found->second.contains(weekKey)) result.push_back(term);
    }
    return result;
}

} // namespace

std::vector<std::string> CorpusService::addAutocomplete(const std::string& prefix, const std::string& country) const {
    // Declared outside the guarded block, so a failed save or a stop after the hints arrived still
    // returns the texts.
    std::vector<std::string> texts;
    besteffort::untilStopped([&] {
        const auto hints =
            besteffort::orNone([&] { return hints_->hints(prefix, country); }).value_or(std::vector<SearchHint>{});
        const std::string today = DayKey::from(now_->now());
        std::vector<CorpusTerm> terms;
        for (const auto& hint : hints) {
            auto term = KeywordNormalizer::normalize(hint.term);
            if (term.empty()) continue;
            // Copied here because the term is moved away just below.
            texts.push_back(term);
            terms.push_back(
                {country, std::move(term), CorpusTerm::Source::autocomplete, std::nullopt, std::nullopt, today});
        }
        besteffort::succeeded([&] { CorpusRepository(database_).upsert(terms, today); });
    });
    return texts;
}

// Returns the number of points saved, or 0 when there is neither an Apple Ads client nor a feed.
// The client takes precedence, and the feed is not tried when the client's requests fail.
std::int64_t CorpusService::backfillHistory(const std::vector<std::string>& terms, const std::string& country,
                                            std::int64_t maxWeeks) const {
    if (terms.empty()) return 0;
    const auto wanted = distinctTerms(terms);
    if (const auto client = makeAppleClient()) return backfillFromAppleAds(client, wanted, country, maxWeeks);
    if (remote_) return backfillFromFeed(wanted, country, maxWeeks);
    return 0;
}

std::int64_t CorpusService::backfillFromAppleAds(const std::shared_ptr<AppleAdsClienting>& client,
                                                 const std::vector<std::string>& terms, const std::string& country,
                                                 std::int64_t maxWeeks) const {
    const SearchTermPopularityAPI api(client, kReportPageSize);
    const Date target = SearchTermPopularityAPI::weekStart(now_->now(), 1);
    // If the constant does not parse, first equals target and the loop visits at most that one
    // week.
    const Date first = DayKey::date(kFirstHistoryWeek).value_or(target);
    std::int64_t written = 0;
    besteffort::untilStopped([&] {
        // Read once: the saves below do not make it stale for the loop, since each week is visited
        // a single time.
        const auto known = knownWeeks(terms, country);
        Date week = target;
        // Skipped weeks use up maxWeeks as well: a value of 4 covers the target week and the three
        // before it, even if nothing is lacking in two of them.
        for (std::int64_t visited = 0; week >= first && visited < maxWeeks; ++visited, week -= std::chrono::days(7)) {
            const auto key = DayKey::from(week);
            // The newest week is always loaded again: its figures may have been incomplete.
            const auto asked = week == target ? terms : lacking(terms, known, key);
            if (asked.empty()) continue;
            try {
                written += saveHistoryWeek(api.fetchTerms(country, week, asked), asked, key, country);
            } catch (const std::exception&) {
                // Lets a stop through to the enclosing block. After any other fetch failure the
                // week has not been saved as asked, so a later run can try it again.
                besteffort::rethrowCancellation();
            }
        }
    });
    return written;
}

std::int64_t CorpusService::backfillFromFeed(const std::vector<std::string>& terms, const std::string& country,
                                             std::int64_t maxWeeks) const {
    RemoteManifest manifest;
    try {
        manifest = remote_->fetchManifest();
    } catch (const std::exception&) {
        return 0;
    }
    std::vector<std::string> weeks;
    if (const auto found = manifest.weeks.find(country); found != manifest.weeks.end()) weeks = found->second;
    // A negative maxWeeks would become a huge size_t and keep all weeks; clamped to 0 it keeps
    // none.
    const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(maxWeeks, 0));
    // Drops from the front: with 10 weeks listed and maxWeeks 4 the first 6 go, so the manifest's
    // order decides which weeks stay.
    if (weeks.size() > keep) weeks.erase(weeks.begin(), weeks.end() - static_cast<std::ptrdiff_t>(keep));
    std::int64_t written = 0;
    besteffort::untilStopped([&] {
        const auto known = knownWeeks(terms, country);
        for (const auto& week : weeks) {
            // Unlike the Apple Ads path, the newest week gets no reload here: once known, it is
            // skipped.
            const auto asked = lacking(terms, known, week);
            if (asked.empty()) continue;
            try {
                // The client checks the week and the storefront before asking, and that the
                // file is the one asked for.
                const auto file = remote_->fetchTopTerms(country, week);
                written += saveHistoryWeek(file.appleTopTerms(), asked, week, country);
            } catch (const std::exception&) {
                besteffort::rethrowCancellation();
            }
        }
    });
    return written;
}

KnownWeeks CorpusService::knownWeeks(const std::vector<std::string>& terms, const std::string& country) const {
    // A failed read counts as nothing known, so weeks are fetched again rather than missed.
    return besteffort::orNone([&] { return CorpusRepository(database_).knownHistoryWeeks(terms, country); })
        .value_or(KnownWeeks{});
}

// Keeps the rows whose term matches an asked term exactly and saves them along with the full asked
// list. With 3 terms asked and rows for 2 of them, 2 points are saved and 2 is returned, while the
// third term is still passed on as asked. A failed save returns 0.
std::int64_t CorpusService::saveHistoryWeek(const std::vector<AppleTopTerm>& rows,
                                            const std::vector<std::string>& asked, const std::string& weekKey,
                                            const std::string& country) const {
    const std::set<std::string> askedSet(asked.begin(), asked.end());
    std::vector<CorpusRepository::HistoryEntry> points;
    for (const auto& row : dedupeByTerm(rows)) {
        if (askedSet.contains(row.term)) points.push_back({row.term, weekKey, row.sp1to100});
    }
    const bool saved =
        besteffort::succeeded([&] { CorpusRepository(database_).saveHistoryWeek(points, asked, weekKey, country); });
    return saved ? static_cast<std::int64_t>(points.size()) : 0;
}

}
