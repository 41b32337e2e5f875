#include "store/CorpusRepository.hpp"

#include "models/KeywordNormalizer.hpp"

namespace kestravo {
namespace {

using sql::Connection;

std::string likePattern(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_') escaped += '\\';
        escaped += c;
    }
    return "%" + escaped + "%";
}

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

std::pair<std::int64_t, std::int64_t> twoCounts(const AppDatabase& db, std::string_view first, std::string_view second,
                                                std::string_view country) {
    return db.read([&](Connection& connection) {
        const auto a = connection.fetchOne<std::int64_t>(first, {country}).value_or(0);
        const auto b = connection.fetchOne<std::int64_t>(second, {country}).value_or(0);
        return std::pair{a, b};
    });
}

} // namespace

void CorpusRepository::upsert(const std::vector<CorpusTerm>& terms, std::string_view day) const {
    if (terms.empty()) return;
    db.write([&](Connection& connection) {
        for (const auto& term : terms) {
            connection.execute(
                "INSERT INTO corpusTerm (country, term, source, popularity, genre, firstSeen, lastSeen)\n"
                "VALUES (?, ?, ?, ?, ?, ?, ?)\n"
                "ON CONFLICT(country, term) DO UPDATE SET\n"
                "    lastSeen = excluded.lastSeen,\n"
                "    source = CASE WHEN excluded.source = 'apple' THEN 'apple' ELSE corpusTerm.source END,\n"
                "    popularity = COALESCE(excluded.popularity, corpusTerm.popularity),\n"
                "    genre = COALESCE(excluded.genre, corpusTerm.genre)",
                {term.country, term.term, toString(term.source), term.popularity, term.genre, day, day});
        }
    });
}

std::vector<CorpusTerm> CorpusRepository::search(const Query& query) const {
    std::string sql = "SELECT * FROM corpusTerm WHERE country = ?";
    sql::Arguments arguments{query.country};
    if (const auto contains = KeywordNormalizer::normalize(query.contains); !contains.empty()) {
        sql += " AND term LIKE ? ESCAPE '\\'";
        arguments.emplace_back(likePattern(contains));
    }
    if (query.minPopularity) {
        sql += " AND popularity >= ?";
        arguments.emplace_back(*query.minPopularity);
    }
    if (query.maxPopularity) {
        sql += " AND (popularity IS NULL OR popularity <= ?)";
        arguments.emplace_back(*query.maxPopularity);
    }
    if (query.source) {
        sql += " AND source = ?";
        arguments.emplace_back(toString(*query.source));
    }
    if (query.genre) {
        sql += " AND genre = ?";
        arguments.emplace_back(*query.genre);
    }
    sql += " ORDER BY popularity IS NULL, popularity DESC, length(term), term LIMIT ?";
    arguments.emplace_back(query.limit);
    return db.read([&](Connection& connection) {
        std::vector<CorpusTerm> terms;
        connection.forEachRow(sql, arguments, [&](const sql::Row& row) {
            CorpusTerm term;
            term.country = row.get<std::string>("country");
            term.term = row.get<std::string>("term");
            term.source = row.get<std::string>("source") == "apple" ? CorpusTerm::Source::apple
                                                                    : CorpusTerm::Source::autocomplete;
            term.popularity = row.get<std::optional<std::int64_t>>("popularity");
            term.genre = row.get<std::optional<std::string>>("genre");
            term.firstSeen = row.get<std::string>("firstSeen");
            terms.push_back(std::move(term));
        });
        return terms;
    });
}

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

std::vector<std::pair<std::string, std::int64_t>> CorpusRepository::pending(std::string_view country,
                                                                            std::int64_t limit) const {
    return pairs(db,
                 "SELECT prefix, depth FROM corpusCrawl WHERE country = ? AND done = 0 ORDER BY depth, prefix LIMIT ?",
                 {country, limit});
}

void CorpusRepository::markDone(std::string_view prefix, std::string_view country) const {
    db.write([&](Connection& connection) {
        connection.execute("UPDATE corpusCrawl SET done = 1 WHERE country = ? AND prefix = ?", {country, prefix});
    });
}

std::pair<std::int64_t, std::int64_t> CorpusRepository::crawlProgress(std::string_view country) const {
    const auto [total, done] = twoCounts(db, "SELECT COUNT(*) FROM corpusCrawl WHERE country = ?",
                                         "SELECT COUNT(*) FROM corpusCrawl WHERE country = ? AND done = 1", country);
    return {done, total};
}

void CorpusRepository::saveHistory(const std::vector<HistoryEntry>& entries, std::string_view country) const {
    db.write([&](Connection& connection) {
        for (const auto& entry : entries) {
            connection.execute(
                "INSERT OR REPLACE INTO appleTermHistory (country, term, weekStart, popularity) VALUES (?, ?, ?, ?)",
                {country, entry.term, entry.weekStart, entry.popularity});
        }
    });
}

std::vector<std::pair<std::string, std::int64_t>> CorpusRepository::history(std::string_view term,
                                                                            std::string_view country) const {
    return pairs(db,
                 "SELECT weekStart, popularity FROM appleTermHistory WHERE country = ? AND term = ? ORDER BY weekStart",
                 {country, KeywordNormalizer::normalize(term)});
}

std::set<std::string> CorpusRepository::historyWeeks(std::string_view country) const {
    const auto weeks = db.read([&](Connection& connection) {
        return connection.fetchColumn<std::string>("SELECT DISTINCT weekStart FROM appleTermHistory WHERE country = ?",
                                                   {country});
    });
    return {weeks.begin(), weeks.end()};
}

}
