/*
 * Produces the keyword table rows of one app and market, once or as a live stream of changes. One
 * large statement gathers what a row shows; fetchTrackedRows runs it over the whole table, and
 * LiveRows can run it narrowed to changed keywords. While the statement advances, quick columns
 * are decoded at once and slow ones are copied into batches, which are decoded on other threads
 * when full and appended in reading order. LiveRows remembers the day and size of its last
 * complete fetch to choose between the two reads, and observeTrackedRows folds the resulting
 * changes into one kept table.
 */
#include "store/TrackingRepository.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>

#include "models/Integer.hpp"
#include "models/Task.hpp"
#include "models/Text.hpp"
#include "store/CompetitorBlob.hpp"
#include "store/RankChange.hpp"
#include "store/TrackedRowDecoding.hpp"

namespace kestravo {

// Both joins match one row at most, so a tracked keyword gives one row; without rank points, rp is
// null and so are prev1, prev7 and lastFetchedAt. Earlier positions come from the nearest stored
// day: with points on 10, 7 and 2 May, prev1 is from the 7th, and prev7, which looks at 3 May or
// before, from the 2nd. lastFetchedAt belongs to the day of the latest rank point, while
// competitors and appsCount come from the newest read. The final ORDER BY must stay unindented on
// its own line: keywordRowsQuery inserts its condition there.
const std::string_view TrackingRepository::kTrackedRowsQuery = R"sql(SELECT
    k.id AS keywordId,
    k.term AS term,
    t.notes AS notes,
    rp.position AS position,
    (SELECT rp2.position FROM rankPoint rp2
        WHERE rp2.appId = t.appId AND rp2.keywordId = t.keywordId AND rp2.country = t.country
          AND rp2.day = (SELECT MAX(day) FROM rankPoint
                         WHERE appId = t.appId AND keywordId = t.keywordId AND country = t.country
                           AND day < rp.day)
    ) AS prev1,
    (SELECT rp3.position FROM rankPoint rp3
        WHERE rp3.appId = t.appId AND rp3.keywordId = t.keywordId AND rp3.country = t.country
          AND rp3.day = (SELECT MAX(day) FROM rankPoint
                         WHERE appId = t.appId AND keywordId = t.keywordId AND country = t.country
                           AND day <= date(rp.day, '-7 day'))
    ) AS prev7,
    (SELECT sr.fetchedAt FROM searchRead sr
        WHERE sr.keywordId = t.keywordId AND sr.country = t.country AND sr.day = rp.day
    ) AS lastFetchedAt,
    (SELECT ks.popularity FROM keywordScore ks
        WHERE ks.keywordId = t.keywordId AND ks.country = t.country
        ORDER BY ks.day DESC LIMIT 1
    ) AS popularity,
    (SELECT ks.difficulty FROM keywordScore ks
        WHERE ks.keywordId = t.keywordId AND ks.country = t.country
        ORDER BY ks.day DESC LIMIT 1
    ) AS difficulty,
    (SELECT ks.popSource FROM keywordScore ks
        WHERE ks.keywordId = t.keywordId AND ks.country = t.country
        ORDER BY ks.day DESC LIMIT 1
    ) AS popSource,
    (SELECT i.opportunity FROM appKeywordInsight i
        WHERE i.appId = t.appId AND i.keywordId = t.keywordId AND i.country = t.country
        ORDER BY i.day DESC LIMIT 1
    ) AS opportunity,
    (SELECT i.classification FROM appKeywordInsight i
        WHERE i.appId = t.appId AND i.keywordId = t.keywordId AND i.country = t.country
        ORDER BY i.day DESC LIMIT 1
    ) AS classification,
    (SELECT sr.competitors FROM searchRead sr
        WHERE sr.keywordId = t.keywordId AND sr.country = t.country
        ORDER BY sr.day DESC LIMIT 1
    ) AS competitorsJSON,
    (SELECT sr.resultCount FROM searchRead sr
        WHERE sr.keywordId = t.keywordId AND sr.country = t.country
        ORDER BY sr.day DESC LIMIT 1
    ) AS appsCount,
    (SELECT group_concat(tg.name, char(31)) FROM keywordTag kt
        JOIN tag tg ON tg.id = kt.tagId
        WHERE kt.appId = t.appId AND kt.keywordId = t.keywordId AND kt.country = t.country
    ) AS tagNames,
    (SELECT group_concat(rp4.day || '=' || ifnull(rp4.position, ''), ',') FROM rankPoint rp4
        WHERE rp4.appId = t.appId AND rp4.keywordId = t.keywordId AND rp4.country = t.country
          AND rp4.day >= date('now', '-90 day')
    ) AS trendRaw
FROM tracked t
JOIN keyword k ON k.id = t.keywordId
LEFT JOIN rankPoint rp
    ON rp.appId = t.appId AND rp.keywordId = t.keywordId AND rp.country = t.country
   AND rp.day = (SELECT MAX(day) FROM rankPoint
                  WHERE appId = t.appId AND keywordId = t.keywordId AND country = t.country)
WHERE t.appId = ? AND t.country = ?
ORDER BY k.term)sql";

