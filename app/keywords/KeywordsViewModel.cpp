/*
 * Keeps one app's tracked keywords in one market as a list of rows, with an id index, trends,
 * search forms and a ready sort order that must all describe the same list. A change from the
 * observation takes one of three ways: a prepared whole list replaces the rows at once, new values
 * for known rows are written in place, and the rest goes through a list made in the background.
 * Changes that arrive while such a list is being made are merged and applied after it. The table's
 * search and filters run over the rows on request, and adding or rereading keywords runs as
 * background jobs that report back through the fields.
 */
#include "app/keywords/KeywordsViewModel.hpp"

#include <algorithm>
#include <utility>

#include "models/KeywordFilter.hpp"
#include "models/NormalizedTerm.hpp"
#include "app/format/FailureText.hpp"
#include "store/AllocatorTuning.hpp"

namespace kestravo {

// ---- Filters ----------------------------------------------------------------------------------

bool KeywordsViewModel::Filters::keeps(const TrackedKeywordRow& row) const {
    // A row without a popularity counts as 0: a minimum of 1 drops it, while a maximum of 20 keeps
    // it.
    const std::int64_t popularity = row.popularity.value_or(0);
    if (minPopularity && popularity < *minPopularity) return false;
    if (maxPopularity && popularity > *maxPopularity) return false;
    // An unknown difficulty fails in both directions: it counts as 0 against the minimum and as
    // 100 against the maximum. A maximum of 40 therefore drops such a row, and only a maximum of
    // 100 or more lets it through.
    if (minDifficulty && row.difficulty.value_or(0) < *minDifficulty) return false;
    if (maxDifficulty && row.difficulty.value_or(100) > *maxDifficulty) return false;
    if (rankedOnly && !row.position) return false;
    // Only the largest bound lets unranked rows through: every rank choice but "Any" drops them.
    if (maxPosition &&
        (row.position ? *row.position > *maxPosition : *maxPosition != std::numeric_limits<std::int64_t>::max())) {
        // With a bound of 10, position 10 stays, position 11 goes, and so does a row with no
        // position.
        return false;
    }
    const auto carries = [&row](const std::string& tag) {
        return std::find(row.tags.begin(), row.tags.end(), tag) != row.tags.end();
    };
    // A row needs all of the required tags, but a single hidden tag is enough to drop it. With
    // both sets empty the two tests pass, so untagged rows stay.
    if (!std::all_of(requiredTags.begin(), requiredTags.end(), carries)) return false;
    return std::none_of(hiddenTags.begin(), hiddenTags.end(), carries);
}

KeywordsViewModel::Filters::TagMode KeywordsViewModel::Filters::tagMode(const std::string& tag) const {
    if (requiredTags.contains(tag)) return TagMode::include;
    if (hiddenTags.contains(tag)) return TagMode::hide;
    return TagMode::any;
}

void KeywordsViewModel::Filters::setTagMode(const std::string& tag, TagMode mode) {
    requiredTags.erase(tag);
    hiddenTags.erase(tag);
    if (mode == TagMode::include) requiredTags.insert(tag);
    if (mode == TagMode::hide) hiddenTags.insert(tag);
}

// ---- Fields -----------------------------------------------------------------------------------

KeywordsViewModel::KeywordsViewModel(EngineContainer container, RefreshScheduler& scheduler, BackgroundJobs& jobs,
                                     QObject* parent)
    : QObject(parent), container_(std::move(container)), scheduler_(scheduler), jobs_(jobs) {}

// The index holds positions, not pointers, so it has to be replaced whenever the rows are;
// showRows does both before it signals.
const TrackedKeywordRow* KeywordsViewModel::row(std::int64_t keywordId) const {
    const auto found = indexById_.find(keywordId);
    return found == indexById_.end() ? nullptr : &(*rows_)[found->second];
}

// The shared empty vector lets a reference be returned for an unknown keyword without adding an
// entry to the trends.
const std::vector<TrendPair>& KeywordsViewModel::trend(std::int64_t keywordId) const {
    static const std::vector<TrendPair> none;
    const auto found = trends_.find(keywordId);
    return found == trends_.end() ? none : found->second;
}

// Goes in as a complete change, so that decoding splits the trends from the rows just as it does
// for the observation. It does not mark the model as loaded.
void KeywordsViewModel::setRows(Rows rows) {
    auto decoded = DecodedRowsChange::decoded({true, std::move(rows), {}});
    replaceRows(std::move(decoded.change.rows), std::move(decoded.trends));
}

void KeywordsViewModel::replaceRows(Rows rows, Trends trends, std::optional<DecodedRowsChange::Prepared> prepared) {
    // A whole list stands for every change before it.
    listMaking_.cancel();
    waitingChange_.reset();
    // A delivery equal to what is shown redraws nothing.
    if (rows == *rows_ && trends == trends_) return;
    // The trends change before showRows signals, so that a listener of rowsChanged reads new
    // trends beside new rows. The old ones are kept only to be freed in the background.
    auto previousTrends = std::make_shared<Trends>(std::exchange(trends_, std::move(trends)));
    showRows(std::move(rows), std::move(prepared), std::move(previousTrends));
}

void KeywordsViewModel::showRows(Rows rows, std::optional<DecodedRowsChange::Prepared> prepared,
                                 std::shared_ptr<Trends> previousTrends) {
    // A new vector is put in place instead of assigning into the old one, so whoever holds a
    // rowsSnapshot() keeps the former list whole.
    auto previous = std::exchange(rows_, std::make_shared<Rows>(std::move(rows)));
    auto previousIndex = std::make_shared<std::unordered_map<std::int64_t, std::size_t>>(std::move(indexById_));
    if (prepared) {
        indexById_ = std::move(prepared->indexById);
        // Forms still being worked out belong to the former list and must not land over the
        // prepared ones.
        searchFormsMaking_.cancel();
        searchForms_ = std::make_shared<const std::vector<std::string>>(std::move(prepared->searchForms));
        sortedOrder_ = std::move(prepared->order);
        sorted_ = std::move(prepared->sorted);
    } else {
        indexById_ = DecodedRowsChange::indexById(*rows_);
        // These positions point into the former list; once they are cleared, sortedPositions()
        // gives null and the caller has to sort for itself.
        sorted_.clear();
        prepareSearch();
    }
    Q_EMIT rowsChanged();
    // The views hold the new list now; a long list before it is freed off the GUI thread, and the
    // memory it held goes back to the system.
    jobs_.run([previous = std::move(previous), previousTrends = std::move(previousTrends),
               previousIndex = std::move(previousIndex)]() mutable {
        // The size has to be read before the reset. A list of 1000 rows counts as large, one of
        // 999 does not.
        const bool large = previous->size() >= kLargeList;
        previous.reset();
        previousTrends.reset();
        previousIndex.reset();
        if (large) releaseFreedMemory();
    });
}

// Affects lists prepared from now on; the positions already sorted stay in their old order, and
// sortedPositions() refuses them for the new one.
void KeywordsViewModel::setRowOrder(const KeywordSortOrder& order) { rowOrder_.publish(order); }

const std::vector<std::size_t>* KeywordsViewModel::sortedPositions(const KeywordSortOrder& order) const {
    return !sorted_.empty() && sorted_.size() == rows_->size() && order == sortedOrder_ ? &sorted_ : nullptr;
}

// The old forms go first because filteredIndices() tells by the size alone whether they fit: when
// 500 rows replace 500 others, stale forms would pass that check and match the wrong terms.
void KeywordsViewModel::prepareSearch() {
    searchForms_ = std::make_shared<const std::vector<std::string>>();
    if (rows_->empty()) {
        searchFormsMaking_.cancel();
        return;
    }
    // The job gets copies of the terms, since updateInPlace may write to the rows on the GUI
    // thread while it runs.
    std::vector<std::string> terms;
    terms.reserve(rows_->size());
    for (const auto& row : *rows_) terms.push_back(row.term);
    searchFormsMaking_.start(
        [terms = std::move(terms)] {
            std::vector<std::string> forms;
            forms.reserve(terms.size());
            for (const auto& term : terms) forms.push_back(KeywordFilter::searchForm(term));
            return forms;
        },
        [this](std::vector<std::string> forms) {
            searchForms_ = std::make_shared<const std::vector<std::string>>(std::move(forms));
        },
        // A search works the forms out as it goes.
        [](const std::exception_ptr&) {});
}

void KeywordsViewModel::setLoaded() {
    if (isLoaded_) return;
    isLoaded_ = true;
    Q_EMIT loaded();
}

void KeywordsViewModel::applyChange(TrackedRowsChange change) {
    applyDecodedChange(DecodedRowsChange::decoded(std::move(change)));
}

void KeywordsViewModel::applyDecodedChange(DecodedRowsChange decoded) {
    // This way is open even while a list is being made, because replaceRows cancels that one. The
    // rows are shown before `loaded` goes out, so its listeners find them in place.
    if (decoded.change.complete && decoded.prepared) {
        replaceRows(std::move(decoded.change.rows), std::move(decoded.trends), std::move(decoded.prepared));
        setLoaded();
        return;
    }
    // The job making the list reads the current rows on its own thread, so nothing may be written
    // into them meanwhile. Waiting changes are merged with the earlier one first.
    if (listMaking_.isRunning()) {
        waitingChange_ = waitingChange_ ? DecodedRowsChange::combined(std::move(*waitingChange_), std::move(decoded))
                                        : std::move(decoded);
        return;
    }
    // updateInPlace may refuse only before it has moved anything out of the change, since makeList
    // then needs it whole.
    if (decoded.change.complete || !updateInPlace(decoded)) makeList(std::move(decoded));
}

// Works in two passes: the first checks every row and notes its place, the second writes. A
// refusal therefore leaves the rows untouched. True means the change is dealt with, even when it
// altered nothing.
bool KeywordsViewModel::updateInPlace(DecodedRowsChange& decoded) {
    auto& change = decoded.change;
    // Ids that have no row here are gone already.
    if (std::ranges::any_of(change.removedKeywordIds, [this](std::int64_t id) { return indexById_.contains(id); }))
        return false;
    // Only when every row is here already under its term, so that the rows keep their order.
    std::vector<std::size_t> places;
    for (const auto& changed : change.rows) {
        const auto found = indexById_.find(changed.keywordId);
        if (found == indexById_.end() || (*rows_)[found->second].term != changed.term) return false;
        places.push_back(found->second);
    }
    std::vector<std::int64_t> updated;
    for (std::size_t i = 0; i < places.size(); ++i) {
        TrackedKeywordRow& row = (*rows_)[places[i]];
        // A row that came without a trend gets an empty one here, which equals what trend() gives
        // for a keyword that has none.
        auto& pairs = decoded.trends[row.keywordId];
        // Skipped rows stay out of the signal: if 50 rows arrive and 3 differ, rowsUpdated names 3
        // ids.
        if (row == change.rows[i] && pairs == trend(row.keywordId)) continue;
        row = std::move(change.rows[i]);
        trends_.insert_or_assign(row.keywordId, std::move(pairs));
        updated.push_back(row.keywordId);
    }
    if (updated.empty()) return true;
    // Their values may sort elsewhere now.
    sorted_.clear();
    // The index and the search forms still hold, as no row moved or changed its term.
    Q_EMIT rowsUpdated(updated);
    return true;
}

void KeywordsViewModel::makeList(DecodedRowsChange decoded) {
    // The job moves the rows out of the change, so the callback below takes its own copies of
    // `complete` and the removed ids before the job starts.
    auto change = std::make_shared<TrackedRowsChange>(std::move(decoded.change));
    auto trends = std::make_shared<Trends>(std::move(decoded.trends));
    listMaking_.start(
        [rows = std::shared_ptr<const Rows>(rows_), forms = searchForms_, change, order = rowOrder_.reader()] {
            // A complete change starts from nothing, a partial one from a copy of the current
            // rows; the copy is made in the job, so a long table does not hold up the GUI thread.
            MadeList made{change->complete ? Rows() : *rows, {}};
            std::move(*change).applyTo(made.rows);
            made.prepared = DecodedRowsChange::prepare(made.rows, order(), *rows, *forms);
            return made;
        },
        [this, complete = change->complete, removed = change->removedKeywordIds, trends](MadeList made) {
            // Stays null for a partial change, which patches the trends where they are and leaves
            // no old set to free.
            std::shared_ptr<Trends> previousTrends;
            if (complete) {
                previousTrends = std::make_shared<Trends>(std::exchange(trends_, std::move(*trends)));
            } else {
                // Removals come first, so a keyword that was removed and came back within one
                // change keeps its new trend.
                for (const std::int64_t keywordId : removed) trends_.erase(keywordId);
                for (auto& [keywordId, trend] : *trends) trends_.insert_or_assign(keywordId, std::move(trend));
            }
            showRows(std::move(made.rows), std::move(made.prepared), std::move(previousTrends));
            if (complete) setLoaded();
            // Applied last, because what waited follows the list just shown. It may start the
            // making of another list in turn.
            if (auto waiting = std::exchange(waitingChange_, std::nullopt)) applyDecodedChange(std::move(*waiting));
        },
        [this](const std::exception_ptr& error) { stopObserving(error); });
}

void KeywordsViewModel::setQuery(std::string query) {
    if (query == query_) return;
    query_ = std::move(query);
    Q_EMIT queryChanged();
}

void KeywordsViewModel::setIsAdding(bool adding) {
    if (adding == isAdding_) return;
    isAdding_ = adding;
    Q_EMIT isAddingChanged();
}

void KeywordsViewModel::setErrorMessage(std::optional<std::string> message) {
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    Q_EMIT errorMessageChanged();
}

void KeywordsViewModel::setFilters(Filters filters) {
    if (filters == filters_) return;
    filters_ = std::move(filters);
    Q_EMIT filtersChanged();
}

void KeywordsViewModel::setAllTags(std::vector<std::string> tags) {
    if (tags == allTags_) return;
    allTags_ = std::move(tags);
    Q_EMIT allTagsChanged();
}

// The set itself tells whether anything changed, so marking a keyword twice signals once.
void KeywordsViewModel::setRefreshing(std::int64_t keywordId, bool refreshing) {
    const bool changed = refreshing ? refreshing_.insert(keywordId).second : refreshing_.erase(keywordId) > 0;
    if (changed) Q_EMIT refreshingChanged();
}

// ---- Rows -------------------------------------------------------------------------------------

void KeywordsViewModel::observe(std::optional<AppID> appId, std::string market) {
    // Taken before the stop: switching straight from one app to another is observing on both sides
    // and gives no signal.
    const bool wasObserving = isObserving();
    rowsQuery_.stop();
    // Before the rows empty, so that nobody takes the empty list for the app's.
    isLoaded_ = !appId;
    // Also cancels a list still being made and drops the waiting change, so that nothing of the
    // former app lands in the emptied table.
    setRows({});
    if (appId) {
        rowsQuery_.start(
            [tracking = container_.tracking(), app = *appId, market, rowOrder = rowOrder_.reader()](auto onChange,
                                                                                                    auto onError) {
                return tracking.observeTrackedRowChanges(
                    app, market,
                    [onChange = std::move(onChange), rowOrder](TrackedRowsChange change) {
                        // Decoding, indexing and sorting happen before the change is handed on,
                        // with the row order as it is at that moment.
                        onChange(DecodedRowsChange::decodedAndPrepared(std::move(change), rowOrder()));
                    },
                    std::move(onError));
            },
            [this](DecodedRowsChange change) { applyDecodedChange(std::move(change)); },
            [this](const std::exception_ptr& error) { stopObserving(error); });
    }
    if (wasObserving != isObserving()) Q_EMIT isObservingChanged();
}

// The rows already shown stay. The model still counts as loaded, or work waiting for `loaded`
// would wait forever after a failure.
void KeywordsViewModel::stopObserving(const std::exception_ptr& error) {
    // Nothing retries: the next observe starts anew.
    rowsQuery_.stop();
    waitingChange_.reset();
    setErrorMessage(kLoadFailure + failureSentence(error));
    Q_EMIT isObservingChanged();
    setLoaded();
}

std::vector<std::size_t> KeywordsViewModel::filteredIndices() const {
    // Equal sizes mean that the forms are ready; otherwise the terms themselves are searched.
    std::vector<std::size_t> kept = searchForms_->size() == rows_->size()
                                        ? KeywordFilter::matchingForms(query_, *searchForms_)
                                        : KeywordFilter::matchingIndices(query_, *rows_);
    if (filters_.isDefault()) return kept;
    // Erasing keeps the row order: if the search leaves positions 0, 2 and 4 and the filters drop
    // 2, the result is 0 and 4.
    std::erase_if(kept, [this](std::size_t index) { return !filters_.keeps((*rows_)[index]); });
    return kept;
}

// The one-row counterpart of filteredIndices(): a condition added to one has to be added to the
// other, or the two disagree on what is displayed.
bool KeywordsViewModel::shows(const TrackedKeywordRow& row) const {
    return KeywordFilter::matches(row.term, query_) && filters_.keeps(row);
}

KeywordsViewModel::Rows KeywordsViewModel::filteredRows() const {
    Rows kept;
    for (const std::size_t index : filteredIndices()) kept.push_back((*rows_)[index]);
    return kept;
}

// ---- Actions ----------------------------------------------------------------------------------

std::optional<std::string> KeywordsViewModel::tooLongSentence(std::size_t count) {
    if (count == 0) return std::nullopt;
    return count == 1 ? "1 keyword is longer than " + std::to_string(NormalizedTerm::kMaxCharacters) + " characters."
                      : std::to_string(count) + " keywords are longer than " +
                            std::to_string(NormalizedTerm::kMaxCharacters) + " characters.";
}

void KeywordsViewModel::addKeywords(std::string text, AppID appId, std::string market, std::function<void()> done) {
    setIsAdding(true);
    setErrorMessage(std::nullopt);
    // Ends both outcomes. A success can bring a sentence too, the one about terms that are too
    // long, and it is shown with the same prefix as an error. Adding is switched off before `done`
    // runs, so `done` sees the finished state.
    const auto finish = [this, done](std::optional<std::string> failure) {
        if (failure) setErrorMessage(kAddFailure + *failure);
        setIsAdding(false);
        if (done) done();
    };
    jobs_.run(
        this,
        [service = container_.trackingService(), scheduler = &scheduler_, text = std::move(text), appId,
         market = std::move(market)] {
            const auto tracked = service.trackTerms(appId, text, market);
            // Waits behind a pass already running, then reads what has no read today.
            scheduler->refreshNow(false);
            return tooLongSentence(tracked.tooLong);
        },
        finish,
        [finish](const std::exception_ptr& error) { finish(failureSentence(error)); });
}

void KeywordsViewModel::refreshSelected(Rows rows, std::string market) {
    refreshNext(std::make_shared<const Rows>(std::move(rows)), 0, std::move(market));
}

// Works as a chain: the end of one read starts the next, so each call has one read under way. For
// 3 rows the indexes run 0, 1, 2, and the call with 3 ends it; an empty list ends at once. The
// rows are shared along the chain, not copied at each step.
void KeywordsViewModel::refreshNext(std::shared_ptr<const Rows> rows, std::size_t index, std::string market) {
    if (index >= rows->size()) return;
    const TrackedKeywordRow& row = (*rows)[index];
    setRefreshing(row.keywordId, true);
    // Runs after a failed read as well, so one failure neither stops the rest nor leaves its
    // keyword marked as refreshing. No message is set for it.
    const auto next = [this, rows, index, market, keywordId = row.keywordId] {
        setRefreshing(keywordId, false);
        refreshNext(rows, index + 1, market);
    };
    jobs_.run(
        this,
        [reader = container_.keywordReadService(), keywordId = row.keywordId, term = row.term, market] {
            reader.read(keywordId, term, market, true);
        },
        next, [next](const std::exception_ptr&) { next(); });
}

void KeywordsViewModel::reloadTags() {
    tagsLoad_.start([tags = container_.tags()] { return tags.allTags(); },
                    [this](std::vector<std::string> names) { setAllTags(std::move(names)); },
                    [this](const std::exception_ptr&) { setAllTags({}); });
}

// ---- Clipboard texts --------------------------------------------------------------------------

namespace {

// A missing value becomes an empty field, distinct from a real 0, which is written as "0".
std::string number(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : std::string(); }

// Empty parts still get their separators, which keeps the columns of a details line aligned.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

}

// The fields must stay in the order of the heading in detailsText(). A term "notes" with
// popularity 42, no difficulty and position 7 begins "notes", tab, "42", two tabs, "7"; each line
// has seven tabs between its eight fields, apart from any within the texts.
std::string KeywordsViewModel::detailsLine(const TrackedKeywordRow& row) {
    return joined({row.term, number(row.popularity), number(row.difficulty), number(row.position),
                   number(row.appsCount), number(row.opportunity), joined(row.tags, ", "), row.notes.value_or("")},
                  "\t");
}

// No rows give the heading alone. The last line has no line break after it: 3 rows make 4 lines
// joined by 3 breaks.
std::string KeywordsViewModel::detailsText(const Rows& rows) {
    std::vector<std::string> lines{"Keyword\tPopularity\tDifficulty\tPosition\tApps\tOpportunity\tTags\tNotes"};
    for (const auto& row : rows) lines.push_back(detailsLine(row));
    return joined(lines, "\n");
}

}
