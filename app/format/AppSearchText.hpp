#pragma once

// The texts of the App Store search panel's results: the query's words marked in a name, the
// developer and figure lines, and the titles around the ranking-keywords picker.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "models/StoreApp.hpp"

namespace kestravo {

struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Every occurrence in the name of each word of the query (split at single spaces, words of one
// character left out), whatever the letter case, in positions of the name.
std::vector<TextRange> queryHighlights(const QString& name, const QString& query);

// "Developer · Genre", or the developer alone.
QString developerLine(const StoreApp& app);
// In the current locale: "Rating count: 1,200", "Average rating: 4.5", "Released: Mar 14, 2019".
QString ratingCountText(std::int64_t count);
QString averageRatingText(double rating);
QString releasedText(const Date& date);
// "12 results".
QString resultsCountText(std::size_t count);

// The ranking-keywords picker of a result.
QString rankingKeywordsTitle(const StoreApp& app);
QString rankingKeywordsSubtitle(std::size_t rows, const std::string& marketKey);

}
