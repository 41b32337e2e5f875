#pragma once

// The Apple Ads genre of a store genre id, and of a search term from the genres of the apps
// that rank for it (harmonic weights over the first ten).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/RankedSearch.hpp"

namespace kestravo {

class GenreMap {
public:
    GenreMap() = default;
    explicit GenreMap(std::unordered_map<std::string, std::string> map) : map_(std::move(map)) {}
    // {"map": {"6014": "GAMES", …}}; throws DecodingError for any other shape.
    static GenreMap decode(std::string_view bytes);
    // Loaded once from "appstore-genre-map.json"; empty when it is missing or malformed.
    static const GenreMap& shipped();

    std::optional<std::string> appleAdsGenre(std::int64_t genreId) const;

private:
    std::unordered_map<std::string, std::string> map_;
};

namespace GenreInference {

inline constexpr double kMinimumShare = 0.4;

std::optional<std::string> appleAdsGenre(std::int64_t genreId, const GenreMap& map = GenreMap::shipped());
std::optional<std::string> infer(const std::vector<Competitor>& competitors, const GenreMap& map = GenreMap::shipped());

}
}
