/*
 * Fetches two kinds of JSON document below a configured base address and turns them into plain
 * structs, one of which converts its rows into top-term records. Both public fetches go through
 * the private fetch, which builds the URL, attaches the key if there is one and parses the body;
 * the static fromJson functions then check the shape. A DecodingError from either step is rethrown
 * as SourceError::contractChanged under the source name of the document. The key is asked for anew
 * on each request, so a changed key takes effect without a new client.
 */
#include "sources/RemoteTopTermsClient.hpp"

#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"
#include "sources/JsonInput.hpp"
#include "sources/SecretRedaction.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

constexpr const char* kManifestSource = "kestravo.data.manifest";
constexpr const char* kTopTermsSource = "kestravo.data.topTerms";

// A storefront's week holds up to a few hundred thousand rows of about 40 bytes: room for
// three million, and time to fetch them over a slow line.
constexpr AnswerBounds kTopTermsBounds{128 * 1024 * 1024, 900};

std::int64_t integer(const Json& object, const char* key) { return json::toInt64(json::required(object, key)); }
std::string string(const Json& object, const char* key) { return json::toString(json::required(object, key)); }

// The result refers into the given object, so the document must outlive it; the loops in
// RemoteManifest::fromJson iterate over it in place.
const Json& objectAt(const Json& object, const char* key) {
    const Json& value = json::required(object, key);
    json::requireObject(value, key);
    return value;
}

// Columns go by position: ["chess", 71, "Games", 3] is the term, popularity 71, the genre and rank
// 3. Elements after the fourth are ignored, so a longer row still reads.
RemoteTopTermsFile::Row readRow(const Json& row) {
    if (!row.is_array() || row.size() < 4) throw DecodingError("a row is not an array of at least four elements");
    return {json::toString(row[0]), json::toInt64(row[1]), json::toString(row[2]), json::toInt64(row[3])};
}

// True for empty text as well; isWeekKey passes slices whose length it has already fixed.
bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The length test comes first because the fixed positions and slices after it need ten characters.
bool isWeekKey(std::string_view week) {
    if (week.size() != 10 || week[4] != '-' || week[7] != '-') return false;
    if (!isDigits(week.substr(0, 4)) || !isDigits(week.substr(5, 2)) || !isDigits(week.substr(8, 2))) return false;
    // Formatting the parsed date again must give the same text. This turns away a day such as
    // "2025-02-30", whether the parser refuses it or rolls it over into March.
    const auto date = DayKey::date(week);
    return date && isInFourDigitYears(*date) && DayKey::from(*date) == week;
}

