#pragma once

// The metadata optimizer: the selected app's tracked keywords in the selected market as candidate
// phrases (most valuable first), a working draft of the title, subtitle and keyword field with its
// analysis, and tags on the tracked keywords by the field that covers them. Nothing is stored: the
// draft, the unticked terms and the brand live for the run and survive a change of app.

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/LiveQuery.hpp"
#include "engine/EngineContainer.hpp"
#include "models/StoreApp.hpp"
#include "models/TrackedKeyword.hpp"
#include "scoring/MetadataOptimizer.hpp"

namespace kestravo {

// What the optimizer keeps of the selection's tracked rows: made where the rows are read, so the
// GUI thread copies no row and holds no trend or competitor list.
struct OptimizerRows {
    // Each row's keyword and term, in the rows' order, for tagging.
    std::vector<std::pair<std::int64_t, std::string>> keywords;
    std::vector<MetadataCandidate> candidates;
};

class OptimizerViewModel : public QObject {
    Q_OBJECT

public:
    // `jobs` runs the tagging, which nothing cancels; `now` dates the tags.
    OptimizerViewModel(EngineContainer container, BackgroundJobs& jobs,
                       std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>(),
                       QObject* parent = nullptr);

    // The app selected in the sidebar (none when none is, or it is not among the sidebar's apps)
    // and the selected market key. The model observes that app's tracked rows in that market, and
    // only those, while it works (see watch), and loads again whenever the app, the market or the
    // number of rows changes.
    void setSelection(std::optional<StoreApp> app, std::string marketKey);
    const std::optional<StoreApp>& selectedApp() const { return selectedApp_; }
    const std::string& marketKey() const { return marketKey_; }
    // How many tracked rows the selection had at their latest read.
    std::size_t rowCount() const { return keywords_.size(); }

    const std::vector<MetadataCandidate>& candidates() const { return candidates_; }
    const std::set<std::string>& excluded() const { return excluded_; }
    const MetadataDraft& draft() const { return draft_; }
    void setDraft(MetadataDraft draft);
    // The app's name and its latest known subtitle; the keyword field is always empty.
    const MetadataDraft& current() const { return current_; }
    const std::string& brand() const { return brand_; }
    void setBrand(std::string brand);
    const std::optional<std::string>& status() const { return status_; }

    // The candidates whose term is not unticked, most valuable first.
    std::vector<MetadataCandidate> includedCandidates() const;
    // Whether generating has anything to work with.
    bool hasIncludedCandidates() const;
    // The analysis of the draft against the included candidates, kept current with both.
    const MetadataAnalysis& analysis() const { return analysis_; }
    // Whether the rows are observed and the analysis follows every change while no screen watches
    // (the default). The application turns that off, so that a screen nobody looks at reads and
    // costs nothing; the candidates and the draft stay as they were.
    void setWorksUnwatched(bool works);
    // A screen starts or stops watching; watching brings the rows and the analysis up to date.
    void watch(bool watching);
    // Whether the selection's rows are being observed.
    bool isObservingRows() const { return rowsQuery_.isActive(); }
    // The three fields on three lines, for the clipboard.
    std::string clipboardText() const;

    // Rebuilds the candidates from the rows at once; with an app, then reads its latest subtitle in
    // the market and sets the current metadata, the brand and (when the draft is empty) the draft.
    // A newer load's values are the ones that remain.
    void load(std::optional<StoreApp> app, const std::vector<TrackedKeywordRow>& rows, std::string marketKey);
    // Replaces the draft with one generated from the included candidates.
    void generate();
    // Only with an app selected: takes the three field tags off the selection's rows, then gives
    // each row whose term the draft covers the tag of the first field that covers it.
    bool canTag() const { return selectedApp_.has_value(); }
    void tagKeywordsByField();
    void resetToCurrent();
    bool isIncluded(const std::string& term) const { return !excluded_.contains(term); }
    void setIncluded(const std::string& term, bool included);

    // The app's name up to the first separator found, trying " - ", " – ", ": ", " | " in turn.
    static std::string brandOf(std::string_view appName);
    // The candidates of the rows, most valuable first; equal values keep the rows' order.
    static std::vector<MetadataCandidate> candidatesOf(const std::vector<TrackedKeywordRow>& rows);
    static OptimizerRows keep(const std::vector<TrackedKeywordRow>& rows);

Q_SIGNALS:
    void selectionChanged();
    void candidatesChanged();
    void excludedChanged();
    void draftChanged();
    void currentChanged();
    void brandChanged();
    void statusChanged();
    void analysisChanged();

private:
    bool isWatched() const { return worksUnwatched_ || watchers_ > 0; }
    // Observes the selection's rows while it is watched, and stops otherwise.
    void followRows();
    void receiveRows(OptimizerRows rows);
    void loadCandidates(std::optional<StoreApp> app, std::vector<MetadataCandidate> candidates, std::string marketKey);
    void applyMetadata(const StoreApp& app, std::optional<std::string> subtitle);
    void setCandidates(std::vector<MetadataCandidate> candidates);
    void setCurrent(MetadataDraft current);
    void setStatus(std::optional<std::string> status);
    void analyse();

    EngineContainer container_;
    BackgroundJobs& jobs_;
    std::shared_ptr<const NowProvider> now_;
    std::optional<StoreApp> selectedApp_;
    std::string marketKey_;
    std::vector<std::pair<std::int64_t, std::string>> keywords_;
    // The app, market and row count of the last load that the rows caused.
    std::optional<std::tuple<AppID, std::string, std::size_t>> loadedFor_;
    std::vector<MetadataCandidate> candidates_;
    std::set<std::string> excluded_;
    MetadataDraft draft_;
    MetadataDraft current_;
    std::string brand_;
    std::optional<std::string> status_;
    MetadataAnalysis analysis_;
    bool worksUnwatched_ = true;
    int watchers_ = 0;
    // A change came while nobody watched the analysis.
    bool analysisStale_ = false;
    BackgroundSlot metadataLoad_;
    LiveQuery<OptimizerRows> rowsQuery_;
};

}
