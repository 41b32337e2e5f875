/*
 * Keeps the rows that say which app tracks which keyword in which market, each with its optional
 * notes, and answers questions about them. Methods that change rows do all their SQL inside one
 * db.write callback, so a failure part way leaves none of it behind. Adding terms goes through one
 * helper shared by tracking and import. Changes to the tracked rows are followed, in the same
 * write, by noteChangedKeys with the keyword ids concerned, which lets a live table reread just
 * those rows; a new write path here has to keep that up. Lookups run in db.read, while the term
 * observation hangs on the writer.
 */
#include "store/TrackingRepository.hpp"

#include <algorithm>
#include <set>
#include <span>
#include <unordered_map>

#include "store/KeywordRepository.hpp"
#include "store/TagRepository.hpp"
#include "store/records/RefreshRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {

using sql::Connection;

namespace {

// Runs inside the caller's write, so keywords and tracked rows made here commit or fail with
// whatever else that write does. The result holds an id for a term that was tracked before as
// well, but nothing for a refused term, so it can be shorter than the input and its positions need
// not match it.
std::vector<std::int64_t> trackTerms(Connection& connection, AppID appId, std::span<const NormalizedTerm> terms,
                                     std::string_view country, Date now) {
    std::vector<std::int64_t> ids;
    for (const auto& term : terms) {
        // Whichever way it came, a term longer than a keyword may be is refused like an empty one.
        if (term.empty() || term.tooLong()) continue;
        const auto keywordId = KeywordRepository::findOrInsertKeyword(connection, term.text(), now);
        // A row that exists already wins the conflict and keeps its notes and its original date;
        // only a new row gets now and no notes.
        sql::insert(connection, TrackedRecord{appId.rawValue, keywordId, std::string(country), now, std::nullopt},
                    sql::ConflictPolicy::ignore);
        // Repeated terms resolve to the same keyword, so ids 7, 3, 7 come back as 7, 3. The linear
        // search keeps the order of first occurrence without a second container.
        if (std::find(ids.begin(), ids.end(), keywordId) == ids.end()) ids.push_back(keywordId);
    }
    // Ids whose insert was ignored are named too; that costs at most a reread of rows that did not
    // change.
    connection.noteChangedKeys(ids);
    return ids;
}

std::vector<AppID> appIds(const std::vector<std::int64_t>& ids) {
    std::vector<AppID> apps;
    apps.reserve(ids.size());
    for (const auto id : ids) apps.push_back(AppID{id});
    return apps;
}

} // namespace

std::vector<std::int64_t> TrackingRepository::track(AppID appId, const std::vector<std::string>& terms,
                                                    std::string_view country, Date now) const {
    // The range constructor normalises each string on the way in. The vector is a local that the
    // span below only borrows, which holds because the write finishes before this call returns.
    const std::vector<NormalizedTerm> normalized(terms.begin(), terms.end());
    return track(appId, std::span(normalized), country, now);
}

std::vector<std::int64_t> TrackingRepository::track(AppID appId, std::span<const NormalizedTerm> terms,
                                                    std::string_view country, Date now) const {
    return db.write([&](Connection& connection) { return trackTerms(connection, appId, terms, country, now); });
}

