/*
 * Holds a list of evaluated keywords with its ticks, search text and popularity floor, and fills
 * it from a stream of steps. Both start methods lead to run(), which stops the earlier stream,
 * empties the rows and follows a new one: progress while gathering, then the stored evaluations
 * together, then one step per remaining term. apply() appends each step's rows and sets its
 * progress. The filters leave the rows alone and act only in visibleRows().
 */
#include "app/pickers/KeywordPickerModel.hpp"

#include <QString>

#include <algorithm>
#include <unordered_set>

#include "models/KeywordNormalizer.hpp"

namespace kestravo {

namespace {

// Normalizes before comparing, so two spellings with the same normal form count once, at the place
// of the first. Terms that normalize to nothing are dropped.
std::vector<std::string> distinctTerms(const std::vector<std::string>& candidates) {
    std::vector<std::string> terms;
    std::unordered_set<std::string> seen;
    for (const auto& candidate : candidates) {
        std::string term = KeywordNormalizer::normalize(candidate);
        if (!term.empty() && seen.insert(term).second) terms.push_back(std::move(term));
    }
    return terms;
}

std::int64_t popularityOrZero(const KeywordEvaluation& row) { return row.popularity.value_or(0); }

}

KeywordPickerModel::KeywordPickerModel(QObject* parent) : QObject(parent) {}

void KeywordPickerModel::setRows(std::vector<KeywordEvaluation> rows) {
    if (rows == rows_) return;
    rows_ = std::move(rows);
    Q_EMIT rowsChanged();
}

void KeywordPickerModel::replaceList(std::vector<KeywordEvaluation> rows) {
    // Cleared before the rows change, so a slot on rowsChanged finds no ticks left from the old
    // list. setRows() by itself keeps the ticks.
    setSelection({});
    setRows(std::move(rows));
}

void KeywordPickerModel::setSelection(std::set<std::string> selection) {
    if (selection == selection_) return;
    selection_ = std::move(selection);
    Q_EMIT selectionChanged();
}

void KeywordPickerModel::setTicked(const std::string& term, bool ticked) {
    // Edits a copy, so that setSelection() can compare it with the old set and stay silent when
    // the term was already in the wanted state.
    auto selection = selection_;
    if (ticked) {
        selection.insert(term);
    } else {
        selection.erase(term);
    }
    setSelection(std::move(selection));
}

void KeywordPickerModel::setSearch(std::string search) {
    if (search == search_) return;
    search_ = std::move(search);
    Q_EMIT searchChanged();
}

void KeywordPickerModel::setMinPopularity(int minPopularity) {
    if (minPopularity == minPopularity_) return;
    minPopularity_ = minPopularity;
    Q_EMIT minPopularityChanged();
}

void KeywordPickerModel::setStatus(std::optional<std::string> status) {
    if (status == status_) return;
    status_ = std::move(status);
    Q_EMIT statusChanged();
}

void KeywordPickerModel::setProgress(std::optional<PickerProgress> progress) {
    if (progress == progress_) return;
    progress_ = progress;
    Q_EMIT progressChanged();
}

std::vector<KeywordEvaluation> KeywordPickerModel::visibleRows() const {
    const QString search = QString::fromStdString(search_);
    std::vector<KeywordEvaluation> visible;
    for (const auto& row : rows_) {
        // A row without a popularity counts as 0: it shows with a floor of 0 and disappears at 1.
        if (popularityOrZero(row) < minPopularity_) continue;
        if (!search.isEmpty() && !QString::fromStdString(row.term).contains(search, Qt::CaseInsensitive)) continue;
        visible.push_back(row);
    }
    return visible;
}

// Adds to the ticks already there and picks only from rows that pass the filters. Equal
// popularities keep the list's order, and a count of 10 with 3 visible rows ticks those 3.
void KeywordPickerModel::selectTop(std::size_t count) {
    auto visible = visibleRows();
    std::ranges::stable_sort(visible, std::greater{}, popularityOrZero);
    auto selection = selection_;
    for (std::size_t i = 0; i < std::min(count, visible.size()); ++i) selection.insert(visible[i].term);
    setSelection(std::move(selection));
}

void KeywordPickerModel::startEvaluation(const std::vector<std::string>& candidates, std::string market,
                                         std::optional<AppID> appId, KeywordLookupService lookup) {
    auto terms = distinctTerms(candidates);
    // With nothing to evaluate, the earlier run is stopped before the rows are emptied, so it
    // cannot append to the cleared list.
    if (terms.empty()) {
        cancel();
        setRows({});
        return;
    }
    // Counted before the terms are moved into the lambda, so progress can open at 0 of the real
    // total.
    const auto total = static_cast<std::int64_t>(terms.size());
    run(
        PickerProgress{0, total}, [terms = std::move(terms)](const GatherProgress&) { return terms; },
        std::move(market), appId, std::move(lookup));
}

void KeywordPickerModel::startGathering(std::function<std::vector<std::string>(const GatherProgress&)> gather,
                                        std::string market, std::optional<AppID> appId, KeywordLookupService lookup) {
    run(PickerProgress{0, 0, true}, std::move(gather), std::move(market), appId, std::move(lookup));
}

void KeywordPickerModel::run(PickerProgress first,
                             std::function<std::vector<std::string>(const GatherProgress&)> gather, std::string market,
                             std::optional<AppID> appId, KeywordLookupService lookup) {
    // Goes first because it also clears the progress, which would wipe out the first value set
    // below.
    cancel();
    setRows({});
    setProgress(first);
    // The work captures its inputs by value and does not touch the model; results reach it only as
    // yielded steps.
    JobStream<Step> stream([gather = std::move(gather), market = std::move(market), appId,
                            lookup = std::move(lookup)](const JobStream<Step>::Yield& yield) {
        const auto terms = distinctTerms(gather([&](std::int64_t done, std::int64_t total) {
            yield(Step{{}, PickerProgress{done, total, true}});
        }));
        // Stored data first, so that everything already known shows before the first search.
        Step stored;
        std::vector<std::string> pending;
        for (const auto& term : terms) {
            auto evaluation = lookup.storedEvaluation(term, market, appId);
            // A stored evaluation without a difficulty is not complete enough to show, so its term
            // goes to the lookups.
            if (evaluation && evaluation->difficulty) {
                stored.rows.push_back(std::move(*evaluation));
            } else {
                pending.push_back(term);
            }
        }
        const auto total = static_cast<std::int64_t>(terms.size());
        // With 10 terms of which 7 are stored, this step says 7 of 10, and the lookups then count
        // 8, 9, 10.
        stored.progress = PickerProgress{total - static_cast<std::int64_t>(pending.size()), total};
        yield(stored);
        PickerProgress progress = stored.progress;
        for (const auto& term : pending) {
            // Checked before each lookup, so a stopped run can end between two terms instead of
            // working through the whole list.
            checkCancellation();
            Step step;
            if (auto evaluation = lookup.evaluate(term, market, appId, false))
                step.rows.push_back(std::move(*evaluation));
            // Counts the term even when the lookup gave no evaluation, so the progress still
            // reaches the total.
            ++progress.done;
            step.progress = progress;
            yield(std::move(step));
        }
    });
    // The last step leaves the progress at its total; the end callback then removes it, which
    // tells a finished run from one still going.
    evaluation_.follow(
        std::move(stream), [this](Step step) { apply(std::move(step)); }, [this] { setProgress(std::nullopt); });
}

void KeywordPickerModel::apply(Step step) {
    // Rows go in before the progress, so a slot on progressChanged finds the rows that the new
    // count includes.
    appendRows(std::move(step.rows));
    setProgress(step.progress);
}

void KeywordPickerModel::appendRows(std::vector<KeywordEvaluation> rows) {
    // Gathering steps and lookups without a result carry no rows, and must not make listeners
    // rebuild the list.
    if (rows.empty()) return;
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    Q_EMIT rowsChanged();
}

// Rows that have already arrived stay in the list; a caller that wants it empty clears it as well.
void KeywordPickerModel::cancel() {
    evaluation_.stop();
    setProgress(std::nullopt);
}

void KeywordPickerModel::loadRows(std::function<std::vector<KeywordEvaluation>()> load) {
    // Replaces the whole list but keeps the ticks. A failed load is ignored, which leaves the
    // earlier rows in place.
    load_.start(
        std::move(load), [this](std::vector<KeywordEvaluation> rows) { setRows(std::move(rows)); }, ignoreFailure);
}

}
