/*
 * Rates one app from its ratings, rating pace, stars and age, and measures how its title or
 * subtitle covers a term. Both results feed gap, which sets them against a keyword's difficulty.
 */
#include "scoring/AppStrength.hpp"

#include "scoring/StrengthCurves.hpp"
#include "scoring/TextMatch.hpp"

namespace kestravo::AppStrength {

double score(const Competitor& app, Date now) {
    const auto count = static_cast<double>(app.ratingCount);
    // Without a release date the pace still counts, at four times the ratings, but the age part is
    // 0.
    const auto years = StrengthCurves::years(app.releaseDate, now);
    // A new app is credited with four times its ratings as its yearly pace.
    const double perYear = (!years || *years <= 0.25) ? 4 * count : count / *years;
    const double volume = StrengthCurves::ratingVolumeScore(count);
    const double pace = StrengthCurves::velocityScore(perYear);
    const double stars = StrengthCurves::quality(app.averageRating);
    const double age = years ? StrengthCurves::ageScore(*years) : 0;
    // The weights add up to 1, so the result is a weighted average of the four parts.
    return 0.15 * stars + (0.25 * pace + 0.45 * volume) + 0.15 * age;
}

double titleRelevance(std::string_view term, std::string_view title, std::optional<std::string_view> subtitle) {
    const auto words = TextMatch::tokens(term);
    if (words.empty()) return 0;
    // The title is tried first and the values never add up: a term covered by both gives 20, not
    // 28.
    if (TextMatch::coversAllWords(TextMatch::tokens(title), words)) return 20;
    if (subtitle && TextMatch::coversAllWords(TextMatch::tokens(*subtitle), words)) return 8;
    return 0;
}

double gap(std::int64_t difficulty, double strength, double relevance) {
    // Negative when the app outweighs the keyword: 50 - (40 + 20) = -10.
    return static_cast<double>(difficulty) - (strength + relevance);
}

}