namespace {

using sql::Connection;

// Sorts by the Unicode scalar values of the NFC form of `key`. ASCII is its own NFC form and
// sorts as its bytes, and the statement mostly hands the pieces over in order already.
template <typename T, typename Key> void sortByScalars(std::vector<T>& items, Key key) {
    // UTF-8 bytes sort in the order of their scalar values, so comparing the strings is enough
    // once they are normalised.
    const auto byKey = [&](const T& a, const T& b) { return key(a) < key(b); };
    if (std::all_of(items.begin(), items.end(), [&](const T& item) { return text::isAscii(key(item)); })) {
        if (!std::is_sorted(items.begin(), items.end(), byKey)) std::stable_sort(items.begin(), items.end(), byKey);
        return;
    }
    // Normalises a key once and not in each comparison. "é" written as one scalar or as "e" with a
    // combining accent gives the same key, and the stable sort then keeps the incoming order.
    std::vector<std::pair<std::string, T>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) keyed.emplace_back(text::nfc(key(item)), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
}

constexpr std::size_t kTopAppCount = 5;

template <typename E> std::optional<E> word(const std::optional<std::string_view>& text) {
    return text ? fromString<E>(*text) : std::nullopt;
}

// Column positions of the row query, looked up once per query.
struct Columns {
    int keywordId, term, notes, position, prev1, prev7, lastFetchedAt, popularity, difficulty, popSource, opportunity,
        classification, competitorsJSON, appsCount, tagNames, trendRaw;

    explicit Columns(const sql::Row& row)
        : keywordId(row.index("keywordId")),
          term(row.index("term")),
          notes(row.index("notes")),
          position(row.index("position")),
          prev1(row.index("prev1")),
          prev7(row.index("prev7")),
          lastFetchedAt(row.index("lastFetchedAt")),
          popularity(row.index("popularity")),
          difficulty(row.index("difficulty")),
          popSource(row.index("popSource")),
          opportunity(row.index("opportunity")),
          classification(row.index("classification")),
          competitorsJSON(row.index("competitorsJSON")),
          appsCount(row.index("appsCount")),
          tagNames(row.index("tagNames")),
          trendRaw(row.index("trendRaw")) {}
};

// The columns that take long to decode (a JSON list, a split and sorted text), copied off the
// statement so that another thread can decode them.
struct SlowColumns {
    std::optional<std::string> competitorsJSON, tagNames, trendRaw;

    SlowColumns(const sql::Row& row, const Columns& c)
        : competitorsJSON(row.bytes(c.competitorsJSON)),
          tagNames(row.bytes(c.tagNames)),
          trendRaw(row.bytes(c.trendRaw)) {}

