/*
 * Crawls autocomplete hints prefix by prefix, keeping the queue of prefixes in the database so
 * that a later run can carry on from it. A run seeds the queue with the letters, then takes
 * pending prefixes in batches, stores their hints as corpus terms, queues longer prefixes where
 * the hint list was full and marks the prefix done. The budget, a rate limit, a cancellation or an
 * empty batch ends the loop, and a closing value follows.
 */
#include <set>

#include "engine/BestEffort.hpp"
#include "engine/research/CorpusService.hpp"
#include "engine/research/StepFailure.hpp"
#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {
namespace {

// The hints' normalised, non-empty terms as autocomplete corpus terms, in the hints' order.
std::vector<CorpusTerm> hintTerms(const std::vector<SearchHint>& hints, const std::string& country,
                                  const std::string& today) {
    std::vector<CorpusTerm> terms;
    for (const auto& hint : hints) {
        auto term = KeywordNormalizer::normalize(hint.term);
        if (!term.empty()) {
            terms.push_back(
                {country, std::move(term), CorpusTerm::Source::autocomplete, std::nullopt, std::nullopt, today});
        }
    }
    return terms;
}

// At depth 1 the hints are ignored: with the letters a and b, the prefix "a" gives "aa" and "ab".
// Deeper down each hint term plus a space is a child, so the hint "photo editor" becomes the
// prefix "photo editor ".
std::vector<std::string> children(const std::string& prefix, std::int64_t depth, const std::vector<CorpusTerm>& terms) {
    std::vector<std::string> prefixes;
    if (depth == 1) {
        for (const auto& letter : CorpusService::crawlLetters()) prefixes.push_back(prefix + letter);
    } else {
        for (const auto& term : terms) prefixes.push_back(term.term + " ");
    }
    return prefixes;
}

// A failed read gives 0 of 0, so a running value can still be sent.
std::pair<std::int64_t, std::int64_t> progressOf(const CorpusRepository& corpus, const std::string& country) {
    return besteffort::orNone([&] { return corpus.crawlProgress(country); })
        .value_or(std::pair<std::int64_t, std::int64_t>{0, 0});
}

} // namespace

JobStream<CorpusProgress> CorpusService::crawlAutocomplete(std::string country, std::int64_t budget,
                                                           std::int64_t maxDepth) const {
    // The job holds its own copy of the service and the country, so it does not depend on the
    // caller's objects staying alive.
    return JobStream<CorpusProgress>([service = *this, country = std::move(country), budget, maxDepth](
                                         const Yield& yield) { service.crawl(country, budget, maxDepth, yield); });
}

void CorpusService::crawl(const std::string& country, std::int64_t budget, std::int64_t maxDepth,
                          const Yield& yield) const {
    // Taken once, so a run that crosses midnight stamps its terms with a single day.
    const std::string today = DayKey::from(now_->now());
    const CorpusRepository corpus(database_);
    besteffort::succeeded([&] { corpus.enqueue(crawlLetters(), country, 1); });
    std::int64_t lookups = 0;
    std::int64_t termsAdded = 0;
    // Prefixes whose lookup failed in this run: still pending, tried again by the next run.
    std::set<std::string> failed;
    // Looks the prefix up, stores its hints and children and marks it done; how it failed, if
    // it did.
    const auto lookUp = [&](const std::string& prefix, std::int64_t depth) -> std::optional<StepFailure::Kind> {
        std::vector<SearchHint> hints;
        try {
            hints = hints_->hints(prefix, country);
        } catch (const std::exception&) {
            // Returned as a kind, not thrown, because the loop ends on a cancellation or a rate
            // limit but moves on after other failures.
            return StepFailure::current().kind;
        }
        const auto terms = hintTerms(hints, country, today);
        if (besteffort::succeeded([&] { corpus.upsert(terms, today); }))
            termsAdded += static_cast<std::int64_t>(terms.size());
        // A shorter list ends the branch. With maxDepth 2, a prefix at depth 2 gets no children
        // even if its list is full.
        if (hints.size() >= kFullHintList && depth < maxDepth) {
            besteffort::succeeded([&] { corpus.enqueue(children(prefix, depth, terms), country, depth + 1); });
        }
        // Marked last, so a stop before this point leaves the prefix pending. A failed mark counts
        // as a failed lookup; otherwise the next batch could hand out the same prefix again.
        if (!besteffort::succeeded([&] { corpus.markDone(prefix, country); })) return StepFailure::Kind::other;
        return std::nullopt;
    };
    // A cancellation ends the run wherever it strikes; the last value is still owed.
    besteffort::untilStopped([&] {
        bool stopped = budget <= 0;
        while (!stopped && !isCancelled()) {
            auto batch = besteffort::orNone([&] {
                             // Failed prefixes are still pending and would take up places: with 3
                             // failed, 3 more rows are requested, so the erase below can still
                             // leave a full batch.
                             return corpus.pending(country, kCrawlBatch + static_cast<std::int64_t>(failed.size()));
                         }).value_or(std::vector<std::pair<std::string, std::int64_t>>{});
            std::erase_if(batch, [&](const auto& entry) { return failed.contains(entry.first); });
            if (batch.empty()) break;
            for (const auto& [prefix, depth] : batch) {
                if (lookups >= budget || isCancelled()) break;
                const auto outcome = lookUp(prefix, depth);
                // Leaves before the count, so a cancelled lookup uses no budget and does not join
                // the failed ones.
                if (outcome == StepFailure::Kind::cancelled) break;
                if (outcome) failed.insert(prefix);
                // Failed lookups use budget too, which bounds a run in which they all fail.
                ++lookups;
                if (lookups % 5 == 0) {
                    const auto [done, total] = progressOf(corpus, country);
                    yield({done, total, termsAdded, true, "Autocomplete: \u201c" + prefix + "\u201d"});
                }
                if (outcome == StepFailure::Kind::rateLimited) {
                    stopped = true;
                    break;
                }
            }
            stopped = stopped || lookups >= budget;
        }
    });
    // The last value's counts are read even for a cancelled run.
    const CancellationScope uninterrupted{std::stop_token{}};
    const auto progress = besteffort::orNone([&] { return corpus.crawlProgress(country); });
    if (!progress) return yield({0, 0, termsAdded, false, "Autocomplete crawl complete"});
    const auto [done, total] = *progress;
    // The text depends on the counts, not on why the loop ended: 40 done of 120 after 25 lookups
    // reads as paused, whether the budget, a rate limit or a cancellation stopped it.
    yield({done, total, termsAdded, false,
           done < total ? "Paused after " + std::to_string(lookups) + " lookups. Run again to continue."
                        : "Autocomplete crawl complete"});
}

}
