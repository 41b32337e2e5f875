/*
 * Writes keyword insights as rows and reads back the newest ones. Writes replace a conflicting row
 * and, in the same transaction, report the touched keyword ids through noteChangedKeys. Both reads
 * go through load, which turns rows into insights and keeps the order set by the SQL.
 */
#include "store/InsightRepository.hpp"

#include "store/records/RefreshRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {
namespace {

// The arguments fill the question marks by position, so they must follow the order of the
// placeholders in the SQL.
std::vector<AppKeywordInsight> load(const AppDatabase& db, std::string_view sql, const sql::Arguments& arguments) {
    return db.read([&](sql::Connection& connection) {
        std::vector<AppKeywordInsight> insights;
        connection.forEachRow(sql, arguments, [&](const sql::Row& row) {
            insights.push_back(AppKeywordInsightRecord::fromRow(row).toInsight());
        });
        return insights;
    });
}

} // namespace

void InsightRepository::upsert(const AppKeywordInsight& insight) const {
    const auto record = AppKeywordInsightRecord::from(insight);
    db.write([&](sql::Connection& connection) {
        sql::insert(connection, record, sql::ConflictPolicy::replace);
        connection.noteChangedKeys({insight.keywordId});
    });
}

void InsightRepository::upsertAll(const std::vector<AppKeywordInsight>& insights) const {
    // Leaving early avoids opening a write, and reporting changes, for nothing.
    if (insights.empty()) return;
    db.write([&](sql::Connection& connection) {
        std::vector<std::int64_t> keywordIds;
        keywordIds.reserve(insights.size());
        for (const auto& insight : insights) {
            sql::insert(connection, AppKeywordInsightRecord::from(insight), sql::ConflictPolicy::replace);
            // An id is added once per insight, so a keyword with insights for two markets appears
            // twice in the list.
            keywordIds.push_back(insight.keywordId);
        }
        connection.noteChangedKeys(keywordIds);
    });
}

std::optional<AppKeywordInsight> InsightRepository::latest(AppID appId, std::int64_t keywordId,
                                                           std::string_view country) const {
    auto insights = load(db,
                         "SELECT * FROM appKeywordInsight WHERE appId = ? AND keywordId = ? AND country = ? "
                         "ORDER BY day DESC LIMIT 1",
                         {appId.rawValue, keywordId, country});
    if (insights.empty()) return std::nullopt;
    return std::move(insights.front());
}

std::vector<AppKeywordInsight> InsightRepository::latestRows(AppID appId, std::string_view country) const {
    // The inner query finds the newest day per keyword, so rows of one result can differ in day.
    // With keyword 1 stored on 2024-05-01 and 2024-05-03 and keyword 2 only on 2024-05-01, the
    // result holds 2024-05-03 for the first and 2024-05-01 for the second.
    return load(db,
                "SELECT i.* FROM appKeywordInsight i\n"
                "WHERE i.appId = ? AND i.country = ?\n"
                "  AND i.day = (\n"
                "      SELECT MAX(day) FROM appKeywordInsight\n"
                "      WHERE appId = i.appId AND keywordId = i.keywordId AND country = i.country\n"
                "  )\n"
                "ORDER BY i.opportunity DESC",
                {appId.rawValue, country});
}

}