    // A null column leaves the member as it was. Touches no statement, so it can run while the
    // reader is on a later row.
    void decodeInto(TrackedKeywordRow& result) const {
        if (competitorsJSON) result.topApps = leadingCompetitors(*competitorsJSON, kTopAppCount);
        if (tagNames) result.tags = decodeTagNames(*tagNames);
        if (trendRaw) result.trend = decodeTrend(*trendRaw);
    }
};

// Has to run while `row` is the statement's current one, since the two word columns are read as
// views without a copy.
void decodeQuickColumns(const sql::Row& row, const Columns& c, TrackedKeywordRow& result) {
    using I = std::optional<std::int64_t>;
    result.keywordId = row.at<std::int64_t>(c.keywordId);
    result.term = row.at<std::string>(c.term);
    result.notes = row.at<std::optional<std::string>>(c.notes);
    result.position = row.at<I>(c.position);
    // Uses result.position, so the position has to be set before this.
    result.change1d = rankChange(row.at<I>(c.prev1), result.position);
    result.change7d = rankChange(row.at<I>(c.prev7), result.position);
    result.lastUpdate = row.at<std::optional<Date>>(c.lastFetchedAt);
    result.popularity = row.at<I>(c.popularity);
    result.difficulty = row.at<I>(c.difficulty);
    result.popularitySource = word<PopularitySource>(row.bytes(c.popSource));
    result.opportunity = row.at<I>(c.opportunity);
    result.classification = word<OpportunityClassification>(row.bytes(c.classification));
    result.appsCount = row.at<I>(c.appsCount);
}

// Rows whose slow columns wait to be decoded, on a thread of their own once there are enough of
// them: decoding costs a good part of what reading costs, and the next rows are read meanwhile.
class RowBatch {
public:
    // With 300 rows, two batches of 128 go to tasks and the remaining 44 are decoded by the
    // reader.
    static constexpr std::size_t kRows = 128;

    RowBatch() {
        rows_.reserve(kRows);
        slow_.reserve(kRows);
    }

