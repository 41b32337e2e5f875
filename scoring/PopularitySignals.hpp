#pragma once

// Twelve 0 ... 1 signals of a term's popularity, read from one search read and the term's
// autocomplete evidence.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/KeywordScore.hpp"
#include "models/RankedSearch.hpp"

namespace kestravo {

struct PopularitySignals {
    double fResult = 0; // size of the result set
    double fLeader = 0; // rating strength of the leading apps
    double fTitle = 0; // share of names covering the term's words
    double fExact = 0; // share of names holding the term as a phrase
    double fDepth = 0; // rating strength of the typical competitor
    double fSpec = 0; // how specific (long, many-worded) the term is
    double fAuto = 0; // autocomplete strength
    double xTop1Exact = 0; // the best-ranked name holds the term as a phrase
    double xBrand = 0; // the term looks like the best-ranked app's brand
    double fDominance = 0; // lead of the first app over the second in ratings
    double fAutoFound = 0; // autocomplete offered the term
    double fAutoEarly = 0; // how short a prefix autocomplete needed
    bool hasCompetitors = false;

    // The twelve signal names, in field order.
    static const std::array<std::string_view, 12>& names();

    static PopularitySignals compute(std::string_view term, const std::vector<Competitor>& competitors,
                                     std::int64_t resultCount,
                                     const std::optional<AutocompleteObservation>& autocomplete,
                                     double autocompleteScore);

    // The signals from their named form: a missing name gives 0, other names are ignored.
    static PopularitySignals fromNamed(const std::map<std::string, double>& named, bool hasCompetitors);

    // The signal of that name; none for any other name.
    std::optional<double> signal(std::string_view name) const;
    std::map<std::string, double> named() const;

    friend bool operator==(const PopularitySignals&, const PopularitySignals&) = default;
};

namespace AutocompleteSignal {
// 0 when the term was not offered; otherwise at least 0.05 and at most 1.
double score(const AutocompleteObservation& observation);
}

}
