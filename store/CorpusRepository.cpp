/*
 * Keeps the terms seen per country, a text index over them, the queue of prefixes to crawl and the
 * weekly popularity history. New terms enter the corpus table and the index in one write, which
 * lets a search start from either side. A search picks between two plans by how many terms the
 * index matches; both must return the same page, so their filters and sort orders have to change
 * together. Crawling runs from queueing through pending to done, and finished prefixes stay in the
 * table so that they are not queued again.
 */
#include "store/CorpusRepository.hpp"

#include <algorithm>
#include <tuple>

#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"

namespace kestravo {
namespace {

using sql::Connection;

// Builds a "contains" pattern in which the text stands for itself: 50%_a becomes %50\%\_a%. It
// works only in a LIKE that declares the backslash as its escape character.
std::string likePattern(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_') escaped += '\\';
        escaped += c;
    }
    return "%" + escaped + "%";
}

// Expects a query whose first column is text and whose second is an integer, and keeps the order
// of the rows.
std::vector<std::pair<std::string, std::int64_t>> pairs(const AppDatabase& db, std::string_view sql,
                                                        const sql::Arguments& arguments) {
    return db.read([&](Connection& connection) {
        std::vector<std::pair<std::string, std::int64_t>> result;
        connection.forEachRow(sql, arguments, [&](const sql::Row& row) {
            result.emplace_back(row.at<std::string>(0), row.at<std::int64_t>(1));
        });
        return result;
    });
}

// The search index finds substrings of at least three characters.
constexpr std::size_t kTrigram = 3;
// Below this many indexed matches (in every storefront), reading the matching rows and sorting
// them is cheaper than walking the storefront in result order until the page is full.
constexpr std::int64_t kFewMatches = 5'000;

// One search statement, built a condition at a time; `table` qualifies the corpus's columns.
struct SearchStatement {
    // Includes the dot, as in "c.", or is empty when the statement reads the corpus table alone.
    std::string table;
    std::string sql;
    sql::Arguments arguments;

    // The statement must already have its WHERE and not yet its ORDER BY, since the condition is
    // appended at the end. Each condition holds exactly one "?", which keeps the arguments in step
    // with the placeholders. With the qualifier "c.", "#genre = ?" becomes "c.genre = ?".
    void where(std::string_view condition, sql::DatabaseValue value) {
        sql += " AND ";
        for (std::size_t at = 0; at < condition.size(); ++at) {
            // "#" stands for the corpus table's qualifier.
            if (condition[at] == '#')
                sql += table;
            else
                sql += condition[at];
        }
        arguments.push_back(std::move(value));
    }
};

// The order here is the contract with readFound, which reads these columns by position, the length
// being the seventh.
std::string columns(std::string_view table) {
    std::string list;
    for (const char* column : {"country", "term", "source", "popularity", "genre", "firstSeen"}) {
        list += std::string(table) + column + ", ";
    }
    return list + "length(" + std::string(table) + "term)";
}

// Both search plans filter through this, so the LIKE decides what contains the text even for rows
// the index has already matched. Empty text adds no condition.
void whereTextAndGenre(SearchStatement& statement, const CorpusRepository::Query& query, const std::string& contains) {
    if (!contains.empty()) statement.where("#term LIKE ? ESCAPE '\\'", likePattern(contains));
    if (query.genre) statement.where("#genre = ?", *query.genre);
}

// Carries the length along with the term because the size of a std::string counts bytes, which
// would sort non-ASCII terms differently from the database.
struct FoundTerm {
    CorpusTerm term;
    std::int64_t length = 0; // in characters, as the database counts them

