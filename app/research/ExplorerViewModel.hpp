#pragma once

// The keyword explorer: one storefront's keyword corpus searched under the user's filters, with
// the stored evaluations of the listed terms, the two jobs that fill the corpus (Apple's top
// terms, the autocomplete crawl), live search hints and the scoring of chosen terms. A new task
// of a kind cancels the one before it, and nothing of a superseded task is ever written.

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/LiveQuery.hpp"
#include "app/bridge/ProgressFollower.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/research/CorpusService.hpp"
#include "models/CorpusTerm.hpp"
#include "models/TermScript.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {

// Corpus terms of a storefront by source.
struct CorpusCounts {
    std::int64_t apple = 0;
    std::int64_t autocomplete = 0;

    std::int64_t total() const { return apple + autocomplete; }
    friend bool operator==(const CorpusCounts&, const CorpusCounts&) = default;
};

struct ScoringProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;

    friend bool operator==(const ScoringProgress&, const ScoringProgress&) = default;
};

class ExplorerViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kSearchLimit = 1000;
    // Stored evaluations are read for this many of the listed terms.
    static constexpr std::size_t kEvaluatedRows = 300;
    // A running job searches again on every this many progress values.
    static constexpr std::int64_t kSearchEveryValues = 20;
    static constexpr std::int64_t kCrawlBudget = 600;
    static constexpr std::int64_t kCrawlDepth = 3;

    // Tracks the keywords (terms joined by ",") for the app in the market, then calls `done`
    // (which may be empty).
    using Tracker = std::function<void(std::string keywords, AppID appId, std::string marketKey,
                                       std::function<void()> done)>;

    ExplorerViewModel(EngineContainer container, CorpusService corpus, BackgroundJobs& jobs, QObject* parent = nullptr);

    // The filters, edited by the view; a change runs no search.
    const std::string& contains() const { return contains_; }
    void setContains(std::string contains);
    const std::optional<std::int64_t>& minPopularity() const { return minPopularity_; }
    void setMinPopularity(std::optional<std::int64_t> popularity);
    const std::optional<std::int64_t>& maxPopularity() const { return maxPopularity_; }
    void setMaxPopularity(std::optional<std::int64_t> popularity);
    const std::optional<CorpusTerm::Source>& source() const { return source_; }
    void setSource(std::optional<CorpusTerm::Source> source);
    const std::optional<std::string>& genre() const { return genre_; }
    void setGenre(std::optional<std::string> genre);
    // Narrows the results here, without a search.
    const std::optional<TermScript>& script() const { return script_; }
    void setScript(std::optional<TermScript> script);

    const std::vector<CorpusTerm>& results() const { return results_; }
    // The results of the chosen script (all of them without one).
    std::vector<CorpusTerm> visibleResults() const;
    const std::unordered_map<std::string, KeywordEvaluation>& evaluations() const { return evaluations_; }
    const CorpusCounts& counts() const { return counts_; }
    std::int64_t totalAllStores() const { return totalAllStores_; }
    bool isSearching() const { return isSearching_; }
    const std::optional<CorpusProgress>& job() const { return job_; }
    const std::optional<ScoringProgress>& scoring() const { return scoring_; }
    // Whether Apple's top terms can be downloaded: through Apple Search Ads or the data feed.
    // Asked off the GUI thread (it reads the keychain) with every search and whenever the Apple
    // Search Ads connection changes (reloadAppleData).
    bool hasAppleAds() const { return hasAppleAds_; }
    bool hasDataFeed() const { return hasDataFeed_; }
    // The terms the selected app tracks in the selected market, kept live.
    const std::set<std::string>& trackedTerms() const { return trackedTerms_; }

    // The app and market whose tracked terms are marked; follow the main window's selection.
    void observeTracked(std::optional<AppID> appId, std::string marketKey);

    void search(std::string country, std::string marketKey, std::optional<AppID> appId);
    // Asks again whether Apple's top terms can be downloaded: for when credentials were stored or
    // removed.
    void reloadAppleData();
    // Adds the store's search hints for the term to the country's corpus, then searches.
    void liveSearch(std::string term, std::string country, std::string marketKey, std::optional<AppID> appId);
    void startTopTermsImport(std::string country, std::string marketKey, std::optional<AppID> appId);
    void startAutocompleteCrawl(std::string country, std::string marketKey, std::optional<AppID> appId);
    void stopJob();
    void scoreTerms(std::vector<std::string> terms, std::string marketKey, std::optional<AppID> appId);
    void cancelScoring();
    // Whoever tracks keywords; without one, nothing is tracked.
    void setTracker(Tracker tracker) { tracker_ = std::move(tracker); }
    // Hands the terms to the tracker; nothing without an app or a term. `done` runs once the
    // tracker is done, or at once when there is nothing to track.
    void track(const std::vector<std::string>& terms, std::optional<AppID> appId, const std::string& marketKey,
               std::function<void()> done = {});
    // The lookup that evaluates terms for the long-tail ideas.
    const KeywordLookupService& lookup() const { return container_.lookup(); }

