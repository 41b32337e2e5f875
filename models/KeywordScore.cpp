/*
 * Moves keyword scores and autocomplete observations to JSON and back, and gives a popularity
 * source its display wording. toJson and fromJson spell the same keys by hand, so a key renamed in
 * one must be renamed in the other for a written record to read back. Records carry
 * toString(popSource), not label, so the display wording can change without touching them.
 */
#include "models/KeywordScore.hpp"

#include "models/EnumJson.hpp"

namespace kestravo {

std::string_view label(PopularitySource source) {
    switch (source) {
        case PopularitySource::estimated: return "Estimated";
        case PopularitySource::estimatedCapped: return "Estimated (capped)";
        case PopularitySource::apple: return "Apple Ads";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; without
    // it control would run off the end of the function.
    return "Estimated";
}

Json KeywordScore::toJson() const {
    Json subScores = Json::object();
    // An empty map still leaves an empty object to write, which fromJson needs because it treats
    // the key as required.
    for (const auto& [factor, value] : difficultySubScores) subScores[factor] = json::number(value);
    Json json{{"keywordId", keywordId}, {"country", country}, {"day", day}};
    json::writeOptional(json, "popularity", popularity);
    json["popSource"] = toString(popSource);
    json::writeOptional(json, "popInternal", popInternal);
    json::writeOptional(json, "popApple", popApple);
    json::writeOptional(json, "popCap", popCap);
    json["difficulty"] = difficulty;
    json["difficultySubScores"] = std::move(subScores);
    json["flags"] = flags;
    json["formulaVersion"] = formulaVersion;
    return json;
}

KeywordScore KeywordScore::fromJson(const Json& json) {
    using json::readOptional;
    using json::required;
    KeywordScore score;
    score.keywordId = json::toInt64(required(json, "keywordId"));
    score.country = json::toString(required(json, "country"));
    score.day = json::toString(required(json, "day"));
    score.popularity = readOptional<std::int64_t>(json, "popularity", json::toInt64);
    score.popSource = json::toEnum<PopularitySource>(required(json, "popSource"), "PopularitySource");
    score.popInternal = readOptional<std::int64_t>(json, "popInternal", json::toInt64);
    score.popApple = readOptional<std::int64_t>(json, "popApple", json::toInt64);
    score.popCap = readOptional<std::int64_t>(json, "popCap", json::toInt64);
    score.difficulty = json::toInt64(required(json, "difficulty"));
    const auto& subScores = required(json, "difficultySubScores");
    // items() also walks an array, with the indices as keys, so without this check a list would
    // read as factors named "0", "1" and so on.
    json::requireObject(subScores, "difficultySubScores");
    for (const auto& [factor, value] : subScores.items()) score.difficultySubScores[factor] = json::toDouble(value);
    const auto& flags = required(json, "flags");
    // A range-for over a lone JSON value visits that value once, and over null visits nothing, so
    // without this check "x" would pass as a one-flag list and null as no flags.
    if (!flags.is_array()) throw DecodingError("Expected an array for flags");
    for (const auto& flag : flags) score.flags.push_back(json::toString(flag));
    score.formulaVersion = json::toString(required(json, "formulaVersion"));
    return score;
}

Json AutocompleteObservation::toJson() const {
    Json json{{"found", found}};
    json::writeOptional(json, "prefixLength", prefixLength);
    json["termLength"] = termLength;
    json::writeOptional(json, "slot", slot);
    json::writeOptional(json, "priority", priority);
    return json;
}

AutocompleteObservation AutocompleteObservation::fromJson(const Json& json) {
    using json::readOptional;
    // Filled by position in the struct's declaration order. prefixLength, slot and priority share
    // one type, so swapping two of them would still compile.
    return {json::toBool(json::required(json, "found")),
            readOptional<std::int64_t>(json, "prefixLength", json::toInt64),
            json::toInt64(json::required(json, "termLength")), readOptional<std::int64_t>(json, "slot", json::toInt64),
            readOptional<std::int64_t>(json, "priority", json::toInt64)};
}

}