// Filters the rows down to new terms first and only then tracks them, so that the ids coming back
// line up with the rows they belong to. Reading the present terms in the same write as the inserts
// keeps the two consistent.
std::int64_t TrackingRepository::importRows(AppID appId, std::string_view country,
                                            const std::vector<const CSVKeyword*>& rows, bool includeNotesAndTags,
                                            Date now) const {
    return db.write([&](Connection& connection) {
        // Starts out with the terms already tracked and then also collects those accepted from the
        // import, so one lookup catches both kinds of duplicate.
        std::set<std::string> seen;
        connection.forEachRow(
            "SELECT k.term AS term FROM tracked t JOIN keyword k ON k.id = t.keywordId WHERE t.appId = ? AND "
            "t.country = ?",
            {appId.rawValue, country}, [&](const sql::Row& row) { seen.insert(row.get<std::string>("term")); });
        std::vector<const CSVKeyword*> added;
        std::vector<NormalizedTerm> terms;
        for (const CSVKeyword* row : rows) {
            // The insert both tests and marks the term, and it stands last so that a refused term
            // is never marked. With "chess" tracked and rows chess, go, go, only the first go row
            // passes; the notes and tags of the second are not used.
            if (row->term.empty() || row->term.tooLong() || !seen.insert(row->term.text()).second) continue;
            added.push_back(row);
            terms.push_back(row->term);
        }
        // With nothing new the write ends before notes, tags or the market are touched, so
        // keywords tracked earlier keep the notes they have.
        if (added.empty()) return std::int64_t{0};
        // These terms have passed the same empty and length tests that trackTerms makes and are
        // distinct, so it skips none of them and keywordIds[i] belongs to added[i]. Loosening the
        // filter above would break that pairing and give notes to the wrong keyword.
        const auto keywordIds = trackTerms(connection, appId, terms, country, now);
        connection.execute("INSERT OR IGNORE INTO appCountry (appId, country) VALUES (?, ?)",
                           {appId.rawValue, country});
        if (includeNotesAndTags) {
            // Each tag is made once and given to all its keywords together, in the order the tags
            // first come: a keyword may bring a hundred of them.
            std::vector<std::pair<std::string_view, std::vector<std::int64_t>>> tagged;
            // Maps a tag to its position in tagged, which holds the order. The keys are views of
            // the text in the caller's rows, so those rows must stay unchanged until the tags are
            // written.
            std::unordered_map<std::string_view, std::size_t> tagIndex;
            // The smaller of the two sizes keeps both indexes in range should the lists ever
            // differ in length.
            for (std::size_t i = 0; i < std::min(added.size(), keywordIds.size()); ++i) {
                // A row without notes needs no statement, since trackTerms has just inserted its
                // tracked row with none.
                if (added[i]->notes) {
                    connection.execute("UPDATE tracked SET notes = ? WHERE appId = ? AND keywordId = ? AND country = ?",
                                       {added[i]->notes, appId.rawValue, keywordIds[i], country});
                }
                for (const auto& tag : added[i]->tags) {
                    // tagged.size() is taken before the append, so it is the position the new
                    // entry will get; for a known tag it is ignored and the stored position is
                    // used. Keywords 5 with tags a, b and 6 with tag b give a: 5 and b: 5, 6.
                    const auto [at, isNew] = tagIndex.try_emplace(tag, tagged.size());
                    if (isNew) tagged.emplace_back(tag, std::vector<std::int64_t>{});
                    tagged[at->second].second.push_back(keywordIds[i]);
                }
            }
            for (const auto& [tag, ids] : tagged) TagRepository::add(connection, tag, ids, appId, country, now);
        }
        return static_cast<std::int64_t>(keywordIds.size());
    });
}

void TrackingRepository::untrack(AppID appId, std::int64_t keywordId, std::string_view country) const {
    // The span points at the by-value parameter, which outlives the nested call.
    untrack(appId, std::span(&keywordId, 1), country);
}

void TrackingRepository::untrack(AppID appId, std::span<const std::int64_t> keywordIds,
                                 std::string_view country) const {
    // An empty selection opens no write at all.
    if (keywordIds.empty()) return;
    db.write([&](Connection& connection) {
        // The key is app, keyword and market together, so the same keyword stays tracked by other
        // apps and in other markets. The keyword's own record is not deleted here.
        for (const auto keywordId : keywordIds)
            sql::deleteRecordByKey<TrackedRecord>(connection, {appId.rawValue, keywordId, country});
        connection.noteChangedKeys({keywordIds.begin(), keywordIds.end()});
    });
}