    void add(const sql::Row& row, const Columns& c) {
        // The two vectors grow together: slow_[i] holds the text for rows_[i], which decode relies
        // on.
        decodeQuickColumns(row, c, rows_.emplace_back());
        slow_.emplace_back(row, c);
    }
    bool isFull() const { return rows_.size() == kRows; }
    void decode() {
        try {
            for (std::size_t i = 0; i < rows_.size(); ++i) slow_[i].decodeInto(rows_[i]);
        } catch (...) {
            // Kept and not thrown, because the exception has to travel from the decoding thread to
            // the one that calls appendTo.
            failure_ = std::current_exception();
        }
        slow_.clear();
    }
    // Moves the decoded rows to the end of `rows`; throws what decoding threw.
    void appendTo(std::vector<TrackedKeywordRow>& rows) {
        // Checked before moving, so no half-decoded row of this batch gets into the result.
        if (failure_) std::rethrow_exception(failure_);
        std::move(rows_.begin(), rows_.end(), std::back_inserter(rows));
    }

private:
    std::vector<TrackedKeywordRow> rows_;
    std::vector<SlowColumns> slow_;
    std::exception_ptr failure_;
};

// Appends the rows of the statement, decoded.
void appendRows(Connection& connection, std::string_view statement, const sql::Arguments& arguments,
                std::vector<TrackedKeywordRow>& rows) {
    std::optional<Columns> columns;
    auto batch = std::make_shared<RowBatch>();
    std::vector<std::pair<std::shared_ptr<RowBatch>, Task>> decoding;
    connection.forEachRow(statement, arguments, [&](const sql::Row& row) {
        if (!columns) columns.emplace(row);
        batch->add(row, *columns);
        if (!batch->isFull()) return;
        // The task gets its own share of the batch, and the reader then moves on to a fresh one,
        // so the two threads do not touch the same batch before the join.
        decoding.emplace_back(batch, Task([batch] { batch->decode(); }));
        batch = std::make_shared<RowBatch>();
    });
    for (auto& [decoded, task] : decoding) {
        // The batch has no lock: joining makes the decoding thread's writes visible before they
        // are read. Going through the tasks in the order they were started keeps the statement's
        // order, whichever finishes first.
        task.join();
        decoded->appendTo(rows);
    }
    // A short read (a few changed keywords) is decoded here, without a thread.
    batch->decode();
    // These rows were read last and so go in last; after a multiple of 128 rows the batch is empty
    // and adds none.
    batch->appendTo(rows);
}

std::vector<TrackedKeywordRow> fetchTrackedRows(Connection& connection, AppID appId, const std::string& country) {
    const sql::Arguments arguments{appId.rawValue, country};
    std::vector<TrackedKeywordRow> rows;
    // Thousands of rows would otherwise be moved a dozen times as the vector grows.
    rows.reserve(static_cast<std::size_t>(
        connection.fetchOne<std::int64_t>("SELECT count(*) FROM tracked WHERE appId = ? AND country = ?", arguments)
            .value_or(0)));
    appendRows(connection, TrackingRepository::kTrackedRowsQuery, arguments, rows);
    return rows;
}

// The row statement narrowed to the keywords of a JSON array: one statement whatever their number.
const std::string& keywordRowsQuery() {
    static const std::string query = [] {
        std::string text(TrackingRepository::kTrackedRowsQuery);
        // The condition lands just before the final line break and ORDER BY, so it extends the
        // outer WHERE, and its placeholder comes third, after the app and the country. The ORDER
        // BY of the subqueries is indented and does not match the searched text.
        return text.insert(text.rfind("\nORDER BY"), " AND t.keywordId IN (SELECT value FROM json_each(?))");
    }();
    return query;
}

std::string jsonArray(const sql::KeySet& keys) {
    std::string text = "[";
    // Keys 3 and 8 give "[3,8]"; no keys give "[]", for which json_each yields no rows.
    for (const auto key : keys) text += (text.size() > 1 ? "," : "") + std::to_string(key);
    return text + "]";
}

// The day SQLite takes as today, which the trend's 90-day window counts from.
std::string sqliteToday(Connection& connection) { return *connection.fetchOne<std::string>("SELECT date('now')"); }

// Floor for the switch in fetchChanged. With a table of 30 rows, 80 changed keywords are still a
// narrowed read and 150 lead to a complete one; with 2000 rows even 500 stay narrowed.
constexpr std::size_t kNarrowedReadsAtLeast = 100;

// What a live observation of the rows remembers between fetches, on the observation's thread.
class LiveRows {
public:
    LiveRows(AppID appId, std::string country) : appId_(appId), country_(std::move(country)) {}

    TrackedRowsChange fetchAll(Connection& connection) {
        day_ = sqliteToday(connection);
        TrackedRowsChange change{true, fetchTrackedRows(connection, appId_, country_), {}};
        rowCount_ = change.rows.size();
        return change;
    }

