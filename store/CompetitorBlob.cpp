#include "store/CompetitorBlob.hpp"

#include <simdjson.h>

#include <cmath>
#include <optional>

#include "models/Integer.hpp"
#include "models/Url.hpp"

namespace kestravo {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Thrown for what only the full reader can judge.
struct Undecided {};

std::optional<std::int64_t> integer(element value) {
    switch (value.type()) {
        case element_type::INT64: return value.get_int64().value_unsafe();
        case element_type::DOUBLE: {
            // A fraction is no integer, but whether an integral double stands for an integer
            // ("7.0") or not ("7.0000000000000000001") only the number's text tells. Our writer
            // never writes such a number.
            const double d = value.get_double().value_unsafe();
            if (d == std::trunc(d)) throw Undecided{};
            return std::nullopt;
        }
        default: return std::nullopt; // UINT64 holds only values above the signed range
    }
}

std::optional<double> number(element value) {
    switch (value.type()) {
        case element_type::INT64: return static_cast<double>(value.get_int64().value_unsafe());
        case element_type::UINT64: return static_cast<double>(value.get_uint64().value_unsafe());
        case element_type::DOUBLE: return value.get_double().value_unsafe();
        default: return std::nullopt;
    }
}

std::optional<std::string_view> text(element value) {
    if (value.type() != element_type::STRING) return std::nullopt;
    return value.get_string().value_unsafe();
}

std::optional<AppID> appId(element value) {
    if (const auto raw = integer(value)) return AppID{*raw};
    if (const auto digits = text(value)) {
        if (const auto raw = parseInteger(*digits)) return AppID{*raw};
    }
    return std::nullopt;
}

// The members a competitor reads, each the last of its name; null counts as absent.
struct Members {
    std::optional<element> id, name, developerName, developerId, iconURL, ratingCount, averageRating, releaseDate,
        primaryGenreId, subtitle;

    explicit Members(simdjson::dom::object object) {
        for (const auto field : object) {
            if (const auto slot = find(field.key))
                *slot = field.value.is_null() ? std::nullopt : std::optional(field.value);
        }
    }

    std::optional<element>* find(std::string_view key) {
        if (key == "id") return &id;
        if (key == "name") return &name;
        if (key == "developerName") return &developerName;
        if (key == "developerId") return &developerId;
        if (key == "iconURL") return &iconURL;
        if (key == "ratingCount") return &ratingCount;
        if (key == "averageRating") return &averageRating;
        if (key == "releaseDate") return &releaseDate;
        if (key == "primaryGenreId") return &primaryGenreId;
        if (key == "subtitle") return &subtitle;
        return nullptr;
    }
};

// Reads one competitor; with `out` null it only checks that it reads.
template <typename T, typename Read> bool readRequired(const std::optional<element>& member, Read read, T* out) {
    if (!member) return false;
    const auto value = read(*member);
    if (!value) return false;
    if (out) *out = T(*value);
    return true;
}

template <typename T, typename Read>
bool readOptional(const std::optional<element>& member, Read read, std::optional<T>* out) {
    if (!member) return true;
    const auto value = read(*member);
    if (!value) return false;
    if (out) *out = T(*value);
    return true;
}

bool readCompetitor(element value, Competitor* out) {
    simdjson::dom::object object;
    if (value.get_object().get(object)) return false;
    const Members m(object);
    const auto url = [](element e) -> std::optional<std::string_view> {
        const auto s = text(e);
        return s && isValidUrl(*s) ? s : std::nullopt;
    };
    const auto date = [](element e) -> std::optional<Date> {
        const auto seconds = number(e);
        return seconds ? dateFromReferenceSeconds(*seconds) : std::nullopt;
    };
    return readRequired(m.id, appId, out ? &out->id : nullptr) &&
           readRequired(m.name, text, out ? &out->name : nullptr) &&
           readRequired(m.developerName, text, out ? &out->developerName : nullptr) &&
           readRequired(m.developerId, integer, out ? &out->developerId : nullptr) &&
           readOptional(m.iconURL, url, out ? &out->iconURL : nullptr) &&
           readRequired(m.ratingCount, integer, out ? &out->ratingCount : nullptr) &&
           readRequired(m.averageRating, number, out ? &out->averageRating : nullptr) &&
           readOptional(m.releaseDate, date, out ? &out->releaseDate : nullptr) &&
           readOptional(m.primaryGenreId, integer, out ? &out->primaryGenreId : nullptr) &&
           readOptional(m.subtitle, text, out ? &out->subtitle : nullptr);
}

std::vector<Competitor> fullRead(std::string_view blob, std::size_t count) {
    try {
        auto list = Competitor::listFromJson(json::parse(blob));
        if (list.size() > count) list.resize(count);
        return list;
    } catch (const DecodingError&) {
        return {};
    }
}

} // namespace

std::vector<Competitor> leadingCompetitors(std::string_view blob, std::size_t count) {
    // One parser per thread keeps its buffers from row to row.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::array list;
    // What this parser refuses (a number beyond 64 bits, deep nesting, broken text) the full
    // reader judges, so that both readers agree on every blob.
    if (parser.parse(blob.data(), blob.size()).get_array().get(list)) return fullRead(blob, count);
    std::vector<Competitor> leading;
    try {
        for (const auto value : list) {
            Competitor competitor;
            const bool keep = leading.size() < count;
            if (!readCompetitor(value, keep ? &competitor : nullptr)) return {};
            if (keep) leading.push_back(std::move(competitor));
        }
    } catch (const Undecided&) {
        return fullRead(blob, count);
    }
    return leading;
}

}
