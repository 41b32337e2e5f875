#pragma once

// The tracked keywords of one app in one market, kept live from the database: the table's rows,
// its search and filters, the tag names, and the way every screen adds keywords to tracking
// (tracking them, then a refresh pass that reads them). One for the whole run, made by the
// application environment; GUI thread only. Every field notifies only when its value changed.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/LiveQuery.hpp"
#include "app/bridge/PublishedValue.hpp"
#include "app/keywords/DecodedRowsChange.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/RefreshScheduler.hpp"
#include "models/TrackedKeyword.hpp"
#include "store/TrackedRowsChange.hpp"

namespace kestravo {

class KeywordsViewModel : public QObject {
    Q_OBJECT

public:
    using Rows = std::vector<TrackedKeywordRow>;
    using Trends = DecodedRowsChange::Trends;

    // What the filter panel narrows the table to; the default filters nothing out.
    struct Filters {
        enum class TagMode { any, include, hide };

        std::optional<std::int64_t> minPopularity;
        std::optional<std::int64_t> maxPopularity;
        std::optional<std::int64_t> minDifficulty;
        std::optional<std::int64_t> maxDifficulty;
        bool rankedOnly = false;
        std::optional<std::int64_t> maxPosition;
        std::set<std::string> requiredTags;
        std::set<std::string> hiddenTags;

        bool isDefault() const { return *this == Filters{}; }
        bool keeps(const TrackedKeywordRow& row) const;
        TagMode tagMode(const std::string& tag) const;
        // Takes the tag out of both sets, then puts it in the one the mode names.
        void setTagMode(const std::string& tag, TagMode mode);

        friend bool operator==(const Filters&, const Filters&) = default;
    };

    // A list this long that goes hands its memory back to the system (some 10 MB).
    static constexpr std::size_t kLargeList = 1000;
    static inline const std::string kAddFailure = "Could not add keywords: ";
    // Why typed keywords were left out: "2 keywords are longer than 200 characters."; none for 0.
    static std::optional<std::string> tooLongSentence(std::size_t count);
    static inline const std::string kLoadFailure = "Could not load keywords: ";

    // `jobs` runs the adds and reads that nobody cancels; it must be shut down before the
    // scheduler goes.
    KeywordsViewModel(EngineContainer container, RefreshScheduler& scheduler, BackgroundJobs& jobs,
                      QObject* parent = nullptr);

    const EngineContainer& container() const { return container_; }

    // The rows hold no trend points: their trends are trend().
    const Rows& rows() const { return *rows_; }
    // The rows as one shared value. A new list makes a new value (rowsChanged); rows that only take
    // new values change in it, at their places (rowsUpdated), on the GUI thread.
    std::shared_ptr<const Rows> rowsSnapshot() const { return rows_; }
    // The row of the keyword, null when there is none; valid until the next rowsChanged.
    const TrackedKeywordRow* row(std::int64_t keywordId) const;
    // The trend of the keyword's row, empty when there is none; valid until the next rowsChanged
    // or rowsUpdated naming the keyword.
    const std::vector<TrendPair>& trend(std::int64_t keywordId) const;
    // Replaces the rows; an equal list changes nothing.
    void setRows(Rows rows);
    // Where each change of the observation lands, its trends read already. Rows that take new
    // values are updated in place, so a pass's commits cost the rows they change; the whole table
    // makes a new list, and so do rows that come or go. A list that does not come prepared is
    // made off the GUI thread, from the rows as they are, with its index, order and search forms;
    // the rows stay as they are meanwhile, and changes that arrive wait for it.
    void applyDecodedChange(DecodedRowsChange decoded);
    void applyChange(TrackedRowsChange change);
    // The order a table shows the rows in: a whole list that is read is sorted in it where it is
    // read, so that the GUI thread need not.
    void setRowOrder(const KeywordSortOrder& order);
    // The positions in rows() of every row in `order`, when they were sorted ahead for the rows as
    // they are; null otherwise.
    const std::vector<std::size_t>* sortedPositions(const KeywordSortOrder& order) const;
    bool isObserving() const { return rowsQuery_.isActive(); }
    // Whether the observation's first rows have come (or it failed); true with nothing observed.
    // Work the table does not show waits for this (`loaded`).
    bool isLoaded() const { return isLoaded_; }
    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    bool isAdding() const { return isAdding_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);
    const Filters& filters() const { return filters_; }
    void setFilters(Filters filters);
    const std::vector<std::string>& allTags() const { return allTags_; }
    void setAllTags(std::vector<std::string> tags);
    const std::set<std::int64_t>& refreshing() const { return refreshing_; }

