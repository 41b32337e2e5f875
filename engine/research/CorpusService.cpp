/*
 * Imports Apple's weekly top search terms storefront by storefront and reports progress on the
 * way. importAppleTopTerms picks the source: an Apple Ads client if one can be built, else the
 * data feed, else just a closing message. Both imports run a similar loop: yield a running value,
 * fetch the rows, hand them to storeWeek and book the outcome in an ImportTally. The loops sit
 * inside untilStopped, so the tally's closing value is yielded after a cancellation as well.
 */
#include "engine/research/CorpusService.hpp"

#include <unordered_map>

#include "engine/BestEffort.hpp"
#include "engine/research/StepFailure.hpp"
#include "models/CountryCatalog.hpp"
#include "models/DayKey.hpp"
#include "models/Text.hpp"
#include "sources/SearchTermPopularityAPI.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {
namespace {

constexpr const char* kFeedSuffix = " from the Kestravo data service";

std::string storefrontMessage(const std::string& country) { return "Apple top terms: " + text::uppercase(country); }

// How the storefronts of an import went, for its last value.
class ImportTally {
public:
    // Also booked for a storefront that had nothing to store, so a run that finds everything up to
    // date ends with "Added 0" and not with a failure.
    void succeeded() { anySucceeded_ = true; }
    void failed(std::string text) {
        if (!firstFailure_) firstFailure_ = std::move(text);
    }
    // A storefront's week was stored: the terms written, none when the corpus write failed.
    void stored(std::optional<std::int64_t> terms) {
        if (!terms) return failed("the corpus could not be written");
        termsAdded_ += *terms;
        succeeded();
    }
    std::int64_t termsAdded() const { return termsAdded_; }

    // "Added …", unless every storefront tried failed (and the job was not cancelled): then
    // what went wrong, never a count of nothing.
    CorpusProgress last(std::int64_t total, const std::string& suffix) const {
        // One success is enough for the count: if one storefront fails and another writes 200
        // terms, the message is "Added 200 Apple top terms" and the failure is not mentioned. If
        // no storefront was tried there is no failure text, so the count 0 is given.
        if (!anySucceeded_ && firstFailure_ && !isCancelled()) {
            return {total, total, 0, false, "Could not import Apple top terms" + suffix + ": " + *firstFailure_};
        }
        return {total, total, termsAdded_, false, "Added " + std::to_string(termsAdded_) + " Apple top terms" + suffix};
    }

private:
    std::int64_t termsAdded_ = 0;
    bool anySucceeded_ = false;
    std::optional<std::string> firstFailure_;
};

} // namespace

CorpusService::CorpusService(AppDatabase database, std::shared_ptr<const HintsProviding> hints,
                             AppleClientFactory appleClient, std::optional<RemoteTopTermsClient> remote,
                             std::shared_ptr<const NowProvider> now)
    : database_(std::move(database)),
      hints_(std::move(hints)),
      appleClient_(std::move(appleClient)),
      remote_(std::move(remote)),
      now_(std::move(now)) {}

std::vector<std::string> CorpusService::appleAdsStorefronts() {
    std::vector<std::string> codes;
    for (const auto& country : CountryCatalog::all()) {
        if (country.appleAds) codes.push_back(country.code);
    }
    return codes;
}

const std::vector<std::string>& CorpusService::crawlLetters() {
    static const std::vector<std::string> letters = [] {
        std::vector<std::string> list;
        for (char letter = 'a'; letter <= 'z'; ++letter) list.emplace_back(1, letter);
        return list;
    }();
    return letters;
}

std::vector<AppleTopTerm> CorpusService::dedupeByTerm(const std::vector<AppleTopTerm>& rows) {
    std::vector<AppleTopTerm> unique;
    std::unordered_map<std::string, std::size_t> at;
    at.reserve(rows.size());
    for (const auto& row : rows) {
        // The map keeps positions and not pointers, because unique moves its rows when it grows.
        // With the rows a 40, b 70, a 55, the third finds position 0 and replaces the row there,
        // which gives a 55, b 70.
        const auto [found, inserted] = at.try_emplace(row.term, unique.size());
        if (inserted)
            unique.push_back(row);
        else if (unique[found->second].sp1to100 < row.sp1to100)
            unique[found->second] = row;
    }
    return unique;
}

std::shared_ptr<AppleAdsClienting> CorpusService::makeAppleClient() const {
    // Calling an empty std::function would throw, so a service without a factory is treated as
    // having no client.
    return appleClient_ ? appleClient_() : nullptr;
}

bool CorpusService::hasAppleAds() const { return makeAppleClient() != nullptr; }

bool CorpusService::hasAppleData() const { return hasAppleAds() || remote_.has_value(); }

JobStream<CorpusProgress> CorpusService::syncAppleTopTerms(std::vector<std::string> countries) const {
    return JobStream<CorpusProgress>([service = *this, countries = std::move(countries)](const Yield& yield) {
        service.importAppleTopTerms(countries, yield);
    });
}

void CorpusService::importAppleTopTerms(const std::vector<std::string>& countries, const Yield& yield) const {
    // The choice holds for the whole job: if the Apple Ads client's requests fail, the feed is not
    // tried in its place.
    if (const auto client = makeAppleClient()) return importFromAppleAds(client, countries, yield);
    if (remote_) return importFromFeed(countries, yield);
    yield({0, 0, 0, false, "Connect Apple Ads in Settings first."});
}

