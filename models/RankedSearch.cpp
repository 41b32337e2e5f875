/*
 * Builds the record of one App Store search, with compact summaries of its leading apps, and moves
 * it to JSON and back. Fresh results go through the public constructor, which drops repeated ids
 * and cuts both lists to their caps. Records read from JSON go through the private constructor,
 * which moves its arguments in untouched. Code that receives a RankedSearch can therefore meet
 * repeated ids or longer lists when the JSON held them.
 */
#include "models/RankedSearch.hpp"

#include <algorithm>
#include <unordered_set>

#include "models/EnumJson.hpp"
#include "models/Url.hpp"

namespace kestravo {

// Copies by position in Competitor's declaration order, which differs from StoreApp's, so a new
// member must go into the same place in both the struct and this list. Price, version, platform
// and description are left behind.
Competitor Competitor::fromApp(const StoreApp& app) {
    return {app.id,          app.name,          app.developerName, app.developerId,    app.iconURL,
            app.ratingCount, app.averageRating, app.releaseDate,   app.primaryGenreId, app.subtitle};
}

Json Competitor::toJson() const {
    Json json{{"id", id.toJson()}, {"name", name}, {"developerName", developerName}, {"developerId", developerId}};
    json::writeOptional(json, "iconURL", iconURL);
    json["ratingCount"] = ratingCount;
    json["averageRating"] = json::number(averageRating);
    json::writeOptional(json, "releaseDate", releaseDate, json::date);
    json::writeOptional(json, "primaryGenreId", primaryGenreId);
    json::writeOptional(json, "subtitle", subtitle);
    return json;
}

Competitor Competitor::fromJson(const Json& json) {
    using json::readOptional;
    using json::required;
    // Braces evaluate their elements left to right, so when several fields are bad, the first one
    // in this list is the one reported.
    return {AppID::fromJson(required(json, "id")),
            json::toString(required(json, "name")),
            json::toString(required(json, "developerName")),
            json::toInt64(required(json, "developerId")),
            readOptional<std::string>(json, "iconURL", json::toUrl),
            json::toInt64(required(json, "ratingCount")),
            json::toDouble(required(json, "averageRating")),
            readOptional<Date>(json, "releaseDate", json::toDate),
            readOptional<std::int64_t>(json, "primaryGenreId", json::toInt64),
            readOptional<std::string>(json, "subtitle", json::toString)};
}

Json Competitor::listToJson(const std::vector<Competitor>& competitors) {
    Json list = Json::array();
    for (const auto& competitor : competitors) list.push_back(competitor.toJson());
    return list;
}

// An exception from one element ends the whole read; no partial list is returned.
std::vector<Competitor> Competitor::listFromJson(const Json& json) {
    if (!json.is_array()) throw DecodingError("Expected an array of competitors");
    std::vector<Competitor> list;
    list.reserve(json.size());
    for (const auto& element : json) list.push_back(fromJson(element));
    return list;
}

// The Unchecked tag selects this overload and is private, so code outside the class cannot name it
// to skip the public constructor's rules.
RankedSearch::RankedSearch(Unchecked, std::string term, std::string countryCode, Date fetchedAt,
                           std::vector<AppID> rankedIds, std::vector<Competitor> competitors, std::int64_t resultCount,
                           SearchSource source)
    : term_(std::move(term)),
      countryCode_(std::move(countryCode)),
      fetchedAt_(fetchedAt),
      rankedIds_(std::move(rankedIds)),
      competitors_(std::move(competitors)),
      resultCount_(resultCount),
      source_(source) {}

// The lists come by const reference because they are filtered into the members, not taken over
// whole. resultCount is stored as given, so it can differ from the number of kept ids.
RankedSearch::RankedSearch(std::string term, std::string countryCode, Date fetchedAt,
                           const std::vector<AppID>& rankedIds, const std::vector<Competitor>& competitors,
                           std::int64_t resultCount, SearchSource source)
    : term_(std::move(term)),
      countryCode_(std::move(countryCode)),
      fetchedAt_(fetchedAt),
      resultCount_(resultCount),
      source_(source) {
    std::unordered_set<AppID> seen;
    for (const auto id : rankedIds) {
        // The first occurrence wins, so an app keeps its best rank and later ids move up: 7, 9, 7,
        // 4 becomes 7, 9, 4.
        if (!seen.insert(id).second) continue;
        rankedIds_.push_back(id);
        // Checked after the push, so repeats do not use up the cap: the list ends at the 200th
        // distinct id, however many repeats came before it.
        if (rankedIds_.size() == maxRankedIds) break;
    }
    // Taken from the kept ids, so the index into rankedIds_ below stays in range even when more
    // competitors than ids come in.
    const auto limit = std::min(maxCompetitors, rankedIds_.size());
    for (std::size_t i = 0; i < limit && i < competitors.size(); ++i) {
        // Stops at the first mismatch instead of skipping it, so competitor i describes id i
        // throughout. With ids 7, 9, 7, 4 and competitors in that same order, the kept ids are 7,
        // 9, 4; the third competitor is 7 against 4, so two competitors remain.
        if (competitors[i].id != rankedIds_[i]) break;
        competitors_.push_back(competitors[i]);
    }
}

// A linear search for the first match, so a record read with repeated ids gives the best rank.
// With ids 7, 9, 4, app 4 sits at index 2 and gets position 3.
std::optional<std::int64_t> RankedSearch::position(AppID app) const {
    const auto found = std::find(rankedIds_.begin(), rankedIds_.end(), app);
    if (found == rankedIds_.end()) return std::nullopt;
    return static_cast<std::int64_t>(found - rankedIds_.begin()) + 1;
}

// Writes bare numbers, which idsFromJson reads back with toInt64; the two must change together.
Json RankedSearch::idsToJson(const std::vector<AppID>& ids) {
    Json list = Json::array();
    for (const auto id : ids) list.push_back(id.rawValue);
    return list;
}

std::vector<AppID> RankedSearch::idsFromJson(const Json& json) {
    if (!json.is_array()) throw DecodingError("Expected an array of app ids");
    std::vector<AppID> ids;
    ids.reserve(json.size());
    for (const auto& element : json) ids.push_back(AppID{json::toInt64(element)});
    return ids;
}

Json RankedSearch::toJson() const {
    return Json{{"term", term_},
                {"countryCode", countryCode_},
                {"fetchedAt", json::date(fetchedAt_)},
                {"rankedIds", idsToJson(rankedIds_)},
                {"competitors", Competitor::listToJson(competitors_)},
                {"resultCount", resultCount_},
                {"source", toString(source_)}};
}

// Unchecked{} matters here: the public constructor would dedupe and cut the stored lists, so a
// record could come back different from what was written.
RankedSearch RankedSearch::fromJson(const Json& json) {
    using json::required;
    return RankedSearch(
        Unchecked{}, json::toString(required(json, "term")), json::toString(required(json, "countryCode")),
        json::toDate(required(json, "fetchedAt")), idsFromJson(required(json, "rankedIds")),
        Competitor::listFromJson(required(json, "competitors")), json::toInt64(required(json, "resultCount")),
        json::toEnum<SearchSource>(required(json, "source"), "SearchSource"));
}

}
