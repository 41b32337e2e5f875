/*
 * Carries one weighed keyword proposal as a plain value whose fields() tuple drives both equality
 * and hash, so a field left out of it counts in neither.
 */
#pragma once

// A keyword proposed for an app in a market, with where it came from and why.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "engine/research/ValueHash.hpp"
#include "models/EnumWords.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

enum class SuggestionSource { storedRead, competitorTitle, autocomplete, competitorGap, ownMetadata };

template <> struct EnumWords<SuggestionSource> {
    // A new source needs its word here and a larger array size; the hash of a row also goes
    // through these words.
    static constexpr std::array<std::pair<SuggestionSource, std::string_view>, 5> words{
        {{SuggestionSource::storedRead, "storedRead"},
         {SuggestionSource::competitorTitle, "competitorTitle"},
         {SuggestionSource::autocomplete, "autocomplete"},
         {SuggestionSource::competitorGap, "competitorGap"},
         {SuggestionSource::ownMetadata, "ownMetadata"}}};
};

struct SuggestionRow {
    std::string term; // normalised; the row's identity
    std::int64_t opportunity = 0; // 0 ... 100
    std::optional<std::int64_t> popularity;
    std::optional<std::int64_t> difficulty;
    std::string reason;
    SuggestionSource source = SuggestionSource::storedRead;

    // Narrower than equality: two rows for one term with different opportunities share an id but
    // are not equal.
    const std::string& id() const { return term; }

    auto fields() const { return std::tie(term, opportunity, popularity, difficulty, reason, source); }
    KESTRAVO_VALUE_EQUALITY(SuggestionRow)
};

}

KESTRAVO_VALUE_HASH(kestravo::SuggestionRow)
