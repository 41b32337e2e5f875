/*
 * Stores weekly term popularity in one table and each country's active week in another, and
 * answers questions about the active week. Writing a week also switches the country to it, so
 * readers move to the new rows together with the switch. The popularity reads first resolve the
 * active week to its text key and give an empty result when there is none. That key has to be the
 * same text the rows were saved under, since the queries match weekStart by equality.
 */
#include "store/AppleTopTermRepository.hpp"

#include <set>

#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "store/records/AppRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {
namespace {

using sql::Connection;

// MAX folds a term that has several rows in the week into its highest figure: rows of 40 and 65
// give 65. Shared by the single and the bulk lookup so that both give the same answer.
constexpr const char* kMaxInWeek =
    "SELECT MAX(sp1to100) FROM appleTopTerm\nWHERE country = ? AND weekStart = ? AND term = ?";

} // namespace

void AppleTopTermRepository::replaceWeek(std::string_view country, Date week, const std::vector<AppleTopTerm>& rows,
                                         Date now) const {
    const auto weekKey = DayKey::from(week);
    db.write([&](Connection& connection) {
        // Deleting first removes terms that are absent from the new list; replacing on conflict
        // alone would leave them behind. With empty `rows` the week still becomes active, but
        // holds nothing.
        connection.execute("DELETE FROM appleTopTerm WHERE country = ? AND weekStart = ?", {country, weekKey});
        for (const auto& row : rows)
            sql::insert(connection, AppleTopTermRecord::from(row), sql::ConflictPolicy::replace);
        // Runs in the same write as the rows, so the active week cannot point at a half-stored
        // list.
        sql::insert(connection, AppleSyncStateRecord{std::string(country), weekKey, now}, sql::ConflictPolicy::replace);
    });
}

// Goes through Date and back instead of using the stored text directly, so text that does not
// parse as a day counts as no active week.
std::optional<std::string> AppleTopTermRepository::activeWeekKey(std::string_view country) const {
    const auto week = activeWeek(country);
    if (!week) return std::nullopt;
    return DayKey::from(*week);
}

std::optional<Date> AppleTopTermRepository::activeWeek(std::string_view country) const {
    const auto text = db.read([&](Connection& connection) {
        return connection.fetchOne<std::string>("SELECT activeWeek FROM appleSyncState WHERE country = ?", {country});
    });
    return text ? DayKey::date(*text) : std::nullopt;
}

// `sql` must take the country as its first placeholder and the week as its second; `tail` fills
// the remaining ones in order. Returns nothing, without running `sql`, when the country has no
// active week.
std::optional<std::int64_t> AppleTopTermRepository::activeWeekValue(std::string_view country, std::string_view sql,
                                                                    const sql::Arguments& tail) const {
    const auto week = activeWeekKey(country);
    if (!week) return std::nullopt;
    sql::Arguments arguments{country, *week};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return db.read([&](Connection& connection) { return connection.fetchOne<std::int64_t>(sql, arguments); });
}

std::optional<std::int64_t> AppleTopTermRepository::lookup(std::string_view term, std::string_view country) const {
    return activeWeekValue(country, kMaxInWeek, {KeywordNormalizer::normalize(term)});
}

// Results are keyed by the normalised term, not by the caller's spelling, so callers must
// normalise before looking a term up in the map. Terms without a figure are left out.
std::map<std::string, std::int64_t> AppleTopTermRepository::bulkLookup(const std::vector<std::string>& terms,
                                                                       std::string_view country) const {
    const auto week = activeWeekKey(country);
    if (!week || terms.empty()) return {};
    // The set merges terms that normalise alike, so each distinct form is queried once.
    std::set<std::string> normalized;
    for (const auto& term : terms) normalized.insert(KeywordNormalizer::normalize(term));
    return db.read([&](Connection& connection) {
        std::map<std::string, std::int64_t> found;
        for (const auto& term : normalized) {
            if (const auto value = connection.fetchOne<std::int64_t>(kMaxInWeek, {country, *week, term}))
                found[term] = *value;
        }
        return found;
    });
}

std::vector<AppleTopTerm> AppleTopTermRepository::topTerms(std::string_view country,
                                                           const std::optional<AppleAdsGenre>& genre,
                                                           std::int64_t limit) const {
    const auto week = activeWeekKey(country);
    if (!week) return {};
    std::string sql = "SELECT * FROM appleTopTerm WHERE country = ? AND weekStart = ?";
    sql::Arguments arguments{country, *week};
    // The optional condition and its argument are added together, before the limit, because
    // placeholders are bound by position.
    if (genre) {
        sql += " AND genre = ?";
        arguments.emplace_back(genre->rawValue);
    }
    // Equal popularity falls back to the rank: of two rows at 80, rank 3 comes before rank 7.
    sql += " ORDER BY sp1to100 DESC, rankInGenre ASC LIMIT ?";
    arguments.emplace_back(limit);
    const auto records = db.read(
        [&](Connection& connection) { return sql::fetchRecords<AppleTopTermRecord>(connection, sql, arguments); });
    std::vector<AppleTopTerm> terms;
    for (const auto& record : records) {
        // A record that does not convert is skipped after the limit was applied, so the result can
        // be shorter than `limit` even when more rows exist.
        if (auto term = record.toTopTerm()) terms.push_back(std::move(*term));
    }
    return terms;
}

std::optional<std::int64_t> AppleTopTermRepository::genreFloor(std::string_view country,
                                                               const AppleAdsGenre& genre) const {
    return activeWeekValue(country,
                           "SELECT MIN(sp1to100) FROM appleTopTerm\nWHERE country = ? AND weekStart = ? AND genre = ?",
                           {genre.rawValue});
}

std::optional<std::int64_t> AppleTopTermRepository::globalFloor(std::string_view country) const {
    return activeWeekValue(country, "SELECT MIN(sp1to100) FROM appleTopTerm WHERE country = ? AND weekStart = ?", {});
}

std::vector<std::string> AppleTopTermRepository::storedWeeks(std::string_view country) const {
    return db.read([&](Connection& connection) {
        // Sorting the keys as text gives newest first only as long as day keys sort in date order;
        // pruning relies on the same.
        return connection.fetchColumn<std::string>(
            "SELECT DISTINCT weekStart FROM appleTopTerm WHERE country = ? ORDER BY weekStart DESC", {country});
    });
}

void AppleTopTermRepository::prune(std::string_view country, std::int64_t keep) const {
    db.write([&](Connection& connection) {
        // The inner query picks the weeks to keep, and the country is bound once for each level.
        // With three stored weeks and `keep` 2, the oldest goes. A `keep` of 0 leaves the inner
        // list empty and deletes all the country's rows; a negative one means no limit in SQLite
        // and deletes nothing.
        connection.execute(
            "DELETE FROM appleTopTerm WHERE rowid IN (\n"
            "    SELECT t.rowid FROM appleTopTerm t\n"
            "    WHERE t.country = ? AND t.weekStart NOT IN (\n"
            "        SELECT DISTINCT weekStart FROM appleTopTerm\n"
            "        WHERE country = ? ORDER BY weekStart DESC LIMIT ?\n"
            "    )\n"
            ")",
            {country, country, keep});
    });
}

}
