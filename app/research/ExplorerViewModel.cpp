/*
 * Keeps the state of a keyword search screen and fills it from background reads. A search freezes
 * the filters into one query, and land then publishes its rows, sees to the counts and starts
 * reading stored evaluations for the top of the list. The corpus jobs loop back into the same
 * search as their progress arrives, so the list grows while they run. A scoring run instead merges
 * its evaluations one by one into the map that the evaluation read of a search replaces whole.
 * Fields are written in the callbacks, not in the background steps, and a signal tells the view to
 * read them again.
 */
#include "app/research/ExplorerViewModel.hpp"

#include <memory>
#include <numeric>

#include "engine/BestEffort.hpp"
#include "models/Task.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {

ExplorerViewModel::ExplorerViewModel(EngineContainer container, CorpusService corpus, BackgroundJobs& jobs,
                                     QObject* parent)
    : QObject(parent), container_(std::move(container)), corpus_(std::move(corpus)), jobs_(jobs) {}

// The field is written before the signal goes out, so a slot that reads it back sees the new
// value, and an equal value emits nothing. T is deduced from both the field and the value, so a
// caller has to pass the field's exact type: job_ needs its value wrapped in std::optional, while
// a bare {} leaves the deduction to the field.
template <typename T, typename Signal> void ExplorerViewModel::assign(T& field, T value, Signal changed) {
    if (field == value) return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void ExplorerViewModel::setContains(std::string contains) {
    assign(contains_, std::move(contains), &ExplorerViewModel::filtersChanged);
}

void ExplorerViewModel::setMinPopularity(std::optional<std::int64_t> popularity) {
    assign(minPopularity_, popularity, &ExplorerViewModel::filtersChanged);
}

void ExplorerViewModel::setMaxPopularity(std::optional<std::int64_t> popularity) {
    assign(maxPopularity_, popularity, &ExplorerViewModel::filtersChanged);
}

void ExplorerViewModel::setSource(std::optional<CorpusTerm::Source> source) {
    assign(source_, source, &ExplorerViewModel::filtersChanged);
}

void ExplorerViewModel::setGenre(std::optional<std::string> genre) {
    assign(genre_, std::move(genre), &ExplorerViewModel::filtersChanged);
}

// Does not go through assign because two signals hang on this one field: the filters changed, and
// so did visibleResults, which reads script_ on every call.
void ExplorerViewModel::setScript(std::optional<TermScript> script) {
    if (script == script_) return;
    script_ = script;
    Q_EMIT filtersChanged();
    Q_EMIT resultsChanged();
}

// Keeps the order of results_ and copies the matching rows. Evaluations are read by position in
// results_, not in this narrowed list, so a visible term from far down may have none.
std::vector<CorpusTerm> ExplorerViewModel::visibleResults() const {
    if (!script_) return results_;
    std::vector<CorpusTerm> visible;
    for (const CorpusTerm& term : results_) {
        if (termScriptOf(term.term) == *script_) visible.push_back(term);
    }
    return visible;
}

// Without an app the query stops and the set is emptied, so no marks of the last app stay behind.
// With one, the old set stays until the new query delivers. Going through a set drops order and
// duplicates, so the same terms in another order emit nothing.
void ExplorerViewModel::observeTracked(std::optional<AppID> appId, std::string marketKey) {
    if (!appId) {
        tracked_.stop();
        assign(trackedTerms_, {}, &ExplorerViewModel::trackedTermsChanged);
        return;
    }
    tracked_.start(
        [tracking = container_.tracking(), appId, marketKey](auto onTerms, auto onError) {
            return tracking.observeTrackedTerms(*appId, marketKey, std::move(onTerms), std::move(onError));
        },
        [this](std::vector<std::string> terms) {
            assign(trackedTerms_, std::set<std::string>(terms.begin(), terms.end()),
                   &ExplorerViewModel::trackedTermsChanged);
        },
        ignoreFailure);
}

void ExplorerViewModel::search(std::string country, std::string marketKey, std::optional<AppID> appId) {
    // Both reads belong to the rows of the previous search. An empty result brings its own counts
    // and starts no new count, so without this cancel an older count could still land on top of
    // them.
    count_.cancel();
    evaluate_.cancel();
    assign(isSearching_, true, &ExplorerViewModel::searchingChanged);
    // The filters are read once, here: later edits do not change this search.
    const CorpusRepository::Query query{country, contains_, minPopularity_, maxPopularity_,
                                        source_, genre_,    kSearchLimit};
    reloadAppleData();
    search_.start(
        [repository = CorpusRepository(container_.database()), query] {
            // A failed read is treated like an empty list. In both cases the counts are read in
            // this same step, so land can publish them together with the missing rows.
            Found found;
            found.rows =
                besteffort::orNone([&] { return repository.search(query); }).value_or(std::vector<CorpusTerm>{});
            if (found.rows.empty()) found.counted = readCounts(repository, query.country);
            // A search that was cancelled during the reads stops here instead of handing over its
            // rows.
            checkCancellation();
            return found;
        },
        [this, country, marketKey = std::move(marketKey), appId](Found found) {
            land(std::move(found), country, marketKey, appId);
        },
        ignoreFailure);
}

// Both answers travel as one pair, so they land together and setAppleData can compare and announce
// them in one go.
void ExplorerViewModel::reloadAppleData() {
    appleData_.start([corpus = corpus_] { return std::pair(corpus.hasAppleAds(), corpus.hasDataFeed()); },
                     [this](std::pair<bool, bool> can) { setAppleData(can.first, can.second); }, ignoreFailure);
}

// Both fields are set before the one signal, so a slot does not see a new value beside an old one.
void ExplorerViewModel::setAppleData(bool hasAppleAds, bool hasDataFeed) {
    if (hasAppleAds == hasAppleAds_ && hasDataFeed == hasDataFeed_) return;
    hasAppleAds_ = hasAppleAds;
    hasDataFeed_ = hasDataFeed;
    Q_EMIT appleDataChanged();
}

// Uses no members, so it can run inside a background step. Its two reads fall back separately: a
// failed count gives 0 and 0, a failed read of all storefronts gives a total of 0, and neither
// spoils the other.
ExplorerViewModel::Counted ExplorerViewModel::readCounts(const CorpusRepository& repository,
                                                         const std::string& country) {
    Counted counted;
    const auto [apple, autocomplete] =
        besteffort::orNone([&] { return repository.count(country); }).value_or(std::pair<std::int64_t, std::int64_t>{});
    counted.counts = {apple, autocomplete};
    const auto all =
        besteffort::orNone([&] { return repository.counts(); }).value_or(std::map<std::string, std::int64_t>{});
    // Storefronts with 500 and 300 terms give 800. The start value is a 64-bit zero because
    // std::accumulate sums in the type of its start value, and a plain 0 would add up in int.
    counted.totalAllStores = std::accumulate(all.begin(), all.end(), std::int64_t{0},
                                             [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
    return counted;
}

// The first signal goes out even for equal counts, and at that moment the total is still the old
// one. If the total differs, assign sends the signal again, so a listener has to read both on each
// signal.
void ExplorerViewModel::applyCounts(const Counted& counted, const std::string& country) {
    countedCountry_ = country;
    counts_ = counted.counts;
    Q_EMIT countsChanged();
    assign(totalAllStores_, counted.totalAllStores, &ExplorerViewModel::countsChanged);
}

void ExplorerViewModel::land(Found found, const std::string& country, std::string marketKey,
                             std::optional<AppID> appId) {
    // Rows are shown at once; counting a storefront of half a million terms takes longer, so the
    // counts follow.
    assign(results_, std::move(found.rows), &ExplorerViewModel::resultsChanged);
    if (found.counted) {
        applyCounts(*found.counted, country);
    } else {
        count_.start(
            [repository = CorpusRepository(container_.database()), country] { return readCounts(repository, country); },
            [this, country](Counted counted) { applyCounts(counted, country); }, ignoreFailure);
    }
    // Cleared after the rows, and for an empty list the counts, are in place, so a view that
    // reacts to the end of the search can read them.
    assign(isSearching_, false, &ExplorerViewModel::searchingChanged);

    std::vector<std::string> terms;
    // Of 1000 rows the first 300 are looked up, of 40 rows all 40.
    for (std::size_t index = 0; index < results_.size() && index < kEvaluatedRows; ++index) {
        terms.push_back(results_[index].term);
    }
    // The evaluations replace the old ones whole, once every listed term has been asked for.
    evaluate_.start(
        [lookup = container_.lookup(), terms = std::move(terms), marketKey = std::move(marketKey), appId] {
            std::unordered_map<std::string, KeywordEvaluation> evaluations;
            // A term without a stored evaluation is left out of the map. The check before each
            // lookup lets a newer search end a long list early.
            for (const auto& term : terms) {
                checkCancellation();
                if (auto evaluation = lookup.storedEvaluation(term, marketKey, appId)) {
                    evaluations.insert_or_assign(term, std::move(*evaluation));
                }
            }
            return evaluations;
        },
        [this](std::unordered_map<std::string, KeywordEvaluation> evaluations) {
            assign(evaluations_, std::move(evaluations), &ExplorerViewModel::evaluationsChanged);
        },
        ignoreFailure);
}

// The search sits in the completion callback, so it runs after the hints were added and can find
// them. It reads the filters at that point, not when the live search was asked for.
void ExplorerViewModel::liveSearch(std::string term, std::string country, std::string marketKey,
                                   std::optional<AppID> appId) {
    // The hints' lookup never fails: without hints nothing is added, and the search runs anyway.
    jobs_.run(
        this, [corpus = corpus_, term = std::move(term), country] { corpus.addAutocomplete(term, country); },
        [this, country, marketKey = std::move(marketKey), appId] { search(country, marketKey, appId); }, ignoreFailure);
}

// The import covers the storefronts of the service's own list. The country given here only decides
// which storefront is searched as progress comes in.
void ExplorerViewModel::startTopTermsImport(std::string country, std::string marketKey, std::optional<AppID> appId) {
    startJob(corpus_.syncAppleTopTerms(CorpusService::appleAdsStorefronts()), std::move(country), std::move(marketKey),
             appId);
}

void ExplorerViewModel::startAutocompleteCrawl(std::string country, std::string marketKey, std::optional<AppID> appId) {
    // Made in its own statement because the next call moves the country away. Arguments are
    // evaluated in no fixed order, so within one call the crawl could be given an emptied string.
    auto stream = corpus_.crawlAutocomplete(country, kCrawlBudget, kCrawlDepth);
    startJob(std::move(stream), std::move(country), std::move(marketKey), appId);
}

void ExplorerViewModel::startJob(JobStream<CorpusProgress> stream, std::string country, std::string marketKey,
                                 std::optional<AppID> appId) {
    // Following the new stream drops the old one, which cancels its job.
    auto count = std::make_shared<std::int64_t>(0);
    jobFollower_.follow(
        std::move(stream),
        [this, count, country = std::move(country), marketKey = std::move(marketKey), appId](CorpusProgress value) {
            // Read before the next line moves the value away. Values 20, 40 and 60 each start a
            // search, and the last value does so wherever it falls.
            const bool last = !value.isRunning;
            assign(job_, std::optional(std::move(value)), &ExplorerViewModel::jobChanged);
            // The list fills in while the job runs, and once more when it ends.
            if (last || ++*count % kSearchEveryValues == 0) search(country, marketKey, appId);
        },
        [] {});
}

// When a job is cut short its last progress stays in job_, marked as ended, so its figures remain
// readable. A job that had already ended is left as it is and emits nothing.
void ExplorerViewModel::stopJob() {
    jobFollower_.stop();
    if (!job_ || !job_->isRunning) return;
    // A stopped job sends no last value, so no closing search runs.
    job_->isRunning = false;
    Q_EMIT jobChanged();
}

void ExplorerViewModel::setScoring(std::optional<ScoringProgress> scoring) {
    assign(scoring_, scoring, &ExplorerViewModel::scoringChanged);
}

void ExplorerViewModel::scoreTerms(std::vector<std::string> terms, std::string marketKey, std::optional<AppID> appId) {
    setScoring(ScoringProgress{0, std::int64_t(terms.size())});
    // Each call evaluates the next term; the run stops between terms when it is cancelled.
    auto next = [lookup = container_.lookup(), terms = std::move(terms), marketKey = std::move(marketKey), appId,
                 index = std::size_t{0}]() mutable -> std::optional<Scored> {
        // An empty answer ends the run, and the end callback then clears the progress. An empty
        // list goes from 0 of 0 straight to that end.
        if (index >= terms.size()) return std::nullopt;
        checkCancellation();
        // The index moves on before it is reported, so done counts from one: of 3 terms the first
        // reports 1 and the last 3.
        const std::string& term = terms[index++];
        return Scored{std::int64_t(index), term, lookup.evaluate(term, marketKey, appId, false)};
    };
    scoringFollower_.follow(
        std::move(next),
        [this](Scored scored) {
            // Merged term by term, so a cancelled run keeps what it had scored. A term that got no
            // evaluation still moves the progress on.
            if (scored.evaluation) {
                evaluations_.insert_or_assign(scored.term, std::move(*scored.evaluation));
                Q_EMIT evaluationsChanged();
            }
            // The total is taken from the progress on show, and once that has been cleared a late
            // value does not bring it back.
            if (scoring_) setScoring(ScoringProgress{scored.done, scoring_->total});
        },
        [this] { setScoring(std::nullopt); }, [this](const std::exception_ptr&) { setScoring(std::nullopt); });
}

void ExplorerViewModel::cancelScoring() {
    scoringFollower_.stop();
    setScoring(std::nullopt);
}

// With nothing to track, `done` runs before this method returns and an empty one is skipped.
// Otherwise it is passed on as it is, and calling it is up to the tracker.
void ExplorerViewModel::track(const std::vector<std::string>& terms, std::optional<AppID> appId,
                              const std::string& marketKey, std::function<void()> done) {
    if (!appId || terms.empty() || !tracker_) {
        if (done) done();
        return;
    }
    std::string joined;
    // The comma goes in only when something is already joined, so "chess" and "go" give "chess,go"
    // with none at either end.
    for (const auto& term : terms) joined += (joined.empty() ? "" : ",") + term;
    tracker_(std::move(joined), *appId, marketKey, std::move(done));
}

}
