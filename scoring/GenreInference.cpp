/*
 * Maps store genre ids to Apple Ads genres and votes on one genre for a search term. GenreMap
 * holds the id table, decoded from JSON or loaded once from the bundled resource; infer looks up
 * each leading competitor in it and weights the votes by rank.
 */
#include "scoring/GenreInference.hpp"

#include <algorithm>
#include <utility>

#include "models/Json.hpp"
#include "resources/Resources.hpp"

namespace kestravo {

GenreMap GenreMap::decode(std::string_view bytes) {
    const Json root = json::parse(bytes);
    const Json& entries = json::required(root, "map");
    json::requireObject(entries, "map");
    std::unordered_map<std::string, std::string> map;
    for (const auto& [id, genre] : entries.items()) map.emplace(id, json::toString(genre));
    return GenreMap(std::move(map));
}

const GenreMap& GenreMap::shipped() {
    // The empty fallback is kept too, so a failed load is not tried again during the run.
    static const GenreMap map = [] {
        const auto bytes = resources::find("appstore-genre-map.json");
        if (!bytes) return GenreMap();
        try {
            return decode(*bytes);
        } catch (const DecodingError&) {
            return GenreMap();
        }
    }();
    return map;
}

std::optional<std::string> GenreMap::appleAdsGenre(std::int64_t genreId) const {
    // Ids are compared as plain decimal text: 6014 finds the key "6014" but not "06014".
    const auto found = map_.find(std::to_string(genreId));
    if (found == map_.end()) return std::nullopt;
    return found->second;
}

namespace GenreInference {

std::optional<std::string> appleAdsGenre(std::int64_t genreId, const GenreMap& map) {
    return map.appleAdsGenre(genreId);
}

std::optional<std::string> infer(const std::vector<Competitor>& competitors, const GenreMap& map) {
    const std::size_t k = std::min<std::size_t>(competitors.size(), 10);
    double total = 0;
    // In order of first appearance, so an exact tie goes to the better-ranked genre.
    std::vector<std::pair<std::string, double>> weights;
    for (std::size_t i = 0; i < k; ++i) {
        const double weight = 1.0 / static_cast<double>(i + 1);
        // Apps without a known genre still add to the total and so weaken every share. If the
        // first app is unmapped and the second is GAMES, GAMES holds 0.5 of 1.5, or 0.33, and
        // infer returns nothing.
        total += weight;
        const auto& id = competitors[i].primaryGenreId;
        const auto genre = id ? map.appleAdsGenre(*id) : std::nullopt;
        if (!genre) continue;
        auto entry = std::find_if(weights.begin(), weights.end(), [&](const auto& e) { return e.first == *genre; });
        if (entry == weights.end())
            weights.emplace_back(*genre, weight);
        else
            entry->second += weight;
    }
    // Covers an empty competitor list as well as one where no app has a mapped genre, and keeps
    // front() below valid.
    if (!(total > 0) || weights.empty()) return std::nullopt;
    const auto* best = &weights.front();
    for (const auto& entry : weights) {
        if (entry.second > best->second) best = &entry;
    }
    if (best->second / total >= kMinimumShare) return best->first;
    return std::nullopt;
}

} // namespace GenreInference
} // namespace kestravo
