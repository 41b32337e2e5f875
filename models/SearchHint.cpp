/*
 * Moves a search hint to JSON and back; the term is required, while the priority may be missing.
 */
#include "models/SearchHint.hpp"

namespace kestravo {

Json SearchHint::toJson() const {
    Json json{{"term", term}};
    json::writeOptional(json, "priority", priority);
    return json;
}

SearchHint SearchHint::fromJson(const Json& json) {
    return {json::toString(json::required(json, "term")),
            json::readOptional<std::int64_t>(json, "priority", json::toInt64)};
}

}
