/*
 * Turns a term, its ranked competitors and an autocomplete observation into the named signals of
 * the popularity model. compute splits the term and the competitor names into words once and hands
 * them to small helpers, one for each kind of evidence. Rating counts go through a logarithm, so
 * that a few huge apps don't drown the rest. The table kFields ties each signal's name to its
 * member, and all access by name runs through it. AutocompleteSignal::score gives a value in the
 * range that compute keeps for its autocomplete score.
 */
#include "scoring/PopularitySignals.hpp"

#include <algorithm>
#include <cmath>

#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"
#include "scoring/ScoreMath.hpp"
#include "scoring/TextMatch.hpp"

namespace kestravo {
namespace {

// count + 1 without overflowing at the largest count.
double countPlusOne(std::int64_t count) { return count == INT64_MAX ? 0x1p63 : static_cast<double>(count + 1); }

// Averages the first three competitors, or as many as there are, so a short list isn't diluted.
// Dividing by 7 puts the top at about ten million ratings; 999 ratings count as 3 / 7, or about
// 0.43.
double leaderStrength(const std::vector<Competitor>& competitors) {
    const std::size_t k = std::min<std::size_t>(competitors.size(), 3);
    if (k == 0) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < k; ++i) sum += std::log10(countPlusOne(competitors[i].ratingCount)) / 7;
    return std::min(1.0, sum / static_cast<double>(k));
}

// Uses the median of all competitors, so one giant at the top hardly moves it. A median of 999
// gives about 0.43, and a median of 0 gives 0.
double depth(const std::vector<Competitor>& competitors) {
    std::vector<double> counts;
    for (const auto& c : competitors) counts.push_back(static_cast<double>(c.ratingCount));
    return std::min(1.0, std::log10(scoremath::median(std::move(counts)) + 1) / 7);
}

double specificity(std::string_view term, std::size_t wordCount) {
    const auto characters = static_cast<double>(text::graphemeCount(KeywordNormalizer::normalize(term)));
    // Length counts only beyond 12 characters, and each word after the first adds 0.175. A term of
    // 21 characters and four words gets 0.09 + 0.525 = 0.615.
    const double s = std::max(0.0, characters - 12) / 30 * 0.3 + (static_cast<double>(wordCount) - 1) * 0.25 * 0.7;
    // A term without words makes the word part negative, which the clamp turns into 0.
    return scoremath::clamp(s, 0, 1);
}

// Whether `prefix` is made of the leading characters of `name` (both normalised).
bool startsWithCharacters(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix)) return false;
    if (name.size() == prefix.size()) return true;
    std::size_t offset = 0;
    // Equal bytes aren't enough: the prefix must also end where a character of the name ends. A
    // plain "e" therefore doesn't match a name that opens with "e" plus a combining accent.
    for (auto character : text::graphemes(name)) {
        if (offset == prefix.size()) return true;
        if (offset > prefix.size()) return false;
        offset += character.size();
    }
    return false;
}

double brand(const Competitor& leader, std::string_view term, const std::vector<std::string>& termWords) {
    // A term without words would otherwise pass the tests below, since all_of is true for an empty
    // list.
    if (termWords.empty()) return 0;
    if (startsWithCharacters(KeywordNormalizer::normalize(leader.name), KeywordNormalizer::normalize(term))) return 1;
    const auto developerWords = TextMatch::tokens(leader.developerName);
    if (developerWords.empty()) return 0;
    // The developer name must contain every word of the term, in any order.
    const bool all = std::all_of(termWords.begin(), termWords.end(), [&](const std::string& word) {
        return std::find(developerWords.begin(), developerWords.end(), word) != developerWords.end();
    });
    return all ? 1 : 0;
}

double dominance(const std::vector<Competitor>& competitors) {
    if (competitors.empty()) return 0;
    if (competitors.size() == 1) return 1;
    // Adding 1 to both counts avoids a division by zero. Counts of 9,999 and 99 give a ratio of
    // 100 and a result of 2 / 3; a thousandfold lead reaches 1.
    const double ratio = countPlusOne(competitors[0].ratingCount) / countPlusOne(competitors[1].ratingCount);
    // When the second competitor has more ratings than the first the logarithm is negative, and
    // the clamp makes it 0.
    return scoremath::clamp(std::log10(ratio) / 3, 0, 1);
}

double prefixShare(std::int64_t prefixLength, std::int64_t termLength) {
    return 1 - static_cast<double>(prefixLength - 1) / static_cast<double>(std::max<std::int64_t>(termLength, 1));
}

struct Field {
    std::string_view name;
    double PopularitySignals::*member;
};

