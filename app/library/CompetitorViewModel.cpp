/*
 * Runs a competitor analysis as a stream of steps and turns it into rows, progress and messages,
 * which a view reads back after the matching change signal. analyze starts the stream, apply takes
 * in its steps, and both the natural end and stopAnalysis close it through finishAnalysis. The
 * rows are kept unfiltered; the gap filter is applied on reading. Tracking and metadata checks run
 * beside this as background jobs that report through the same status and error messages.
 */
#include "app/library/CompetitorViewModel.hpp"

#include <algorithm>

#include "app/format/FailureText.hpp"

namespace kestravo {

CompetitorViewModel::CompetitorViewModel(EngineContainer container, BackgroundJobs& jobs, QObject* parent)
    : QObject(parent), container_(std::move(container)), jobs_(jobs) {}

// Filters anew on each call and returns copies, so switching the filter off brings back the full
// list without another analysis.
std::vector<CompetitorKeywordRow> CompetitorViewModel::visibleRows() const {
    if (!gapsOnly_) return rows_;
    std::vector<CompetitorKeywordRow> gaps;
    for (const auto& row : rows_) {
        if (row.isGap()) gaps.push_back(row);
    }
    return gaps;
}

void CompetitorViewModel::setGapsOnly(bool gapsOnly) {
    if (gapsOnly == gapsOnly_) return;
    gapsOnly_ = gapsOnly;
    Q_EMIT gapsOnlyChanged();
}

void CompetitorViewModel::setAnalyzing(bool analyzing) {
    if (analyzing == analyzing_) return;
    analyzing_ = analyzing;
    Q_EMIT analyzingChanged();
}

// An equal text is dropped without a signal: two analyses in a row that both end with 12 rows emit
// statusMessageChanged once.
void CompetitorViewModel::setStatusMessage(std::optional<std::string> message) {
    if (message == statusMessage_) return;
    statusMessage_ = std::move(message);
    Q_EMIT statusMessageChanged();
}

void CompetitorViewModel::setErrorMessage(std::optional<std::string> message) {
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    Q_EMIT errorMessageChanged();
}

void CompetitorViewModel::analyze(AppID competitor, AppID ownApp, const std::string& market) {
    setAnalyzing(true);
    setErrorMessage(std::nullopt);
    phraseCount_.reset();
    if (!rows_.empty()) {
        rows_.clear();
        Q_EMIT rowsChanged();
    }
    Q_EMIT progressChanged();
    // The job captures copies of the service and the arguments, not the model; its results reach
    // the model through yield. The count goes out before the first row, so the progress text has
    // its total by then.
    JobStream<AnalysisStep> steps([service = container_.competitors(), competitor, ownApp, market](const auto& yield) {
        const auto phrases = service.analysisPhrases(competitor, market, kCandidateLimit);
        yield(AnalysisStep{static_cast<std::int64_t>(phrases.size()), std::nullopt});
        service.analyzePhrases(phrases, competitor, ownApp, market, [&](CompetitorKeywordRow row) {
            yield(AnalysisStep{std::nullopt, std::move(row)});
        });
    });
    analysis_.follow(
        std::move(steps), [this](AnalysisStep step) { apply(std::move(step)); }, [this] { finishAnalysis(); });
}

void CompetitorViewModel::apply(AnalysisStep step) {
    if (step.phraseCount) phraseCount_ = step.phraseCount;
    if (step.row) {
        rows_.push_back(std::move(*step.row));
        Q_EMIT rowsChanged();
    }
    Q_EMIT progressChanged();
}

std::optional<std::string> CompetitorViewModel::progressText() const {
    if (!analyzing_) return std::nullopt;
    if (!phraseCount_) return "Reading the competitor\u2019s title and subtitle\u2026";
    // The row being worked on is one past those done: 2 rows of 12 give "Checking 3 of 12". After
    // the last row, min keeps 13 down to 12.
    return "Checking " + std::to_string(std::min(static_cast<std::int64_t>(rows_.size()) + 1, *phraseCount_)) + " of " +
           std::to_string(*phraseCount_) + " keywords\u2026";
}

void CompetitorViewModel::stopAnalysis() {
    // Without this check, a stop with nothing running would overwrite the status message with a
    // fresh "Analyzed" line.
    if (!analyzing_) return;
    // Stopping ends the job like its last candidate would: the rows so far are the analysis.
    analysis_.stop();
    finishAnalysis();
}

// The flag and the count are cleared before progressChanged, so a listener that reads progressText
// then gets nothing.
void CompetitorViewModel::finishAnalysis() {
    setAnalyzing(false);
    phraseCount_.reset();
    setStatusMessage("Analyzed " + std::to_string(rows_.size()) + " candidate(s).");
    Q_EMIT progressChanged();
}

void CompetitorViewModel::track(const std::vector<std::string>& terms, AppID app, const std::string& market) {
    if (terms.empty()) return;
    std::string joined;
    // trackTerms takes one comma-separated string: "a" and "b" become "a,b".
    for (const auto& term : terms) joined += (joined.empty() ? "" : ",") + term;
    jobs_.run(
        this,
        [tracking = container_.trackingService(), app, joined, market] { tracking.trackTerms(app, joined, market); },
        [this, count = terms.size()] { setStatusMessage("Tracked " + std::to_string(count) + " keyword(s)."); },
        [this](const std::exception_ptr& error) { setErrorMessage("Could not track: " + failureSentence(error)); });
}

void CompetitorViewModel::checkMetadata(const std::string& market) {
    jobs_.run(
        this, [service = container_.competitors(), market] { return service.refreshMetadata(market, kPageBudget); },
        [this](std::vector<MetadataChange> changes) {
            // An unchanged list raises no signal, and a failed check leaves the previous changes
            // in place.
            if (changes == metadataChanges_) return;
            metadataChanges_ = std::move(changes);
            Q_EMIT metadataChangesChanged();
        },
        [this](const std::exception_ptr& error) {
            setErrorMessage("Could not refresh metadata: " + failureSentence(error));
        });
}

}