sql::Observer TrackingRepository::observeTrackedTerms(AppID appId, std::string_view country,
                                                      std::function<void(std::vector<std::string>)> onTerms,
                                                      std::function<void(std::exception_ptr)> onError) const {
    // The fetch runs again after later commits, long after this call has returned, so it owns a
    // copy of the country instead of the caller's view. appId is captured by value for the same
    // reason.
    return db.writer().observe<std::vector<std::string>>(
        [appId, country = std::string(country)](Connection& connection) {
            return connection.fetchColumn<std::string>(
                "SELECT k.term FROM tracked t JOIN keyword k ON k.id = t.keywordId\n"
                "WHERE t.appId = ? AND t.country = ? ORDER BY k.term",
                {appId.rawValue, country});
        },
        std::move(onTerms), std::move(onError));
}

std::vector<TrackedKeyword> TrackingRepository::trackedKeywords(AppID appId, std::string_view country) const {
    return db.read([&](Connection& connection) {
        std::vector<TrackedKeyword> keywords;
        connection.forEachRow(
            "SELECT t.keywordId AS keywordId, k.term AS term, t.notes AS notes, t.addedAt AS addedAt\n"
            "FROM tracked t JOIN keyword k ON k.id = t.keywordId\n"
            "WHERE t.appId = ? AND t.country = ?\n"
            "ORDER BY k.term",
            {appId.rawValue, country}, [&](const sql::Row& row) {
                // The braces fill the struct by position, so the order here has to follow the
                // order of its fields.
                keywords.push_back({row.get<std::int64_t>("keywordId"), row.get<std::string>("term"),
                                    row.get<std::optional<std::string>>("notes"), row.get<Date>("addedAt")});
            });
        return keywords;
    });
}

void TrackingRepository::setNotes(AppID appId, std::int64_t keywordId, std::string_view country,
                                  const std::optional<std::string>& notes) const {
    db.write([&](Connection& connection) {
        // An empty optional is bound as NULL, which clears the notes. If the app does not track
        // the keyword in this market, the UPDATE matches no row and none is created.
        connection.execute("UPDATE tracked SET notes = ? WHERE appId = ? AND keywordId = ? AND country = ?",
                           {notes, appId.rawValue, keywordId, country});
        connection.noteChangedKeys({keywordId});
    });
}

std::vector<TrackingRepository::TrackedPair> TrackingRepository::distinctKeywordCountryPairs() const {
    return db.read([](Connection& connection) {
        std::vector<TrackedPair> pairs;
        // DISTINCT folds together the apps that share a keyword and market: two apps tracking
        // keyword 4 in "us" give one pair, while "us" and "de" give two.
        connection.forEachRow(
            "SELECT DISTINCT t.keywordId AS keywordId, k.term AS term, t.country AS country\n"
            "FROM tracked t JOIN keyword k ON k.id = t.keywordId\n"
            "ORDER BY k.term, t.country",
            {}, [&](const sql::Row& row) {
                pairs.push_back({row.get<std::int64_t>("keywordId"), row.get<std::string>("term"),
                                 row.get<std::string>("country")});
            });
        return pairs;
    });
}

std::vector<AppID> TrackingRepository::trackedAppIds(std::int64_t keywordId, std::string_view country) const {
    // The ids are fetched as plain integers and wrapped in AppID only after the read has ended.
    return appIds(db.read([&](Connection& connection) {
        return connection.fetchColumn<std::int64_t>(
            "SELECT appId FROM tracked WHERE keywordId = ? AND country = ? ORDER BY appId", {keywordId, country});
    }));
}

