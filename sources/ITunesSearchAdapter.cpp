/*
 * Searches the iTunes service and turns its JSON answer into apps. search builds the URL from the
 * market's country and platform and fetches it through the HTTP client; parseResponse reads every
 * result with readApp, then drops duplicates and counts the entries that lack an identifier or a
 * name. A value that cannot be read fails the whole answer as a decoding error, while a missing
 * results key or too many incomplete entries is reported as a changed contract.
 */
#include "sources/ITunesSearchAdapter.hpp"

#include <unordered_set>

#include "models/StoreMarket.hpp"
#include "models/TextCursor.hpp"
#include "models/Url.hpp"
#include "sources/JsonInput.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

constexpr const char* kSource = "itunes.search";

// Reads an optional member and puts its key before the text of a decoding error, so that the
// message tells which field was wrong.
template <typename T, typename Read> std::optional<T> field(const Json& object, const char* key, Read read) {
    try {
        return json::readOptional<T>(object, key, read);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}

std::vector<std::string> toStrings(const Json& value) {
    if (!value.is_array()) throw DecodingError("Expected an array");
    std::vector<std::string> strings;
    for (const auto& item : value) strings.push_back(json::toString(item));
    return strings;
}

// One result, or none when it lacks an identifier or a name.
std::optional<StoreApp> readApp(const Json& result) {
    // All fields are read before the check for an identifier and a name. A field of the wrong type
    // therefore fails the answer even in an entry that would otherwise only be counted as
    // incomplete.
    json::requireObject(result, "a result");
    const auto trackId = field<std::int64_t>(result, "trackId", json::toInt64);
    const auto trackName = field<std::string>(result, "trackName", json::toString);
    const auto artistId = field<std::int64_t>(result, "artistId", json::toInt64);
    const auto artistName = field<std::string>(result, "artistName", json::toString);
    const auto sellerName = field<std::string>(result, "sellerName", json::toString);
    const auto artwork512 = field<std::string>(result, "artworkUrl512", json::toString);
    const auto artwork100 = field<std::string>(result, "artworkUrl100", json::toString);
    const auto kind = field<std::string>(result, "kind", json::toString);
    const auto devices = field<std::vector<std::string>>(result, "supportedDevices", toStrings);
    StoreApp app;
    app.primaryGenreId = field<std::int64_t>(result, "primaryGenreId", json::toInt64);
    app.primaryGenreName = field<std::string>(result, "primaryGenreName", json::toString);
    const auto releaseDate = field<std::string>(result, "releaseDate", json::toString);
    const auto versionDate = field<std::string>(result, "currentVersionReleaseDate", json::toString);
    app.version = field<std::string>(result, "version", json::toString);
    app.ratingCount = field<std::int64_t>(result, "userRatingCount", json::toInt64).value_or(0);
    app.averageRating = field<double>(result, "averageUserRating", json::toDouble).value_or(0);
    app.price = field<double>(result, "price", json::toDouble).value_or(0);
    app.appDescription = field<std::string>(result, "description", json::toString);
    if (!trackId || !trackName || trackName->empty()) return std::nullopt;

    app.id = AppID{*trackId};
    app.name = *trackName;
    // The seller's name comes first and the artist's is the fallback; with neither, the name is
    // empty.
    app.developerName = sellerName.value_or(artistName.value_or(""));
    app.developerId = artistId.value_or(0);
    const auto& icon = artwork512 ? artwork512 : artwork100;
    // An icon address that is not valid leaves the icon unset and keeps the app.
    if (icon && isValidUrl(*icon)) app.iconURL = *icon;
    // A date that cannot be parsed leaves the field empty; it does not reject the app.
    if (releaseDate) app.releaseDate = ITunesSearchAdapter::parseDate(*releaseDate);
    if (versionDate) app.currentVersionReleaseDate = ITunesSearchAdapter::parseDate(*versionDate);
    app.platform = inferPlatform(kind, devices);
    return app;
}

// Reads a date and time with a zone, with or without a fraction of a second as the caller says.
// Any part that does not fit, or text left over at the end, gives none.
std::optional<Date> readDate(std::string_view text, bool withFraction) {
    TextCursor r(text);
    const auto year = r.digits(4);
    if (!year || !r.take('-')) return std::nullopt;
    const auto month = r.digits(2);
    if (!month || !r.take('-')) return std::nullopt;
    const auto day = r.digits(2);
    if (!day || !r.take('T')) return std::nullopt;
    const auto hour = r.digits(2);
    if (!hour || !r.take(':')) return std::nullopt;
    const auto minute = r.digits(2);
    if (!minute || !r.take(':')) return std::nullopt;
    const auto second = r.digits(2);
    if (!second) return std::nullopt;
    std::int64_t micros = 0;
    if (withFraction) {
        if (!r.take('.')) return std::nullopt;
        int count = 0;
        for (; r.peekDigit(); ++count) {
            const int digit = *r.digits(1);
            // Digits after the sixth are read but dropped, as the result holds microseconds:
            // ".1234567" gives 123456.
            if (count < 6) micros = micros * 10 + digit;
        }
        if (count == 0) return std::nullopt;
        // Pads a short fraction to six digits: ".5" gives 5, then 500000.
        for (int i = count; i < 6; ++i) micros *= 10;
    }
    int offsetMinutes = 0;
    if (!r.take('Z')) {
        // The sign is kept before take moves the cursor past it.
        const char sign = r.peek();
        if (!r.take('+') && !r.take('-')) return std::nullopt;
        const auto offsetHours = r.digits(2);
        if (!offsetHours) return std::nullopt;
        // The colon is optional, so "+05:30" and "+0530" both give 330 minutes.
        r.take(':');
        const auto offsetMins = r.digits(2);
        if (!offsetMins || *offsetHours > 23 || *offsetMins > 59) return std::nullopt;
        offsetMinutes = (sign == '-' ? -1 : 1) * (*offsetHours * 60 + *offsetMins);
    }
    if (!r.atEnd() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(*month),
                                           std::chrono::day(*day)};
    // Catches a month of 0 or 13 as well as a day beyond the month's end.
    if (!date.ok()) return std::nullopt;
    // The offset is subtracted to reach UTC: 10:00 at +02:00 has minutes 0 - 120 and becomes
    // 08:00. The minutes may be negative here, since they are a duration and not a clock field.
    const Date instant = Date(std::chrono::sys_days(date)) + std::chrono::hours(*hour) +
                         std::chrono::minutes(*minute - offsetMinutes) + std::chrono::seconds(*second) +
                         std::chrono::microseconds(micros);
    // The zone can carry a date of year 1 or 9999 out of the years the database keeps.
    return isInFourDigitYears(instant) ? std::optional(instant) : std::nullopt;
}

} // namespace