    // Re-reads the rows of the changed keywords alone. A new day moves every row's trend window,
    // and for more keywords than the table has rows one statement over the table is the cheaper
    // read (for a small table either is cheap).
    TrackedRowsChange fetchChanged(Connection& connection, const sql::KeySet& keywordIds) {
        // Before a complete fetch day_ is blank and equals no date, so a first call here turns
        // into a complete fetch. rowCount_ may lag behind after narrowed reads; that affects which
        // read is chosen, not its result.
        if (keywordIds.size() > std::max(rowCount_, kNarrowedReadsAtLeast) || sqliteToday(connection) != day_)
            return fetchAll(connection);
        TrackedRowsChange change;
        appendRows(connection, keywordRowsQuery(), {appId_.rawValue, country_, jsonArray(keywordIds)}, change.rows);
        std::vector<std::int64_t> found;
        found.reserve(change.rows.size());
        for (const auto& row : change.rows) found.push_back(row.keywordId);
        // Rows arrive by term, but set_difference needs both ranges ascending by id.
        std::sort(found.begin(), found.end());
        // Changed keywords with no row are reported as removed: for keywords 3, 5 and 8 with rows
        // for 5 and 3, that is 8. The ids noted by the repositories' writes carry no app or
        // market, so the list can name keywords this table did not hold.
        std::set_difference(keywordIds.begin(), keywordIds.end(), found.begin(), found.end(),
                            std::back_inserter(change.removedKeywordIds));
        return change;
    }

private:
    AppID appId_;
    std::string country_;
    std::string day_; // of the last complete fetch
    std::size_t rowCount_ = 0; // of the last complete fetch
};

} // namespace

std::vector<std::string> decodeTagNames(std::string_view names) {
    std::vector<std::string> tags;
    text::forEachPieceBetween(names, '\x1f', [&](std::string_view tag) { tags.emplace_back(tag); });
    sortByScalars(tags, [](const std::string& tag) -> const std::string& { return tag; });
    return tags;
}

std::vector<TrendPoint> decodeTrend(std::string_view raw) {
    std::vector<TrendPoint> points;
    points.reserve(static_cast<std::size_t>(std::count(raw.begin(), raw.end(), ',')) + 1);
    text::forEachPieceBetween(raw, ',', [&](std::string_view piece) {
        const auto equals = piece.find('=');
        if (equals == std::string_view::npos || piece.find('=', equals + 1) != std::string_view::npos) return;
        // "2024-05-01=7" gives position 7; "2024-05-02=", which the statement writes for a null
        // position, gives a point without one.
        points.push_back({std::string(piece.substr(0, equals)), parseInteger(piece.substr(equals + 1))});
    });
    // The statement's group_concat asks for no order, so the days are put in order here.
    sortByScalars(points, [](const TrendPoint& point) -> const std::string& { return point.day; });
    return points;
}

std::vector<TrackedKeywordRow> TrackingRepository::trackedRows(AppID appId, std::string_view country) const {
    return db.read([&](Connection& connection) { return fetchTrackedRows(connection, appId, std::string(country)); });
}

sql::Observer TrackingRepository::observeTrackedRowChanges(AppID appId, std::string_view country,
                                                           std::function<void(TrackedRowsChange)> onChange,
                                                           std::function<void(std::exception_ptr)> onError) const {
    // Shared by both callbacks, so the day and row count stored by one are seen by the other. It
    // owns a copy of the country, since the view's text may be gone when a later change arrives.
    auto live = std::make_shared<LiveRows>(appId, std::string(country));
    return db.writer().observe<TrackedRowsChange>([live](Connection& connection) { return live->fetchAll(connection); },
                                                  [live](Connection& connection, const sql::KeySet& keywordIds) {
                                                      return live->fetchChanged(connection, keywordIds);
                                                  },
                                                  std::move(onChange), std::move(onError));
}

sql::Observer TrackingRepository::observeTrackedRows(AppID appId, std::string_view country,
                                                     std::function<void(const std::vector<TrackedKeywordRow>&)> onRows,
                                                     std::function<void(std::exception_ptr)> onError) const {
    // Keeps the table between changes. It is a shared pointer because std::function can copy its
    // target, and the copies must work on the same table.
    auto table = std::make_shared<std::vector<TrackedKeywordRow>>();
    return observeTrackedRowChanges(
        appId, country,
        [table, onRows = std::move(onRows)](TrackedRowsChange change) {
            std::move(change).applyTo(*table);
            // Hands out a reference to the kept table: a receiver that wants these rows later has
            // to copy them, as the next change is applied to the same vector.
            onRows(*table);
        },
        std::move(onError));
}

}
