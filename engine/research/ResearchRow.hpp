#pragma once

// A term met while researching around a seed phrase.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "engine/research/ValueHash.hpp"
#include "models/EnumWords.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

struct ResearchRow {
    // A hint of the seed itself, or of the seed followed by a letter.
    enum class Source { hint, expanded };

    std::string term; // normalised
    Source source = Source::hint;
    std::optional<std::int64_t> popularity;
    std::optional<std::int64_t> difficulty;
    bool alreadyTracked = false; // tracked by some app in the market

    auto fields() const { return std::tie(term, source, popularity, difficulty, alreadyTracked); }
    KESTRAVO_VALUE_EQUALITY(ResearchRow)
};

template <> struct EnumWords<ResearchRow::Source> {
    static constexpr std::array<std::pair<ResearchRow::Source, std::string_view>, 2> words{
        {{ResearchRow::Source::hint, "hint"}, {ResearchRow::Source::expanded, "expanded"}}};
};

}

KESTRAVO_VALUE_HASH(kestravo::ResearchRow)
