/*
 * Stores rank points and derives position changes from them. The two write paths differ on
 * conflict: one overwrites, the other keeps what is stored, and both report the keyword ids within
 * the same write. The comparisons load a full history, oldest first, and work from its end, so
 * they depend on that order.
 */
#include "store/RankRepository.hpp"

#include <limits>

#include "models/DayKey.hpp"
#include "store/RankChange.hpp"
#include "store/records/RefreshRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {
namespace {

using sql::Connection;

std::vector<std::int64_t> keywordIds(const std::vector<RankPoint>& points) {
    std::vector<std::int64_t> ids;
    ids.reserve(points.size());
    for (const auto& point : points) ids.push_back(point.keywordId);
    return ids;
}

} // namespace

void RankRepository::upsert(const std::vector<RankPoint>& points) const {
    db.write([&](Connection& connection) {
        for (const auto& point : points) sql::upsert(connection, RankPointRecord::from(point));
        connection.noteChangedKeys(keywordIds(points));
    });
}

void RankRepository::insertMissing(const std::vector<RankPoint>& points) const {
    if (points.empty()) return;
    db.write([&](Connection& connection) {
        for (const auto& point : points)
            sql::insert(connection, RankPointRecord::from(point), sql::ConflictPolicy::ignore);
        // Ids of points that were ignored as already stored are reported too.
        connection.noteChangedKeys(keywordIds(points));
    });
}

std::vector<KeywordCountryPair> RankRepository::pairsMissingPoints(std::string_view day) const {
    return db.read([&](Connection& connection) {
        std::vector<KeywordCountryPair> pairs;
        // A pair needs a searchRead row for the day, so a keyword that was not read is left out
        // rather than reported as missing. DISTINCT merges apps: if two of them track the same
        // pair and both lack a point, the pair comes back once.
        connection.forEachRow(
            "SELECT DISTINCT t.keywordId AS keywordId, t.country AS country\n"
            "FROM tracked t\n"
            "JOIN searchRead sr\n"
            "  ON sr.keywordId = t.keywordId AND sr.country = t.country AND sr.day = ?\n"
            "WHERE NOT EXISTS (\n"
            "    SELECT 1 FROM rankPoint rp\n"
            "    WHERE rp.appId = t.appId AND rp.keywordId = t.keywordId\n"
            "      AND rp.country = t.country AND rp.day = ?\n"
            ")\n"
            "ORDER BY t.keywordId, t.country",
            {day, day}, [&](const sql::Row& row) {
                pairs.push_back({row.get<std::int64_t>("keywordId"), row.get<std::string>("country")});
            });
        return pairs;
    });
}

std::vector<RankPoint> RankRepository::history(AppID appId, std::int64_t keywordId, std::string_view country,
                                               std::optional<std::string_view> from,
                                               std::optional<std::string_view> to) const {
    std::string sql = "SELECT * FROM rankPoint WHERE appId = ? AND keywordId = ? AND country = ?";
    // Arguments are bound by position, so each optional bound must append its clause and its value
    // together. Both bounds are inclusive.
    sql::Arguments arguments{appId.rawValue, keywordId, country};
    if (from) {
        sql += " AND day >= ?";
        arguments.emplace_back(*from);
    }
    if (to) {
        sql += " AND day <= ?";
        arguments.emplace_back(*to);
    }
    sql += " ORDER BY day";
    const auto records =
        db.read([&](Connection& connection) { return sql::fetchRecords<RankPointRecord>(connection, sql, arguments); });
    std::vector<RankPoint> points;
    points.reserve(records.size());
    for (const auto& record : records) points.push_back(record.toRankPoint());
    return points;
}

RankRepository::LatestTwo RankRepository::latestTwo(AppID appId, std::int64_t keywordId,
                                                    std::string_view country) const {
    const auto points = history(appId, keywordId, country, std::nullopt, std::nullopt);
    LatestTwo result;
    if (!points.empty()) result.current = points.back();
    // This is the stored point before the newest, which may lie more than one day back; with a
    // single point it stays empty.
    if (points.size() >= 2) result.previous = points[points.size() - 2];
    return result;
}

std::optional<std::int64_t> RankRepository::change(AppID appId, std::int64_t keywordId, std::string_view country,
                                                   std::int64_t overDays) const {
    const auto points = history(appId, keywordId, country, std::nullopt, std::nullopt);
    if (points.empty()) return std::nullopt;
    const RankPoint& latest = points.back();
    if (!DayKey::date(latest.day)) return std::nullopt;
    // The smallest 64-bit value has no positive counterpart, so negating it below would overflow.
    if (overDays == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    const auto cutoff = DayKey::adding(-overDays, latest.day);
    if (!cutoff) return std::nullopt;
    // Walking back from the newest point finds the closest one at or before the cutoff. With a
    // latest point on 2024-05-10 and overDays 7 the cutoff is 2024-05-03: a point of 2024-05-04 is
    // passed over and one of 2024-05-01 is used. Position 12 then against 8 now gives 4.
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
        // The first match decides, even if its position is absent: the result is then none, and
        // older points are not tried.
        if (point->day <= *cutoff) return rankChange(point->position, latest.position);
    }
    return std::nullopt;
}

}