ITunesSearchAdapter::ITunesSearchAdapter(HTTPClient client, const SourceEndpoints& endpoints)
    : client_(std::move(client)), base_(endpoints.itunes) {}

std::vector<StoreApp> ITunesSearchAdapter::search(const std::string& term, const std::string& market,
                                                  std::int64_t limit) const {
    // The market key supplies both the country and the platform, and the platform selects the
    // entity to search for.
    const auto storeMarket = StoreMarket::fromKey(market);
    const auto base = serviceBase(base_);
    if (!base) throw SourceError::transport("invalid iTunes Search base URL");
    const std::string url = *base + "/search?" +
                            queryString({{"term", term},
                                         {"country", storeMarket.country},
                                         {"entity", std::string(itunesEntity(storeMarket.platform))},
                                         {"limit", std::to_string(limit)}});
    if (!parseUrl(url)) throw SourceError::transport("could not build iTunes Search URL");
    // kSource travels as the request's kind, so errors from the client name the same source as
    // those raised while parsing.
    return parseResponse(client_.get(url, {}, kSource).body);
}

std::vector<StoreApp> ITunesSearchAdapter::parseResponse(std::string_view body) {
    std::vector<std::optional<StoreApp>> entries;
    try {
        const Json answer = parseOutsideJson(body);
        json::requireObject(answer, "the answer");
        // Only the type of the count is checked; its value is not used, and the entries are
        // counted from the array itself.
        field<std::int64_t>(answer, "resultCount", json::toInt64);
        const Json* results = json::optional(answer, "results");
        if (!results) throw SourceError::contractChanged(kSource, "missing 'results' key");
        if (!results->is_array()) throw DecodingError("results: Expected an array");
        entries.reserve(results->size());
        // Incomplete entries are kept as empty places so that the share of them can be judged
        // below.
        for (const auto& result : *results) entries.push_back(readApp(result));
    } catch (const DecodingError& error) {
        throw SourceError::decoding(kSource, error.what());
    }
    std::vector<StoreApp> apps;
    std::unordered_set<AppID> seen;
    std::size_t invalid = 0;
    for (auto& entry : entries) {
        if (!entry) {
            ++invalid;
        } else if (seen.insert(entry->id).second) {
            apps.push_back(std::move(*entry));
        }
    }
    // Fails only when more than half is incomplete, with the half rounded down: 2 of 4 pass, 3 of
    // 4 fail, and 2 of 3 fail. An empty result list gives 0 > 0, which is false, so it returns no
    // apps without an error.
    if (invalid > entries.size() / 2) {
        throw SourceError::contractChanged(kSource, std::to_string(invalid) + "/" + std::to_string(entries.size()) +
                                                        " results missing trackId/trackName");
    }
    return apps;
}

std::optional<Date> ITunesSearchAdapter::parseDate(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Tries the form without a fraction first; "12:00:00.5Z" fails there at the point and is read
    // by the second call.
    if (auto date = readDate(text, false)) return date;
    return readDate(text, true);
}

}
