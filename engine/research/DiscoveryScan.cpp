// The live discovery scan: candidates evaluated one by one, the neighbours of every hit
// queued first.

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_set>

#include "engine/BestEffort.hpp"
#include "engine/research/CompetitorService.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;

constexpr std::int64_t kNeighbourPhraseLimit = 4;

// The scan's state: what is queued, what counts as found, and the reports it makes.
class Scan {
public:
    Scan(std::int64_t budget, const JobStream<DiscoveryProgress>::Yield& report) : budget_(budget), report_(report) {}

    void queue(std::vector<std::string> terms) {
        for (auto& term : terms) {
            if (queued_.insert(term).second) queue_.push_back(std::move(term));
        }
    }
    // Puts the phrases not queued before at the front, in their order.
    void queueFirst(const std::vector<std::string>& phrases) {
        std::vector<std::string> fresh;
        for (const auto& phrase : phrases) {
            if (queued_.insert(phrase).second) fresh.push_back(phrase);
        }
        queue_.insert(queue_.begin(), fresh.begin(), fresh.end());
    }
    bool hasQueued() const { return !queue_.empty(); }
    std::string takeNext() {
        std::string term = std::move(queue_.front());
        queue_.pop_front();
        return term;
    }

    // The keywords that count as found before the scan: they are never counted again.
    void alreadyKnown(std::int64_t keywordId) { known_.insert(keywordId); }
    void startFound(std::int64_t count) { found_ = count; }
    void hit(std::int64_t keywordId) {
        if (known_.insert(keywordId).second) ++found_;
    }

    void evaluated() { ++checked_; }
    std::int64_t checked() const { return checked_; }

    void reportRunning() {
        const auto expected = static_cast<std::int64_t>(queue_.size()) + checked_;
        report_({checked_, std::min(expected, budget_), found_, true});
    }
    void reportEnd() { report_({checked_, checked_, found_, false}); }

private:
    std::int64_t budget_;
    const JobStream<DiscoveryProgress>::Yield& report_;
    std::deque<std::string> queue_;
    std::unordered_set<std::string> queued_;
    std::unordered_set<std::int64_t> known_;
    std::int64_t found_ = 0;
    std::int64_t checked_ = 0;
};

} // namespace

JobStream<DiscoveryProgress> RankingDiscoveryService::discover(AppID appId, std::string marketKey,
                                                               std::int64_t budget) const {
    return JobStream<DiscoveryProgress>([service = *this, appId, marketKey = std::move(marketKey), budget](
                                            const auto& report) { service.runScan(appId, marketKey, budget, report); });
}

void RankingDiscoveryService::runScan(AppID appId, const std::string& marketKey, std::int64_t requestedBudget,
                                      const JobStream<DiscoveryProgress>::Yield& report) const {
    const std::int64_t budget = std::max<std::int64_t>(requestedBudget, 0);
    Scan scan(budget, report);
    const std::int64_t candidateLimit =
        budget > std::numeric_limits<std::int64_t>::max() / 2 ? std::numeric_limits<std::int64_t>::max() : 2 * budget;
    scan.queue(candidates(appId, marketKey, candidateLimit));

    const auto stored = found(appId, marketKey);
    scan.startFound(static_cast<std::int64_t>(stored.size()));
    // Hits on keywords the app tracks here, or that were found before the scan, are no news.
    for (const auto& row : stored) scan.alreadyKnown(row.keywordId);
    if (const auto tracked = orNone([&] { return TrackingRepository(database_).trackedKeywords(appId, marketKey); })) {
        for (const auto& keyword : *tracked) scan.alreadyKnown(keyword.keywordId);
    }

    scan.reportRunning();
    if (budget < 1) return scan.reportEnd();

    while (scan.hasQueued() && !isCancelled()) {
        const std::string term = scan.takeNext();
        std::optional<KeywordEvaluation> evaluation;
        // An evaluation cut short by the stop was not made: it is not counted as checked.
        if (!besteffort::untilStopped([&] { evaluation = lookup_.evaluate(term, marketKey, appId, false); })) break;
        if (evaluation && evaluation->position) {
            scan.hit(evaluation->keywordId);
            std::vector<std::string> phrases;
            for (const auto& neighbour : evaluation->topApps) {
                if (neighbour.id == appId) continue;
                std::ranges::move(
                    CompetitorService::keywordCandidates(neighbour.name, neighbour.subtitle, neighbour.developerName,
                                                         kNeighbourPhraseLimit, true),
                    std::back_inserter(phrases));
            }
            scan.queueFirst(phrases);
        }
        scan.evaluated();
        scan.reportRunning();
        if (scan.checked() == budget) break;
    }
    scan.reportEnd();
}
}