void CorpusService::importFromAppleAds(const std::shared_ptr<AppleAdsClienting>& client,
                                       const std::vector<std::string>& countries, const Yield& yield) const {
    const SearchTermPopularityAPI api(client, kReportPageSize);
    // Week and day are fixed before the loop, so every storefront gets the same ones even if the
    // run passes midnight or the end of a week.
    const Date week = SearchTermPopularityAPI::weekStart(now_->now(), 1);
    const std::string today = DayKey::from(now_->now());
    const auto total = static_cast<std::int64_t>(countries.size());
    ImportTally tally;
    // A cancellation ends the loop wherever it strikes; the last value is still owed.
    besteffort::untilStopped([&] {
        for (std::int64_t index = 0; index < total && !isCancelled(); ++index) {
            const auto& country = countries[index];
            yield({index, total, tally.termsAdded(), true, storefrontMessage(country)});
            std::vector<AppleTopTerm> rows;
            try {
                rows = api.fetchPage(country, week, std::nullopt);
            } catch (const std::exception&) {
                // Has to come before the tally, or a stop would be booked as this storefront's
                // failure.
                besteffort::rethrowCancellation();
                tally.failed(StepFailure::current().text);
                continue;
            }
            if (rows.empty()) {
                tally.succeeded();
                continue;
            }
            tally.stored(storeWeek(country, week, rows, today));
        }
    });
    yield(tally.last(total, ""));
}

void CorpusService::importFromFeed(const std::vector<std::string>& countries, const Yield& yield) const {
    RemoteManifest manifest;
    try {
        manifest = remote_->fetchManifest();
    } catch (const std::exception&) {
        // A stop is not a failure: the fresh tally holds no failure text, so its last value says
        // "Added 0 Apple top terms" with the feed's suffix.
        if (besteffort::isCancellation(std::current_exception())) return yield(ImportTally().last(0, kFeedSuffix));
        return yield({0, 0, 0, false, "Kestravo data service unavailable. Try again later."});
    }
    const std::string today = DayKey::from(now_->now());
    const AppleTopTermRepository topTerms(database_);
    std::vector<std::string> available;
    for (const auto& country : countries) {
        // Storefronts the manifest lacks are dropped before counting, so they appear neither in
        // the total nor as failures, and the at() lookup in the loop always finds its key.
        if (manifest.countries.contains(country)) available.push_back(country);
    }
    const auto total = static_cast<std::int64_t>(available.size());
    ImportTally tally;
    besteffort::untilStopped([&] {
        for (std::int64_t index = 0; index < total && !isCancelled(); ++index) {
            const auto& country = available[index];
            const auto& week = manifest.countries.at(country).week;
            yield({index, total, tally.termsAdded(), true, storefrontMessage(country)});
            const auto active = besteffort::orNone([&] { return topTerms.activeWeek(country); });
            // The day keys are compared as text, which gives date order because they run from year
            // to day with leading zeros. If the active week cannot be read, the file is fetched
            // anyway.
            if (active && DayKey::from(*active) >= week) {
                tally.succeeded();
                continue;
            }
            // The client checks the week and the storefront before asking, and that the file is
            // the one asked for.
            std::vector<AppleTopTerm> rows;
            try {
                rows = remote_->fetchTopTerms(country, week).appleTopTerms();
            } catch (const std::exception&) {
                besteffort::rethrowCancellation();
                tally.failed(StepFailure::current().text);
                continue;
            }
            const auto weekStart = DayKey::date(week);
            if (!weekStart || rows.empty()) {
                // An empty week must not become the active one: scoring would lose Apple's figures.
                tally.succeeded();
                continue;
            }
            tally.stored(storeWeek(country, *weekStart, rows, today));
        }
    });
    yield(tally.last(total, kFeedSuffix));
}

std::optional<std::int64_t> CorpusService::storeWeek(const std::string& country, Date week,
                                                     const std::vector<AppleTopTerm>& rows,
                                                     const std::string& today) const {
    // The rows are passed on as they came, repeats included; only the corpus and the history below
    // work with one row per term.
    besteffort::succeeded([&] { AppleTopTermRepository(database_).replaceWeek(country, week, rows, now_->now()); });
    const CorpusRepository corpus(database_);
    const auto weekKey = DayKey::from(week);
    std::vector<CorpusTerm> terms;
    std::vector<CorpusRepository::HistoryEntry> history;
    for (const auto& row : dedupeByTerm(rows)) {
        // Both lists grow in step, so three rows for two terms give two entries in each and a
        // returned count of 2. The corpus term carries the day of the import, the history point
        // the key of the report's week.
        terms.push_back({country, row.term, CorpusTerm::Source::apple, row.sp1to100, row.genre.rawValue, today});
        history.push_back({row.term, weekKey, row.sp1to100});
    }
    // History is saved only once the corpus terms are in. Returning none, and not 0, is what makes
    // the tally book a failure.
    if (!besteffort::succeeded([&] { corpus.upsert(terms, today); })) return std::nullopt;
    besteffort::succeeded([&] { corpus.saveHistory(history, country); });
    return static_cast<std::int64_t>(terms.size());
}

}
