/*
 * Keeps search result pages in the searchRead table and answers questions about them. Reads that
 * return pages join the keyword table, because the search term is stored there and not in
 * searchRead, and decode the rows through SearchReadRecord. Questions about existence, days, pairs
 * or a listed app stay in SQL and skip that decoding. unscoredReads works in portions: the key of
 * its last result serves as the next starting point.
 */
#include "store/SearchReadRepository.hpp"

#include "store/records/RefreshRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {
namespace {

using sql::Connection;

// Needs a statement that selects the searchRead columns and a column named `term`. An exception
// from decoding a row leaves the loop, so the rows read before it are lost as well.
std::vector<RankedSearch> loadReads(Connection& connection, std::string_view sql, const sql::Arguments& arguments) {
    std::vector<RankedSearch> reads;
    connection.forEachRow(sql, arguments, [&](const sql::Row& row) {
        reads.push_back(SearchReadRecord::fromRow(row).toRankedSearch(row.get<std::string>("term")));
    });
    return reads;
}

std::optional<RankedSearch> first(std::vector<RankedSearch> reads) {
    if (reads.empty()) return std::nullopt;
    return std::move(reads.front());
}

} // namespace

void SearchReadRepository::upsert(const RankedSearch& read, std::int64_t keywordId) const {
    const auto record = SearchReadRecord::from(read, keywordId);
    db.write([&](Connection& connection) {
        sql::insert(connection, record, sql::ConflictPolicy::replace);
        connection.noteChangedKeys({keywordId});
    });
}

std::optional<RankedSearch> SearchReadRepository::latest(std::int64_t keywordId, std::string_view country) const {
    return first(db.read([&](Connection& connection) {
        return loadReads(connection,
                         "SELECT r.*, k.term AS term FROM searchRead r\n"
                         "JOIN keyword k ON k.id = r.keywordId\n"
                         "WHERE r.keywordId = ? AND r.country = ?\n"
                         "ORDER BY r.day DESC LIMIT 1",
                         {keywordId, country});
    }));
}

std::optional<RankedSearch> SearchReadRepository::read(std::int64_t keywordId, std::string_view country,
                                                       std::string_view day) const {
    return first(db.read([&](Connection& connection) {
        return loadReads(connection,
                         "SELECT r.*, k.term AS term FROM searchRead r\n"
                         "JOIN keyword k ON k.id = r.keywordId\n"
                         "WHERE r.keywordId = ? AND r.country = ? AND r.day = ?",
                         {keywordId, country, day});
    }));
}

std::vector<RankedSearch> SearchReadRepository::all(std::int64_t keywordId, std::string_view country) const {
    return db.read([&](Connection& connection) {
        return loadReads(connection,
                         "SELECT r.*, k.term AS term FROM searchRead r\n"
                         "JOIN keyword k ON k.id = r.keywordId\n"
                         "WHERE r.keywordId = ? AND r.country = ?\n"
                         "ORDER BY r.day",
                         {keywordId, country});
    });
}

// EXISTS yields one row holding 0 or 1, so an absent read arrives as 0 and not through the
// fallback.
bool SearchReadRepository::hasRead(std::int64_t keywordId, std::string_view country, std::string_view day) const {
    return db.read([&](Connection& connection) {
        return connection
            .fetchOne<bool>(
                "SELECT EXISTS(\n"
                "    SELECT 1 FROM searchRead WHERE keywordId = ? AND country = ? AND day = ?\n"
                ")",
                {keywordId, country, day})
            .value_or(false);
    });
}

std::vector<std::string> SearchReadRepository::days(std::int64_t keywordId, std::string_view country) const {
    return db.read([&](Connection& connection) {
        return connection.fetchColumn<std::string>(
            "SELECT day FROM searchRead WHERE keywordId = ? AND country = ? ORDER BY day", {keywordId, country});
    });
}

// DISTINCT folds the days together: a keyword read on 30 days in one market gives one pair.
std::vector<KeywordCountryPair> SearchReadRepository::allKeywordCountryPairs() const {
    return db.read([](Connection& connection) {
        std::vector<KeywordCountryPair> pairs;
        connection.forEachRow(
            "SELECT DISTINCT keywordId, country FROM searchRead ORDER BY keywordId, country", {},
            [&](const sql::Row& row) {
                pairs.push_back({row.get<std::int64_t>("keywordId"), row.get<std::string>("country")});
            });
        return pairs;
    });
}

// The key comparison goes left to right: after (7, "us", "2024-05-01") come (7, "us",
// "2024-05-02") and (8, "de", "2024-01-01"), but not (7, "de", "2024-06-01"). Resuming by key
// keeps the place when rows are scored between calls, where an offset would skip some. A read
// without a score has a null formulaVersion from the LEFT JOIN; IS NOT counts null as different,
// while <> would drop the row. A default key has keywordId 0, below the ids AUTOINCREMENT hands
// out, and so starts at the beginning.
std::vector<KeyedRead> SearchReadRepository::unscoredReads(std::string_view formulaVersion,
                                                           const SearchReadKey& after, std::size_t limit) const {
    return db.read([&](Connection& connection) {
        std::vector<KeyedRead> reads;
        reads.reserve(limit);
        connection.forEachRow(
            "SELECT r.*, k.term AS term FROM searchRead r\n"
            "JOIN keyword k ON k.id = r.keywordId\n"
            "LEFT JOIN keywordScore s ON s.keywordId = r.keywordId AND s.country = r.country AND s.day = r.day\n"
            "WHERE (r.keywordId, r.country, r.day) > (?1, ?2, ?3) AND s.formulaVersion IS NOT ?4\n"
            "ORDER BY r.keywordId, r.country, r.day LIMIT ?5",
            {after.keywordId, after.country, after.day, formulaVersion, static_cast<std::int64_t>(limit)},
            [&](const sql::Row& row) {
                auto record = SearchReadRecord::fromRow(row);
                // The key is filled before decoding, so a row whose read stays empty can still be
                // named by the caller and used as the next `after`.
                KeyedRead keyed{{record.keywordId, record.country, record.day}, std::nullopt};
                // One read that does not decode must not hold back the others.
                try {
                    keyed.read = record.toRankedSearch(row.get<std::string>("term"));
                } catch (const std::exception&) {
                }
                reads.push_back(std::move(keyed));
            });
        return reads;
    });
}

// The subquery finds the newest day per keyword, so an app listed just on an older day does not
// count. The ids are a BLOB and are cast because they hold JSON as text. json_valid is tested
// first since json_each raises an error on malformed text, which would end the query for the other
// keywords too. The table's unique key leaves one row per keyword, so no id comes twice.
std::vector<std::int64_t> SearchReadRepository::keywordsWhoseLatestReadLists(AppID app,
                                                                             std::string_view country) const {
    return db.read([&](Connection& connection) {
        return connection.fetchColumn<std::int64_t>(
            "SELECT r.keywordId FROM searchRead r\n"
            "WHERE r.country = ?1\n"
            "  AND r.day = (SELECT MAX(day) FROM searchRead WHERE keywordId = r.keywordId AND country = ?1)\n"
            "  AND (NOT json_valid(CAST(r.rankedIds AS TEXT))\n"
            "       OR EXISTS (SELECT 1 FROM json_each(CAST(r.rankedIds AS TEXT)) WHERE value = ?2))\n"
            "ORDER BY r.keywordId",
            {country, app.rawValue});
    });
}

}