std::vector<AppID> TrackingRepository::trackedAppIdsWithoutInsight(std::int64_t keywordId, std::string_view country,
                                                                   std::string_view day) const {
    // NOT EXISTS ties the insight to the same app, keyword and market as the tracked row, so an
    // insight of another app or another day does not hide this one. The arguments bind in the
    // order of the question marks, with the day last, inside the subquery.
    return appIds(db.read([&](Connection& connection) {
        return connection.fetchColumn<std::int64_t>(
            "SELECT t.appId FROM tracked t\n"
            "WHERE t.keywordId = ? AND t.country = ?\n"
            "  AND NOT EXISTS (\n"
            "      SELECT 1 FROM appKeywordInsight i\n"
            "      WHERE i.appId = t.appId AND i.keywordId = t.keywordId AND i.country = t.country AND i.day = ?\n"
            "  )\n"
            "ORDER BY t.appId",
            {keywordId, country, day});
    }));
}

std::set<std::string> TrackingRepository::trackedTermSet(std::string_view country) const {
    // Several apps may track one term in the market, so DISTINCT keeps the fetched list short. The
    // query needs no ORDER BY because the set sorts the terms itself.
    const auto terms = db.read([&](Connection& connection) {
        return connection.fetchColumn<std::string>(
            "SELECT DISTINCT k.term FROM tracked t\n"
            "JOIN keyword k ON k.id = t.keywordId\n"
            "WHERE t.country = ?",
            {country});
    });
    return {terms.begin(), terms.end()};
}

// A market in which the app tracks nothing forms no group and is therefore absent from the map,
// not present with 0.
std::map<std::string, std::int64_t> TrackingRepository::keywordCounts(AppID appId) const {
    return db.read([&](Connection& connection) {
        std::map<std::string, std::int64_t> counts;
        connection.forEachRow(
            "SELECT country, COUNT(*) AS n FROM tracked WHERE appId = ? GROUP BY country", {appId.rawValue},
            [&](const sql::Row& row) { counts[row.get<std::string>("country")] = row.get<std::int64_t>("n"); });
        return counts;
    });
}

// The keyword ids come from the caller; only notes and tags are read from the source, whose rows
// stay as they are. Keywords are shared between apps, so a copy refers to the same id and makes no
// new keyword.
std::int64_t TrackingRepository::copy(const std::vector<std::int64_t>& keywordIds, AppID fromApp,
                                      std::string_view fromCountry, AppID toApp, std::string_view toCountry,
                                      bool includeNotesAndTags, Date now) const {
    return db.write([&](Connection& connection) {
        std::int64_t added = 0;
        for (const auto keywordId : keywordIds) {
            const auto notes = connection.fetchOne<std::string>(
                "SELECT notes FROM tracked WHERE appId = ? AND keywordId = ? AND country = ?",
                {fromApp.rawValue, keywordId, fromCountry});
            // An ignored insert adds 0, so three ids of which the target tracks one already return
            // 2. That existing row keeps its own notes and date, and new rows are dated now, not
            // with the source's date.
            added += connection.execute(
                "INSERT OR IGNORE INTO tracked (appId, keywordId, country, addedAt, notes) VALUES (?, ?, ?, ?, ?)",
                {toApp.rawValue, keywordId, toCountry, now, includeNotesAndTags ? notes : std::nullopt});
            if (includeNotesAndTags) {
                // This runs even when the tracked row existed before: the target gains the
                // source's tags, keeps its own, and OR IGNORE passes over those it has in common.
                connection.execute(
                    "INSERT OR IGNORE INTO keywordTag (appId, keywordId, country, tagId)\n"
                    "SELECT ?, keywordId, ?, tagId FROM keywordTag WHERE appId = ? AND keywordId = ? AND country = ?",
                    {toApp.rawValue, toCountry, fromApp.rawValue, keywordId, fromCountry});
            }
        }
        // Sits outside the loop and does not depend on the count, so the market is recorded even
        // when no row was added.
        connection.execute("INSERT OR IGNORE INTO appCountry (appId, country) VALUES (?, ?)",
                           {toApp.rawValue, toCountry});
        connection.noteChangedKeys(keywordIds);
        return added;
    });
}

}