// Upper case is refused: fetchTopTerms compares this code with the lower-cased country of the
// file.
bool isStorefrontCode(std::string_view code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

RemoteManifest RemoteManifest::fromJson(const Json& json) {
    json::requireObject(json, "the manifest");
    RemoteManifest manifest;
    manifest.version = integer(json, "version");
    manifest.generatedAt = string(json, "generatedAt");
    for (const auto& [code, entry] : objectAt(json, "countries").items()) {
        manifest.countries[code] =
            Entry{string(entry, "week"), integer(entry, "rows"), integer(entry, "bytes"), string(entry, "key")};
    }
    for (const auto& [code, weeks] : objectAt(json, "weeks").items()) {
        if (!weeks.is_array()) throw DecodingError("weeks of " + code + " are not an array");
        // Taking the list before the loop creates the entry, so a storefront with an empty array
        // is still present in the map, with no weeks.
        auto& list = manifest.weeks[code];
        for (const auto& week : weeks) list.push_back(json::toString(week));
    }
    return manifest;
}

RemoteTopTermsFile RemoteTopTermsFile::fromJson(const Json& json) {
    json::requireObject(json, "the file");
    RemoteTopTermsFile file;
    file.version = integer(json, "version");
    file.country = string(json, "country");
    file.week = string(json, "week");
    const Json& rows = json::required(json, "rows");
    if (!rows.is_array()) throw DecodingError("rows are not an array");
    file.rows.reserve(rows.size());
    for (const auto& row : rows) file.rows.push_back(readRow(row));
    return file;
}

std::vector<AppleTopTerm> RemoteTopTermsFile::appleTopTerms() const {
    const Date weekStart = DayKey::date(week).value_or(Date{});
    std::vector<AppleTopTerm> terms;
    for (const auto& row : rows) {
        auto term = KeywordNormalizer::normalize(row.term);
        if (term.empty() || row.popularity < 1 || row.popularity > 100) continue;
        // These rows have no in-genre or 1-to-5 popularity, the two figures
        // SearchTermPopularityAPI fills in, so both stay empty.
        terms.push_back(AppleTopTerm{country, weekStart, AppleAdsGenre{row.genre}, std::move(term), row.rankInGenre,
                                     row.popularity, std::nullopt, std::nullopt});
    }
    return terms;
}

RemoteTopTermsClient::RemoteTopTermsClient(std::string baseURL, HTTPClient client, LicenseKey licenseKey)
    : baseURL_(std::move(baseURL)), client_(std::move(client)), licenseKey_(std::move(licenseKey)) {}

RemoteManifest RemoteTopTermsClient::fetchManifest() const {
    const auto document = fetch("v1/manifest.json", kManifestSource);
    // The try covers only the reading of the shape; errors from fetch are already SourceErrors of
    // their own kind and pass through as they are.
    try {
        return RemoteManifest::fromJson(document);
    } catch (const DecodingError& error) {
        throw SourceError::contractChanged(kManifestSource, error.what());
    }
}

RemoteTopTermsFile RemoteTopTermsClient::fetchTopTerms(const std::string& country, const std::string& week) const {
    // Both values become path segments of the URL, so they are checked before it is built.
    if (!isStorefrontCode(country)) throw SourceError::invalidInput("not a storefront code: " + country);
    if (!isWeekKey(week)) throw SourceError::invalidInput("not a week day key: " + week);
    const auto document =
        fetch("v1/top-terms/" + percentEncodePathSegment(week) + "/" + percentEncodePathSegment(country) + ".json",
              kTopTermsSource, kTopTermsBounds);
    RemoteTopTermsFile file;
    try {
        file = RemoteTopTermsFile::fromJson(document);
    } catch (const DecodingError& error) {
        throw SourceError::contractChanged(kTopTermsSource, error.what());
    }
    // The file may spell its country in either case, "US" or "us", but its week must match to the
    // character.
    if (text::lowercase(file.country) != country || file.week != week) {
        throw SourceError::contractChanged(
            kTopTermsSource, "the file is for " + file.country + " " + file.week + ", not " + country + " " + week);
    }
    // Stores the spelling asked for, so that appleTopTerms labels its terms with the lower-case
    // code.
    file.country = country;
    return file;
}

Json RemoteTopTermsClient::fetch(const std::string& path, const std::string& kind, const AnswerBounds& bounds) const {
    // The base is what the path is appended to; the parts are needed for the scheme and host test
    // below.
    const auto base = serviceBase(baseURL_);
    const auto parts = parseUrl(baseURL_);
    if (!base || !parts) throw SourceError::invalidInput("the data-feed address is not an http or https address");
    HttpHeaders headers;
    // Asked for once and kept, so the key removed from an error text is the same one that was
    // sent.
    const auto key = licenseKey_();
    if (key) {
        // The key travels only encrypted, or to this machine.
        if (parts->scheme != "https" && !isLoopbackHost(parts->host)) {
            throw SourceError::invalidInput("the data-feed key is only sent over https");
        }
        headers.set(licenseHeader, *key);
    }
    const auto body = client_.get(*base + "/" + path, headers, kind, bounds).body;
    try {
        return parseOutsideJson(body);
    } catch (const DecodingError& error) {
        // The parser's text can quote the body, and with it a key the server echoed.
        const auto secrets = key ? std::vector{*key} : std::vector<std::string>{};
        // With npos as the limit the message is not shortened; only occurrences of the key are
        // replaced.
        throw SourceError::contractChanged(kind, redactedPrefix(error.what(), secrets, std::string::npos));
    }
}

}
