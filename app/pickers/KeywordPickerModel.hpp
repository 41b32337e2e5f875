#pragma once

// The keyword picker's state: candidate keywords with their scores, the terms the user ticked,
// the search and popularity threshold that narrow what is shown, and the progress of an
// evaluation. A model is filled either by evaluating candidate terms itself (stored data first,
// then one search after another) or by its owner, who hands it ready evaluations.

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/ProgressFollower.hpp"
#include "engine/KeywordLookupService.hpp"
#include "models/AppID.hpp"

namespace kestravo {

struct PickerProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    // Still gathering the candidates (done and total count the gatherer's own steps).
    bool gathering = false;
    friend bool operator==(const PickerProgress&, const PickerProgress&) = default;
};

class KeywordPickerModel : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultMinPopularity = 6;

    explicit KeywordPickerModel(QObject* parent = nullptr);

    const std::vector<KeywordEvaluation>& rows() const { return rows_; }
    // New rows of the same list: the ticks stay.
    void setRows(std::vector<KeywordEvaluation> rows);
    // The rows of another list (another app, storefront or source): the ticks made in the old
    // one go with it.
    void replaceList(std::vector<KeywordEvaluation> rows);
    // The ticked terms, hidden ones included; they need not be among the rows.
    const std::set<std::string>& selection() const { return selection_; }
    void setSelection(std::set<std::string> selection);
    void setTicked(const std::string& term, bool ticked);
    const std::string& search() const { return search_; }
    void setSearch(std::string search);
    int minPopularity() const { return minPopularity_; }
    void setMinPopularity(int minPopularity);
    // Present while an evaluation runs.
    const std::optional<PickerProgress>& progress() const { return progress_; }
    // A note the owner shows under the subtitle; the model never writes it.
    const std::optional<std::string>& status() const { return status_; }
    void setStatus(std::optional<std::string> status);

    // The rows whose popularity (none counts as 0) reaches the threshold and whose term contains
    // the search, as typed, in any letter case; in their own order.
    std::vector<KeywordEvaluation> visibleRows() const;

    // Evaluates the distinct normalised candidates in the market (with the app's position when
    // one is given): the stored evaluations that have a difficulty at once, then the others one
    // search at a time. Cancels the evaluation before it; returns at once.
    void startEvaluation(const std::vector<std::string>& candidates, std::string market, std::optional<AppID> appId,
                         KeywordLookupService lookup);
    // Tells the gatherer's progress with (done, total).
    using GatherProgress = std::function<void(std::int64_t done, std::int64_t total)>;
    // Gathers the candidates in the background first, with its progress, then evaluates them as
    // startEvaluation does.
    void startGathering(std::function<std::vector<std::string>(const GatherProgress&)> gather, std::string market,
                        std::optional<AppID> appId, KeywordLookupService lookup);
    // Stops the evaluation (down to the search in flight); the rows found so far stay.
    void cancel();
    // Ticks the `count` most popular visible rows (none counts as 0), keeping earlier ticks.
    void selectTop(std::size_t count);

    // For owners that fill the rows from stored data: runs `load` in the background and makes its
    // result the rows; a later load replaces an earlier one that has not arrived yet.
    void loadRows(std::function<std::vector<KeywordEvaluation>()> load);

Q_SIGNALS:
    void rowsChanged();
    void selectionChanged();
    void searchChanged();
    void minPopularityChanged();
    void progressChanged();
    void statusChanged();

private:
    // What the job reports, in order: the gatherer's progress, the stored evaluations, then each
    // network evaluation (a row or none), each with the progress after it.
    struct Step {
        std::vector<KeywordEvaluation> rows;
        PickerProgress progress;
    };

    void run(PickerProgress first, std::function<std::vector<std::string>(const GatherProgress&)> gather,
             std::string market, std::optional<AppID> appId, KeywordLookupService lookup);
    void apply(Step step);
    void setProgress(std::optional<PickerProgress> progress);
    void appendRows(std::vector<KeywordEvaluation> rows);

    std::vector<KeywordEvaluation> rows_;
    std::set<std::string> selection_;
    std::string search_;
    int minPopularity_ = kDefaultMinPopularity;
    std::optional<PickerProgress> progress_;
    std::optional<std::string> status_;

    BackgroundSlot load_;
    ProgressFollower<Step> evaluation_;
};

}