    // The order of the search: by popularity, absent last, then shorter terms first, then by
    // the term's bytes.
    friend bool operator<(const FoundTerm& a, const FoundTerm& b) {
        const auto& x = a.term.popularity;
        const auto& y = b.term.popularity;
        if (x.has_value() != y.has_value()) return x.has_value();
        // Two absent values compare equal, so the dereference is reached only when both are
        // present. A popularity of 0 is present and still sorts before an absent one.
        if (x != y) return *x > *y;
        if (a.length != b.length) return a.length < b.length;
        return a.term.term < b.term.term;
    }
};

// Appends to `found` without clearing it, which lets the ordered walk gather several statements
// into one list.
void readFound(Connection& connection, const SearchStatement& statement, std::vector<FoundTerm>& found) {
    connection.forEachRow(statement.sql, statement.arguments, [&](const sql::Row& row) {
        FoundTerm term;
        term.term.country = row.at<std::string>(0);
        term.term.term = row.at<std::string>(1);
        // Any stored source other than "apple" reads as autocomplete.
        term.term.source =
            row.at<std::string>(2) == "apple" ? CorpusTerm::Source::apple : CorpusTerm::Source::autocomplete;
        term.term.popularity = row.at<std::optional<std::int64_t>>(3);
        term.term.genre = row.at<std::optional<std::string>>(4);
        term.term.firstSeen = row.at<std::string>(5);
        term.length = row.at<std::int64_t>(6);
        found.push_back(std::move(term));
    });
}

// Quotes the text as one phrase so that words such as OR, or a "*", are matched as text and not
// read as query syntax. Inner quotes are doubled: a"b becomes "a""b".
std::string ftsPhrase(std::string_view text) {
    std::string phrase = "\"";
    for (const char c : text) {
        if (c == '"') phrase += '"';
        phrase += c;
    }
    return phrase + "\"";
}

// The inner limit stops the count at kFewMatches, so a very common text costs no more than that to
// judge. A result of 5,000 therefore means "at least 5,000" and gives false; 4,999 is the highest
// count that gives true.
bool hasFewMatches(Connection& connection, const std::string& contains) {
    const auto matches = connection.fetchOne<std::int64_t>(
        "SELECT COUNT(*) FROM (SELECT 1 FROM corpusTermSearch WHERE corpusTermSearch MATCH ? LIMIT ?)",
        {ftsPhrase(contains), kFewMatches});
    return matches.value_or(0) < kFewMatches;
}

// The rows whose term the index matches, filtered and sorted whole.
std::vector<FoundTerm> searchMatches(Connection& connection, const CorpusRepository::Query& query,
                                     const std::string& contains) {
    // CROSS JOIN makes SQLite keep the written table order, so the index drives the query and the
    // corpus rows are fetched by rowid. The phrase is the first argument because MATCH holds the
    // first placeholder.
    SearchStatement statement{"c.",
                              "SELECT " + columns("c.") +
                                  " FROM corpusTermSearch CROSS JOIN corpusTerm c ON c.rowid = corpusTermSearch.rowid"
                                  " WHERE corpusTermSearch MATCH ?",
                              {ftsPhrase(contains)}};
    statement.where("#country = ?", query.country);
    whereTextAndGenre(statement, query, contains);
    if (query.minPopularity) statement.where("#popularity >= ?", *query.minPopularity);
    // An upper bound alone lets terms without a popularity through. With a lower bound they drop
    // out, since comparing NULL with >= is never true.
    if (query.maxPopularity) statement.where("(#popularity IS NULL OR #popularity <= ?)", *query.maxPopularity);
    if (query.source) statement.where("#source = ?", toString(*query.source));
    // "IS NULL" yields 0 or 1, which puts present popularities first. The order must match
    // FoundTerm's operator<, or the two plans would return different pages.
    statement.sql += " ORDER BY c.popularity IS NULL, c.popularity DESC, length(c.term), c.term LIMIT ?";
    statement.arguments.emplace_back(query.limit);
    std::vector<FoundTerm> found;
    readFound(connection, statement, found);
    return found;
}

// Walks the storefront in result order, one source and one kind of popularity (present or
// absent) at a time, so that each part stops at the limit; then merges the parts. Terms without
// a popularity come last, so they are read only when those with one do not fill the page.
std::vector<FoundTerm> searchInOrder(Connection& connection, const CorpusRepository::Query& query,
                                     const std::string& contains) {
    std::vector<CorpusTerm::Source> sources{CorpusTerm::Source::apple, CorpusTerm::Source::autocomplete};
    if (query.source) sources = {*query.source};
    // A negative limit means no limit to SQLite, so such a page never counts as full; testing the
    // sign first also keeps it out of the unsigned cast.
    const auto full = [&](const std::vector<FoundTerm>& found) {
        return query.limit >= 0 && found.size() >= static_cast<std::size_t>(query.limit);
    };
    std::vector<FoundTerm> found;
    for (const bool absent : {false, true}) {
        // A lower bound leaves out every term without a popularity.
        if (absent && (query.minPopularity || full(found))) break;
        // Each source is read up to the whole limit because one source may fill the page alone.
        // With limit 3, apple terms at 90, 80, 70 and autocomplete terms at 95, 60, 50 give six
        // candidates, of which 95, 90 and 80 remain.
        for (const auto source : sources) {
            SearchStatement statement{
                "", "SELECT " + columns("") + " FROM corpusTerm WHERE country = ?", {query.country}};
            statement.where("source = ?", toString(source));
            statement.where("(popularity IS NULL) = ?", absent);
            if (!absent && query.minPopularity) statement.where("popularity >= ?", *query.minPopularity);
            // The bound is left off the absent pass, where comparing with NULL would drop every
            // row; the indexed plan also admits these terms under an upper bound.
            if (!absent && query.maxPopularity) statement.where("popularity <= ?", *query.maxPopularity);
            whereTextAndGenre(statement, query, contains);
            statement.sql += " ORDER BY popularity DESC, length(term), term LIMIT ?";
            statement.arguments.emplace_back(query.limit);
            readFound(connection, statement, found);
        }
    }
    // The parts are sorted one by one but not with each other, so the list must be sorted before
    // it is cut.
    std::sort(found.begin(), found.end());
    if (full(found)) found.resize(static_cast<std::size_t>(query.limit));
    return found;
}

// Each query must take the country as its one placeholder. The results come back in the order of
// the queries.
std::pair<std::int64_t, std::int64_t> twoCounts(const AppDatabase& db, std::string_view first, std::string_view second,
                                                std::string_view country) {
    return db.read([&](Connection& connection) {
        const auto a = connection.fetchOne<std::int64_t>(first, {country}).value_or(0);
        const auto b = connection.fetchOne<std::int64_t>(second, {country}).value_or(0);
        return std::pair{a, b};
    });
}

// Runs inside the caller's write, so that its rows can be saved together with others. Each entry
// brings its own week, while the country is shared; an entry whose key is already stored replaces
// the old figure.
void insertHistory(Connection& connection, const std::vector<CorpusRepository::HistoryEntry>& entries,
                   std::string_view country) {
    for (const auto& entry : entries) {
        connection.execute(
            "INSERT OR REPLACE INTO appleTermHistory (country, term, weekStart, popularity) VALUES (?, ?, ?, ?)",
            {country, entry.term, entry.weekStart, entry.popularity});
    }
}

} // namespace