Q_SIGNALS:
    void filtersChanged();
    // The results or the script changed, and with them the visible results.
    void resultsChanged();
    void evaluationsChanged();
    void countsChanged();
    void searchingChanged();
    void jobChanged();
    void scoringChanged();
    void appleDataChanged();
    void trackedTermsChanged();

private:
    struct Counted {
        CorpusCounts counts;
        std::int64_t totalAllStores = 0;
    };
    // What a search reads before its rows land: the counts too when there are no rows, since then
    // they decide what the screen says.
    struct Found {
        std::vector<CorpusTerm> rows;
        std::optional<Counted> counted;
    };
    static Counted readCounts(const CorpusRepository& repository, const std::string& country);
    // One term of a scoring run, evaluated.
    struct Scored {
        std::int64_t done = 0;
        std::string term;
        std::optional<KeywordEvaluation> evaluation;
    };

    void startJob(JobStream<CorpusProgress> stream, std::string country, std::string marketKey,
                  std::optional<AppID> appId);
    void land(Found found, const std::string& country, std::string marketKey, std::optional<AppID> appId);
    void applyCounts(const Counted& counted, const std::string& country);
    void setAppleData(bool hasAppleAds, bool hasDataFeed);
    void setScoring(std::optional<ScoringProgress> scoring);
    template <typename T, typename Signal> void assign(T& field, T value, Signal changed);

    EngineContainer container_;
    CorpusService corpus_;
    BackgroundJobs& jobs_;
    Tracker tracker_;
    std::string contains_;
    std::optional<std::int64_t> minPopularity_;
    std::optional<std::int64_t> maxPopularity_;
    std::optional<CorpusTerm::Source> source_;
    std::optional<std::string> genre_;
    std::optional<TermScript> script_;
    std::vector<CorpusTerm> results_;
    std::unordered_map<std::string, KeywordEvaluation> evaluations_;
    CorpusCounts counts_;
    // The storefront the counts are of.
    std::optional<std::string> countedCountry_;
    std::int64_t totalAllStores_ = 0;
    bool isSearching_ = false;
    std::optional<CorpusProgress> job_;
    std::optional<ScoringProgress> scoring_;
    bool hasAppleAds_ = false;
    bool hasDataFeed_ = false;
    std::set<std::string> trackedTerms_;
    // Declared last: they go first, with the work they run.
    BackgroundSlot search_;
    BackgroundSlot count_;
    BackgroundSlot evaluate_;
    // The newest question wins: an answer read before a connection changed never lands after
    // one read since.
    BackgroundSlot appleData_;
    ProgressFollower<CorpusProgress> jobFollower_;
    ProgressFollower<Scored> scoringFollower_;
    LiveQuery<std::vector<std::string>> tracked_;
};

}