    // Replaces the observation: the rows empty at once and fill with the first list of the app in
    // the market; no app, no observation.
    void observe(std::optional<AppID> appId, std::string market);

    // Positions in rows() of the rows to display: the search, then the filters, in row order.
    std::vector<std::size_t> filteredIndices() const;
    // Whether the row is one to display.
    bool shows(const TrackedKeywordRow& row) const;
    Rows filteredRows() const;
    // The terms of a new list are being worked out for the search in the background; until they
    // are, a search works them out as it goes, to the same result.
    bool isPreparingSearch() const { return searchFormsMaking_.isRunning(); }

    // Tracks the terms of the comma- or line-separated text, then runs a refresh pass that reads
    // the new keywords; a failure to track lands in errorMessage and runs no pass. `done` runs on
    // the GUI thread at the end, while the model exists.
    void addKeywords(std::string text, AppID appId, std::string market, std::function<void()> done = {});
    // Reads each keyword afresh, one after another; its id stays in refreshing() while it is read.
    void refreshSelected(Rows rows, std::string market);
    // Reloads the tag names in the background; a failure leaves none.
    void reloadTags();

    // The tab-separated clipboard texts: no field is quoted.
    static std::string detailsLine(const TrackedKeywordRow& row);
    static std::string detailsText(const Rows& rows);

Q_SIGNALS:
    void rowsChanged();
    // The rows of these keywords took new values in place; every other row is as it was.
    void rowsUpdated(const std::vector<std::int64_t>& keywordIds);
    void isObservingChanged();
    void loaded();
    void queryChanged();
    void isAddingChanged();
    void errorMessageChanged();
    void filtersChanged();
    void allTagsChanged();
    void refreshingChanged();

private:
    // A new list made off the GUI thread, with what the GUI thread would build from it.
    struct MadeList {
        Rows rows;
        DecodedRowsChange::Prepared prepared;
    };

    void setLoaded();
    void replaceRows(Rows rows, Trends trends, std::optional<DecodedRowsChange::Prepared> prepared = std::nullopt);
    // Shows the rows, with what was prepared for them, in place of the rows before; the trends
    // before, when given, are freed with them.
    void showRows(Rows rows, std::optional<DecodedRowsChange::Prepared> prepared,
                  std::shared_ptr<Trends> previousTrends = nullptr);
    // Shows the list that the change makes of the rows, once it is made with all it needs.
    void makeList(DecodedRowsChange decoded);
    // Turns the change into the rows' new values in place, when every row it names is here under
    // its term; false otherwise.
    bool updateInPlace(DecodedRowsChange& decoded);
    // After an observation or a list made from it failed.
    void stopObserving(const std::exception_ptr& error);
    void setIsAdding(bool adding);
    void setRefreshing(std::int64_t keywordId, bool refreshing);
    void refreshNext(std::shared_ptr<const Rows> rows, std::size_t index, std::string market);
    void prepareSearch();

    EngineContainer container_;
    RefreshScheduler& scheduler_;
    BackgroundJobs& jobs_;
    std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
    std::unordered_map<std::int64_t, std::size_t> indexById_;
    Trends trends_;
    // The search forms of the rows' terms, by position; empty until they are made. Rows updated in
    // place keep their terms, so only a new list makes them anew.
    std::shared_ptr<const std::vector<std::string>> searchForms_ = std::make_shared<std::vector<std::string>>();
    // The rows sorted ahead, in the order given with them; empty when there are none.
    KeywordSortOrder sortedOrder_;
    std::vector<std::size_t> sorted_;
    std::string query_;
    bool isAdding_ = false;
    std::optional<std::string> errorMessage_;
    Filters filters_;
    std::vector<std::string> allTags_;
    std::set<std::int64_t> refreshing_;
    bool isLoaded_ = true;
    // The order the rows' observation sorts new rows in, on its own thread.
    PublishedValue<KeywordSortOrder> rowOrder_{defaultKeywordSortOrder()};
    // The changes that came while a new list is made, as one.
    std::optional<DecodedRowsChange> waitingChange_;
    // Last, so that they end before the state their values go to.
    LiveQuery<DecodedRowsChange> rowsQuery_{&DecodedRowsChange::combined};
    BackgroundSlot tagsLoad_;
    BackgroundSlot searchFormsMaking_;
    BackgroundSlot listMaking_;
};

}