void CorpusRepository::upsert(const std::vector<CorpusTerm>& terms, std::string_view day) const {
    if (terms.empty()) return;
    db.write([&](Connection& connection) {
        for (const auto& term : terms) {
            // The number of changed rows tells a new term from a known one: the insert is ignored,
            // and gives 0, when the term is already there. Terms are stored as given, whereas a
            // search normalises its text.
            const auto inserted = connection.execute(
                "INSERT OR IGNORE INTO corpusTerm (country, term, source, popularity, genre, firstSeen, lastSeen)\n"
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {term.country, term.term, toString(term.source), term.popularity, term.genre, day, day});
            if (inserted != 0) {
                // The search index keys each term by its row, which is never renumbered.
                connection.execute("INSERT INTO corpusTermSearch (rowid, term) VALUES (?, ?)",
                                   {connection.lastInsertRowId(), term.term});
                // A known term must not reach the index insert again, as its rowid is already in
                // there. The update below leaves the term's text alone, so the index entry stays
                // right.
                continue;
            }
            // COALESCE keeps the stored value when the new one is absent. An autocomplete term at
            // 40 that is sighted as apple without a popularity becomes an apple term still at 40;
            // a later autocomplete sighting does not turn it back. firstSeen is not touched.
            connection.execute(
                "UPDATE corpusTerm SET\n"
                "    lastSeen = ?,\n"
                "    source = CASE WHEN ? = 'apple' THEN 'apple' ELSE source END,\n"
                "    popularity = COALESCE(?, popularity),\n"
                "    genre = COALESCE(?, genre)\n"
                "WHERE country = ? AND term = ?",
                {day, toString(term.source), term.popularity, term.genre, term.country, term.term});
        }
    });
}

std::vector<CorpusTerm> CorpusRepository::search(const Query& query) const {
    if (query.limit == 0) return {};
    const auto contains = KeywordNormalizer::normalize(query.contains);
    const auto found = db.read([&](Connection& connection) {
        // Counts characters, not bytes, because the index works on characters: "né" takes three
        // bytes in UTF-8 but is too short for it. Short or empty text goes to the ordered walk, as
        // does text with many matches.
        if (text::codePoints(contains).size() >= kTrigram && hasFewMatches(connection, contains))
            return searchMatches(connection, query, contains);
        return searchInOrder(connection, query, contains);
    });
    std::vector<CorpusTerm> terms;
    terms.reserve(found.size());
    for (const auto& term : found) terms.push_back(term.term);
    return terms;
}

// Countries without terms are missing from the map instead of having a zero.
std::map<std::string, std::int64_t> CorpusRepository::counts() const {
    const auto list = pairs(db, "SELECT country, COUNT(*) AS n FROM corpusTerm GROUP BY country", {});
    return {list.begin(), list.end()};
}