// A new signal needs an entry here and larger array sizes, also in names(). Without an entry,
// signal() doesn't know the name and the estimator counts it as 0.
constexpr std::array<Field, 12> kFields{{{"fResult", &PopularitySignals::fResult},
                                         {"fLeader", &PopularitySignals::fLeader},
                                         {"fTitle", &PopularitySignals::fTitle},
                                         {"fExact", &PopularitySignals::fExact},
                                         {"fDepth", &PopularitySignals::fDepth},
                                         {"fSpec", &PopularitySignals::fSpec},
                                         {"fAuto", &PopularitySignals::fAuto},
                                         {"xTop1Exact", &PopularitySignals::xTop1Exact},
                                         {"xBrand", &PopularitySignals::xBrand},
                                         {"fDominance", &PopularitySignals::fDominance},
                                         {"fAutoFound", &PopularitySignals::fAutoFound},
                                         {"fAutoEarly", &PopularitySignals::fAutoEarly}}};

} // namespace

const std::array<std::string_view, 12>& PopularitySignals::names() {
    static const std::array<std::string_view, 12> names = [] {
        std::array<std::string_view, 12> out;
        for (std::size_t i = 0; i < kFields.size(); ++i) out[i] = kFields[i].name;
        return out;
    }();
    return names;
}

PopularitySignals PopularitySignals::compute(std::string_view term, const std::vector<Competitor>& competitors,
                                             std::int64_t resultCount,
                                             const std::optional<AutocompleteObservation>& autocomplete,
                                             double autocompleteScore) {
    const auto termWords = TextMatch::tokens(term);
    const auto names = TextMatch::nameWords(competitors);
    const bool found = autocomplete && autocomplete->found;
    PopularitySignals s;
    s.fResult = resultCount > 200 ? 1 : static_cast<double>(resultCount) / 200;
    s.fLeader = leaderStrength(competitors);
    s.fTitle = TextMatch::titleCoverageShare(names, termWords);
    s.fExact = TextMatch::exactPhraseShare(names, termWords);
    s.fDepth = depth(competitors);
    s.fSpec = specificity(term, termWords.size());
    s.fAuto = scoremath::clamp(autocompleteScore, 0, 1);
    // front() must not be called on an empty list, so these two signals are computed only when
    // there is a leader.
    if (!competitors.empty()) {
        s.xTop1Exact = TextMatch::containsExactPhrase(names.front(), termWords) ? 1 : 0;
        s.xBrand = brand(competitors.front(), term, termWords);
    }
    s.fDominance = dominance(competitors);
    s.fAutoFound = found ? 1 : 0;
    if (found && autocomplete->prefixLength) {
        s.fAutoEarly = scoremath::clamp(prefixShare(*autocomplete->prefixLength, autocomplete->termLength), 0, 1);
    }
    // Lets estimate tell a search without competitors from one whose signals merely came out as
    // zero.
    s.hasCompetitors = !competitors.empty();
    return s;
}

// Names outside the table are ignored, signals not given keep their defaults, and values are taken
// without clamping. hasCompetitors is a separate argument because named() doesn't export it.
PopularitySignals PopularitySignals::fromNamed(const std::map<std::string, double>& named, bool hasCompetitors) {
    PopularitySignals s;
    for (const auto& field : kFields) {
        const auto found = named.find(std::string(field.name));
        if (found != named.end()) s.*field.member = found->second;
    }
    s.hasCompetitors = hasCompetitors;
    return s;
}

std::optional<double> PopularitySignals::signal(std::string_view name) const {
    for (const auto& field : kFields) {
        if (field.name == name) return this->*field.member;
    }
    return std::nullopt;
}

std::map<std::string, double> PopularitySignals::named() const {
    std::map<std::string, double> out;
    for (const auto& field : kFields) out.emplace(field.name, this->*field.member);
    return out;
}

namespace AutocompleteSignal {

double score(const AutocompleteObservation& observation) {
    if (!observation.found || !observation.prefixLength || !observation.slot) return 0;
    // Slot 0 gives 1, slot 2 gives 0.8, and slot 10 or later gives 0.
    const double position = std::max(0.0, 1 - static_cast<double>(*observation.slot) / 10);
    const double prefix = prefixShare(*observation.prefixLength, observation.termLength);
    // Slot 2 with a prefix of 3 out of 10 gives 0.4 × 0.8 + 0.6 × 0.8 = 0.8. The floor of 0.05
    // keeps a poor but real sighting apart from the 0 returned above.
    return scoremath::clamp(0.4 * position + 0.6 * prefix, 0.05, 1);
}

} // namespace AutocompleteSignal
} // namespace kestravo
