/*
 * Stores rating snapshots and condenses those of one app into a summary. The summary loads the
 * app's whole series and passes it to buildSummary, which groups it by country for the current
 * figures and changes, and by day for the combined history. The from day limits the history and
 * picks the baseline for changes, but leaves the current totals alone.
 */
#include "store/RatingsRepository.hpp"

#include <algorithm>
#include <map>

namespace kestravo {
namespace {

using sql::Connection;

// Count-weighted average, 0 without ratings.
template <typename Snapshots> std::pair<std::int64_t, double> weighted(const Snapshots& snapshots) {
    // Works on snapshots and on country rows alike, as both carry a count and an average. 100
    // ratings at 4.0 and 300 at 5.0 give 1900 / 400 = 4.75.
    std::int64_t total = 0;
    double sum = 0;
    for (const auto& s : snapshots) {
        total += s.ratingCount;
        sum += static_cast<double>(s.ratingCount) * s.averageRating;
    }
    return {total, total > 0 ? sum / static_cast<double>(total) : 0.0};
}

// Needs at least one snapshot, since it takes the last one unchecked. The list is passed by value
// because it is sorted here.
std::optional<CountryRatings> countryRow(const std::string& country, std::vector<RatingSnapshot> snapshots,
                                         const std::optional<std::string>& from) {
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
    const auto& latest = snapshots.back();
    // A country whose newest count is zero gets no row and so adds nothing to the totals or the
    // change.
    if (latest.ratingCount <= 0) return std::nullopt;
    const RatingSnapshot* baseline = nullptr;
    if (from) {
        // The oldest snapshot is the fallback for a country whose data starts after from. With
        // counts 100, 120 and 150 on 2024-05-01, 2024-05-05 and 2024-05-09, a from of 2024-05-06
        // picks 120 and gives a change of 30; a from of 2024-04-20 falls back to 100 and gives 50.
        baseline = &snapshots.front();
        for (const auto& s : snapshots) {
            if (s.day <= *from) baseline = &s;
        }
    } else if (snapshots.size() > 1) {
        // Without from, a single snapshot has nothing to compare with, so the change stays empty
        // instead of becoming 0.
        baseline = &snapshots.front();
    }
    std::optional<std::int64_t> change;
    if (baseline) change = latest.ratingCount - baseline->ratingCount;
    return CountryRatings{country, latest.ratingCount, latest.averageRating, change};
}

} // namespace

void RatingsRepository::save(const std::vector<RatingSnapshot>& snapshots) const {
    db.write([&](Connection& connection) {
        for (const auto& s : snapshots) {
            connection.execute(
                "INSERT OR REPLACE INTO ratingSnap (appId, country, day, ratingCount, averageRating)\n"
                "VALUES (?, ?, ?, ?, ?)",
                {s.appId.rawValue, s.country, s.day, s.ratingCount, s.averageRating});
        }
    });
}

bool RatingsRepository::hasSnapshot(AppID appId, std::string_view day) const {
    return db.read([&](Connection& connection) {
        return connection
            .fetchOne<bool>("SELECT EXISTS(SELECT 1 FROM ratingSnap WHERE appId = ? AND day = ?)",
                            {appId.rawValue, day})
            .value_or(false);
    });
}

void RatingsRepository::deleteAll(AppID appId) const {
    db.write([&](Connection& connection) {
        connection.execute("DELETE FROM ratingSnap WHERE appId = ?", {appId.rawValue});
    });
}

std::vector<RatingsPoint> RatingsRepository::countryHistory(AppID appId, std::string_view country,
                                                            const std::optional<std::string>& from) const {
    return db.read([&](Connection& connection) {
        std::vector<RatingsPoint> points;
        // Without from, the all-zero day serves as a lower bound, so one query covers both cases.
        connection.forEachRow(
            "SELECT day, ratingCount, averageRating FROM ratingSnap WHERE appId = ? AND country = ? AND day >= ? ORDER BY day",
            {appId.rawValue, country, from.value_or("0000-00-00")}, [&](const sql::Row& row) {
                points.push_back({row.get<std::string>("day"), row.get<std::int64_t>("ratingCount"),
                                  row.get<double>("averageRating")});
            });
        return points;
    });
}

RatingsSummary RatingsRepository::summary(AppID appId, const std::optional<std::string>& from) const {
    const auto snapshots = db.read([&](Connection& connection) {
        std::vector<RatingSnapshot> list;
        // Days before from are loaded as well, because buildSummary needs them for baselines and
        // for carrying counts forward.
        connection.forEachRow(
            "SELECT * FROM ratingSnap WHERE appId = ? ORDER BY day", {appId.rawValue}, [&](const sql::Row& row) {
                list.push_back({appId, row.get<std::string>("country"), row.get<std::string>("day"),
                                row.get<std::int64_t>("ratingCount"), row.get<double>("averageRating")});
            });
        return list;
    });
    return buildSummary(snapshots, from);
}

RatingsSummary RatingsRepository::buildSummary(const std::vector<RatingSnapshot>& snapshots,
                                               const std::optional<std::string>& from) {
    if (snapshots.empty()) return RatingsSummary::empty();

    std::map<std::string, std::vector<RatingSnapshot>> byCountry;
    // The pointers refer into the caller's vector, which stays unchanged while they are in use.
    std::map<std::string, std::vector<const RatingSnapshot*>> byDay;
    for (const auto& s : snapshots) {
        byCountry[s.country].push_back(s);
        byDay[s.day].push_back(&s);
    }

    RatingsSummary summary;
    for (const auto& [country, list] : byCountry) {
        if (auto row = countryRow(country, list, from)) summary.countries.push_back(std::move(*row));
    }
    // Being stable, the sort leaves countries with equal counts in the map's order, by country
    // key.
    std::stable_sort(summary.countries.begin(), summary.countries.end(),
                     [](const auto& a, const auto& b) { return a.ratingCount > b.ratingCount; });

    std::map<std::string, RatingSnapshot> latestByCountry;
    for (const auto& [day, list] : byDay) {
        // A country without a snapshot on some day keeps its last known one. If US has 100 and DE
        // 50 on the first day and only US reports 110 on the second, the second total is 160, not
        // 110. This must run before the from check, so that earlier days still feed the first
        // point shown.
        for (const auto* s : list) latestByCountry.insert_or_assign(s->country, *s);
        if (from && day < *from) continue;
        std::vector<RatingSnapshot> current;
        for (const auto& [country, s] : latestByCountry) current.push_back(s);
        const auto [total, average] = weighted(current);
        summary.history.push_back({day, total, average});
    }

    const auto [total, average] = weighted(summary.countries);
    summary.totalRatings = total;
    summary.averageRating = average;
    for (const auto& row : summary.countries) {
        // The total change stays empty unless at least one country has a change.
        if (row.change) summary.totalChange = summary.totalChange.value_or(0) + *row.change;
    }
    // The early return for an empty list guarantees a last entry here.
    summary.lastUpdate = byDay.rbegin()->first;
    return summary;
}

}
