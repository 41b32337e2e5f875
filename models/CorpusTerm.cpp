/*
 * Gives corpus terms their JSON form and their sources a readable label. The label is for display
 * only; JSON stores the source's word from EnumWords, which toEnum reads back.
 */
#include "models/CorpusTerm.hpp"

#include "models/EnumJson.hpp"

namespace kestravo {

std::string_view label(CorpusTerm::Source source) {
    return source == CorpusTerm::Source::apple ? "Apple top terms" : "Autocomplete";
}

Json CorpusTerm::toJson() const {
    Json json{{"country", country}, {"term", term}, {"source", toString(source)}};
    json::writeOptional(json, "popularity", popularity);
    json::writeOptional(json, "genre", genre);
    json["firstSeen"] = firstSeen;
    return json;
}

// Fills the members by position, so the order here must follow their declaration. A source word
// outside EnumWords throws DecodingError.
CorpusTerm CorpusTerm::fromJson(const Json& json) {
    using json::required;
    return {json::toString(required(json, "country")),
            json::toString(required(json, "term")),
            json::toEnum<Source>(required(json, "source"), "Source"),
            json::readOptional<std::int64_t>(json, "popularity", json::toInt64),
            json::readOptional<std::string>(json, "genre", json::toString),
            json::toString(required(json, "firstSeen"))};
}

}
