#pragma once

// The competitor screen's model: the candidate keywords of a competitor's title and subtitle,
// analysed row by row against one of the user's apps in a market, narrowed to gaps on demand;
// tracking chosen keywords; and the title and subtitle changes of the stored apps.

#include <QObject>

#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/ProgressFollower.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/research/CompetitorService.hpp"

namespace kestravo {

class CompetitorViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kCandidateLimit = 40;
    static constexpr std::int64_t kPageBudget = 25;

    // Tracking and metadata checks run on `jobs`, which outlives the model; nobody cancels them.
    CompetitorViewModel(EngineContainer container, BackgroundJobs& jobs, QObject* parent = nullptr);

    // The rows of the latest analysis, in the order they arrived.
    const std::vector<CompetitorKeywordRow>& rows() const { return rows_; }
    // The rows, or with gaps only those where the competitor is in the top 10 and the own app
    // not in the top 20.
    std::vector<CompetitorKeywordRow> visibleRows() const;
    bool gapsOnly() const { return gapsOnly_; }
    void setGapsOnly(bool gapsOnly);
    bool isAnalyzing() const { return analyzing_; }
    // While an analysis runs: how many of the competitor's phrases are read, once they are known.
    const std::optional<std::int64_t>& phraseCount() const { return phraseCount_; }
    // While an analysis runs: "Reading the competitor's title and subtitle…", then "Checking 3 of 12
    // keywords…".
    std::optional<std::string> progressText() const;
    const std::vector<MetadataChange>& metadataChanges() const { return metadataChanges_; }
    // "Analyzed 12 candidate(s).", "Tracked 3 keyword(s)."
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    // "Could not track: …", "Could not refresh metadata: …"
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    // Empties the rows and reads the competitor's candidates one by one, each row shown as it
    // comes, with how far it got. Callers start one only while none runs.
    void analyze(AppID competitor, AppID ownApp, const std::string& market);
    // Ends the analysis now (down to the search in flight); the rows found so far stay.
    void stopAnalysis();
    // Tracks the terms for the app in the market; no terms, nothing at all.
    void track(const std::vector<std::string>& terms, AppID app, const std::string& market);
    // Compares the stored apps' titles and subtitles in the market with their snapshots.
    void checkMetadata(const std::string& market);

Q_SIGNALS:
    void rowsChanged();
    void gapsOnlyChanged();
    void analyzingChanged();
    // The phrase count or the rows read so far changed while analysing.
    void progressChanged();
    void metadataChangesChanged();
    void statusMessageChanged();
    void errorMessageChanged();

private:
    // What the analysis reports: first how many phrases it reads, then a row per phrase.
    struct AnalysisStep {
        std::optional<std::int64_t> phraseCount;
        std::optional<CompetitorKeywordRow> row;
    };

    void apply(AnalysisStep step);
    void finishAnalysis();
    void setAnalyzing(bool analyzing);
    void setStatusMessage(std::optional<std::string> message);
    void setErrorMessage(std::optional<std::string> message);

    EngineContainer container_;
    BackgroundJobs& jobs_;
    std::vector<CompetitorKeywordRow> rows_;
    bool gapsOnly_ = false;
    bool analyzing_ = false;
    std::optional<std::int64_t> phraseCount_;
    std::vector<MetadataChange> metadataChanges_;
    std::optional<std::string> statusMessage_;
    std::optional<std::string> errorMessage_;
    ProgressFollower<AnalysisStep> analysis_;
};

}
