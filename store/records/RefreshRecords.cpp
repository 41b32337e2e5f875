/*
 * Moves search reads, rank points, scores and insights between model values and table rows. Lists
 * and maps travel as JSON blobs and enumerations as words; both are encoded in the `from` methods
 * and decoded in the `to...` methods, while fromRow copies the columns without looking inside
 * them. Damaged JSON therefore shows up at conversion, not when the row is read. The results are
 * filled by position and depend on the field order in the structs.
 */
#include "store/records/RefreshRecords.hpp"

#include "models/DayKey.hpp"
#include "store/records/StoredJson.hpp"

namespace kestravo {

// The day is derived from the same fetchedAt that is stored beside it, so the two columns cannot
// disagree. The search term is left out: the row holds just keywordId.
SearchReadRecord SearchReadRecord::from(const RankedSearch& read, std::int64_t keywordId) {
    return {std::nullopt,
            keywordId,
            read.countryCode(),
            DayKey::from(read.fetchedAt()),
            read.fetchedAt(),
            std::string(toString(read.source())),
            read.resultCount(),
            stored::jsonBlob(RankedSearch::idsToJson(read.rankedIds())),
            stored::jsonBlob(Competitor::listToJson(read.competitors()))};
}

SearchReadRecord SearchReadRecord::fromRow(const sql::Row& row) {
    return {row.get<std::optional<std::int64_t>>("id"),
            row.get<std::int64_t>("keywordId"),
            row.get<std::string>("country"),
            row.get<std::string>("day"),
            row.get<Date>("fetchedAt"),
            row.get<std::string>("source"),
            row.get<std::int64_t>("resultCount"),
            row.get<sql::Blob>("rankedIds"),
            row.get<sql::Blob>("competitors")};
}

// The caller supplies the term because the row does not hold it; it has to be the text that
// belongs to keywordId. The stored day is not passed on, since fetchedAt carries that information.
RankedSearch SearchReadRecord::toRankedSearch(std::string term) const {
    auto ids = RankedSearch::idsFromJson(stored::parseJson(rankedIds));
    auto list = Competitor::listFromJson(stored::parseJson(competitors));
    // Whatever is not exactly "appStoreSSR" reads as itunes, so a source added later would be
    // misread here without an error until this line knows it.
    const auto readSource = source == "appStoreSSR" ? SearchSource::appStoreSSR : SearchSource::itunes;
    return RankedSearch(std::move(term), country, fetchedAt, ids, list, resultCount, readSource);
}

// A missing position is copied as missing, here and in both methods below, so it stays distinct
// from a number.
RankPointRecord RankPointRecord::from(const RankPoint& point) {
    return {point.appId.rawValue, point.keywordId, point.country, point.day, point.position};
}

RankPointRecord RankPointRecord::fromRow(const sql::Row& row) {
    return {row.get<std::int64_t>("appId"), row.get<std::int64_t>("keywordId"), row.get<std::string>("country"),
            row.get<std::string>("day"), row.get<std::optional<std::int64_t>>("position")};
}

RankPoint RankPointRecord::toRankPoint() const { return {AppID{appId}, keywordId, country, day, position}; }

KeywordScoreRecord KeywordScoreRecord::from(const KeywordScore& score) {
    // Starts as an object, not as an empty Json value, so a score without sub-scores still stores
    // an object and passes the requireObject check in toScore.
    Json subScores = Json::object();
    for (const auto& [factor, value] : score.difficultySubScores) subScores[factor] = json::number(value);
    return {score.keywordId,
            score.country,
            score.day,
            score.popularity,
            std::string(toString(score.popSource)),
            score.popInternal,
            score.popApple,
            score.popCap,
            score.difficulty,
            stored::jsonBlob(subScores),
            stored::jsonBlob(Json(score.flags)),
            score.formulaVersion};
}

// popInternal, popApple and popCap share one type and are told apart by position alone; keep them
// in the order of the struct.
KeywordScoreRecord KeywordScoreRecord::fromRow(const sql::Row& row) {
    return {row.get<std::int64_t>("keywordId"),
            row.get<std::string>("country"),
            row.get<std::string>("day"),
            row.get<std::optional<std::int64_t>>("popularity"),
            row.get<std::string>("popSource"),
            row.get<std::optional<std::int64_t>>("popInternal"),
            row.get<std::optional<std::int64_t>>("popApple"),
            row.get<std::optional<std::int64_t>>("popCap"),
            row.get<std::int64_t>("difficulty"),
            row.get<sql::Blob>("difficultySubScores"),
            row.get<sql::Blob>("flags"),
            row.get<std::string>("formulaVersion")};
}

KeywordScore KeywordScoreRecord::toScore() const {
    KeywordScore score;
    score.keywordId = keywordId;
    score.country = country;
    score.day = day;
    score.popularity = popularity;
    // An unknown word becomes `estimated` instead of failing, unlike the JSON columns below, where
    // a wrong shape stops the conversion.
    score.popSource = stored::wordOr(popSource, PopularitySource::estimated);
    score.popInternal = popInternal;
    score.popApple = popApple;
    score.popCap = popCap;
    score.difficulty = difficulty;
    const Json subScores = stored::parseJson(difficultySubScores);
    // The shape is checked before the loop, so a column holding a list, for example, is refused
    // and not read as factors.
    json::requireObject(subScores, "difficultySubScores");
    for (const auto& [factor, value] : subScores.items()) score.difficultySubScores[factor] = json::toDouble(value);
    const Json flagList = stored::parseJson(flags);
    if (!flagList.is_array()) throw DecodingError("Expected an array of flags");
    // Flags keep their stored order. One entry that cannot be converted fails the whole score, so
    // no half-filled score is returned.
    for (const auto& flag : flagList) score.flags.push_back(json::toString(flag));
    score.formulaVersion = formulaVersion;
    return score;
}

AppKeywordInsightRecord AppKeywordInsightRecord::from(const AppKeywordInsight& insight) {
    return {insight.appId.rawValue, insight.keywordId,
            insight.country,        insight.day,
            insight.expectedRank,   std::string(toString(insight.rankSource)),
            insight.downloadsLow,   insight.downloadsHigh,
            insight.opportunity,    std::string(toString(insight.classification))};
}

// downloadsLow comes before downloadsHigh; both are doubles, so swapping them would compile and
// turn the range around.
AppKeywordInsightRecord AppKeywordInsightRecord::fromRow(const sql::Row& row) {
    return {row.get<std::int64_t>("appId"),        row.get<std::int64_t>("keywordId"),
            row.get<std::string>("country"),       row.get<std::string>("day"),
            row.get<std::int64_t>("expectedRank"), row.get<std::string>("rankSource"),
            row.get<double>("downloadsLow"),       row.get<double>("downloadsHigh"),
            row.get<std::int64_t>("opportunity"),  row.get<std::string>("classification")};
}

// Both words are compared exactly: "Observed" with a capital would read as modeled.
AppKeywordInsight AppKeywordInsightRecord::toInsight() const {
    return {AppID{appId}, keywordId,
            country,      day,
            expectedRank, rankSource == "observed" ? RankSource::observed : RankSource::modeled,
            downloadsLow, downloadsHigh,
            opportunity,  stored::wordOr(classification, OpportunityClassification::skip)};
}

// The id, lastError and nextAttemptAt may be NULL; the other columns are read as plain values. The
// kind and status words are not checked.
RefreshJobRecord RefreshJobRecord::fromRow(const sql::Row& row) {
    return {row.get<std::optional<std::int64_t>>("id"),
            row.get<std::string>("kind"),
            row.get<std::int64_t>("keywordId"),
            row.get<std::string>("country"),
            row.get<std::string>("day"),
            row.get<std::string>("status"),
            row.get<std::int64_t>("attempts"),
            row.get<std::optional<std::string>>("lastError"),
            row.get<Date>("updatedAt"),
            row.get<std::optional<Date>>("nextAttemptAt")};
}

}