std::pair<std::int64_t, std::int64_t> CorpusRepository::count(std::string_view country) const {
    return twoCounts(db, "SELECT COUNT(*) FROM corpusTerm WHERE country = ? AND source = 'apple'",
                     "SELECT COUNT(*) FROM corpusTerm WHERE country = ? AND source = 'autocomplete'", country);
}

void CorpusRepository::enqueue(const std::vector<std::string>& prefixes, std::string_view country,
                               std::int64_t depth) const {
    db.write([&](Connection& connection) {
        for (const auto& prefix : prefixes) {
            connection.execute("INSERT OR IGNORE INTO corpusCrawl (country, prefix, depth, done) VALUES (?, ?, ?, 0)",
                               {country, prefix, depth});
        }
    });
}

// Reading does not claim the prefixes: the same ones come back on the next call until they are
// marked done. Prefixes of equal depth come in text order.
std::vector<std::pair<std::string, std::int64_t>> CorpusRepository::pending(std::string_view country,
                                                                            std::int64_t limit) const {
    return pairs(db,
                 "SELECT prefix, depth FROM corpusCrawl WHERE country = ? AND done = 0 ORDER BY depth, prefix LIMIT ?",
                 {country, limit});
}

// Flags the row instead of deleting it, so a later enqueue of the same prefix is ignored and does
// not restart it. A prefix that was never queued changes nothing.
void CorpusRepository::markDone(std::string_view prefix, std::string_view country) const {
    db.write([&](Connection& connection) {
        connection.execute("UPDATE corpusCrawl SET done = 1 WHERE country = ? AND prefix = ?", {country, prefix});
    });
}

std::pair<std::int64_t, std::int64_t> CorpusRepository::crawlProgress(std::string_view country) const {
    const auto [total, done] = twoCounts(db, "SELECT COUNT(*) FROM corpusCrawl WHERE country = ?",
                                         "SELECT COUNT(*) FROM corpusCrawl WHERE country = ? AND done = 1", country);
    // The pair is turned round here: the total is counted first but returned second, so 10 queued
    // prefixes with 4 done give (4, 10).
    return {done, total};
}

void CorpusRepository::saveHistory(const std::vector<HistoryEntry>& entries, std::string_view country) const {
    db.write([&](Connection& connection) { insertHistory(connection, entries, country); });
}

// `weekStart` is used only for the notes on asked terms; the entries are saved under their own
// weeks, so callers must pass entries of that same week.
void CorpusRepository::saveHistoryWeek(const std::vector<HistoryEntry>& entries,
                                       const std::vector<std::string>& askedTerms, std::string_view weekStart,
                                       std::string_view country) const {
    db.write([&](Connection& connection) {
        insertHistory(connection, entries, country);
        for (const auto& term : askedTerms) {
            // Asking again for the same term and week leaves the existing note in place.
            connection.execute(
                "INSERT OR IGNORE INTO appleTermHistoryLookup (country, term, weekStart) VALUES (?, ?, ?)",
                {country, term, weekStart});
        }
    });
}

std::map<std::string, std::set<std::string>> CorpusRepository::knownHistoryWeeks(const std::vector<std::string>& terms,
                                                                                 std::string_view country) const {
    return db.read([&](Connection& connection) {
        std::map<std::string, std::set<std::string>> known;
        for (const auto& term : terms) {
            // Creates the term's entry before any row is read, so a term without known weeks still
            // appears, with an empty set. Terms are matched as given, so they must already be
            // normalised.
            auto& weeks = known[term];
            connection.forEachRow(
                "SELECT weekStart FROM appleTermHistory WHERE country = ? AND term = ?\n"
                "UNION SELECT weekStart FROM appleTermHistoryLookup WHERE country = ? AND term = ?",
                {country, term, country, term}, [&](const sql::Row& row) { weeks.insert(row.at<std::string>(0)); });
        }
        return known;
    });
}

std::vector<std::pair<std::string, std::int64_t>> CorpusRepository::history(std::string_view term,
                                                                            std::string_view country) const {
    // Weeks are sorted as text, so oldest first holds as long as the keys sort in date order.
    return pairs(db,
                 "SELECT weekStart, popularity FROM appleTermHistory WHERE country = ? AND term = ? ORDER BY weekStart",
                 {country, KeywordNormalizer::normalize(term)});
}

// Covers weeks with at least one saved point for the country; weeks that were asked for without a
// result do not count here, unlike in knownHistoryWeeks.
std::set<std::string> CorpusRepository::historyWeeks(std::string_view country) const {
    const auto weeks = db.read([&](Connection& connection) {
        return connection.fetchColumn<std::string>("SELECT DISTINCT weekStart FROM appleTermHistory WHERE country = ?",
                                                   {country});
    });
    return {weeks.begin(), weeks.end()};
}

}
