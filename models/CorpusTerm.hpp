#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "models/EnumWords.hpp"
#include "models/Json.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// One search term of the keyword corpus of a storefront.
struct CorpusTerm {
    // Where the term came from.
    enum class Source { apple, autocomplete };

    std::string country; // two-letter storefront code
    std::string term; // normalised
    Source source = Source::apple;
    std::optional<std::int64_t> popularity;
    std::optional<std::string> genre; // raw Apple Ads genre
    std::string firstSeen; // day key

    // The storefront, a tab, then the term.
    std::string id() const { return country + '\t' + term; }

    Json toJson() const;
    static CorpusTerm fromJson(const Json& json);

    auto fields() const { return std::tie(country, term, source, popularity, genre, firstSeen); }
    KESTRAVO_VALUE_EQUALITY(CorpusTerm)
};

template <> struct EnumWords<CorpusTerm::Source> {
    static constexpr std::array<std::pair<CorpusTerm::Source, std::string_view>, 2> words{
        {{CorpusTerm::Source::apple, "apple"}, {CorpusTerm::Source::autocomplete, "autocomplete"}}};
};

std::string_view label(CorpusTerm::Source source);

}
