#pragma once

// A title or subtitle of a stored app that changed in a market since its latest snapshot.

#include <optional>
#include <string>
#include <tuple>

#include "engine/research/ValueHash.hpp"
#include "models/AppID.hpp"
#include "models/EnumWords.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

struct MetadataChange {
    enum class Field { title, subtitle };

    AppID appId;
    std::string marketKey; // of the run
    std::string date; // the run's UTC day key
    Field field = Field::title;
    std::optional<std::string> oldValue;
    std::optional<std::string> newValue;

    auto fields() const { return std::tie(appId, marketKey, date, field, oldValue, newValue); }
    KESTRAVO_VALUE_EQUALITY(MetadataChange)
};

template <> struct EnumWords<MetadataChange::Field> {
    static constexpr std::array<std::pair<MetadataChange::Field, std::string_view>, 2> words{
        {{MetadataChange::Field::title, "title"}, {MetadataChange::Field::subtitle, "subtitle"}}};
};

}

KESTRAVO_VALUE_HASH(kestravo::MetadataChange)
