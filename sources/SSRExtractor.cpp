/*
 * Cuts one embedded JSON document out of a web page and collects app identifiers from such a
 * document. The two public functions are separate steps: extract returns the parsed document, and
 * searchIds walks it by fixed paths. A page without a usable document is an error, while searchIds
 * leaves out entries that do not fit.
 */
#include "sources/SSRExtractor.hpp"

#include <unordered_set>

#include "sources/JSONPath.hpp"
#include "sources/JsonInput.hpp"
#include "sources/SourceError.hpp"

namespace kestravo::SSRExtractor {
namespace {

constexpr const char* kSource = "appstore.ssr";

// Finds what <script[^>]*id="serialized-server-data"[^>]*>(.*?)</script> would match first,
// in one forward pass and without backtracking over large pages.
std::optional<std::string_view> scriptContents(std::string_view html) {
    constexpr std::string_view kOpen = "<script";
    constexpr std::string_view kId = "id=\"serialized-server-data\"";
    constexpr std::string_view kClose = "</script>";
    for (auto start = html.find(kOpen); start != std::string_view::npos;) {
        const auto tagEnd = html.find('>', start + kOpen.size());
        if (tagEnd == std::string_view::npos) return std::nullopt;
        // Only the text between "<script" and ">" is searched, so the id appearing in page content
        // does not count.
        const auto tag = html.substr(start + kOpen.size(), tagEnd - start - kOpen.size());
        if (tag.find(kId) == std::string_view::npos) {
            // A "<script" inside this tag would see a part of it, so none of them can match.
            start = html.find(kOpen, tagEnd);
            continue;
        }
        const auto close = html.find(kClose, tagEnd + 1);
        // Giving up is final: a closing tag for a later script would also lie after this point,
        // and there is none.
        if (close == std::string_view::npos) return std::nullopt;
        return html.substr(tagEnd + 1, close - tagEnd - 1);
    }
    return std::nullopt;
}

} // namespace

Json extract(std::string_view html) {
    const auto contents = scriptContents(html);
    if (!contents) throw SourceError::contractChanged(kSource, "script id=serialized-server-data not found");
    try {
        Json json = parseOutsideJson(*contents);
        // A bare number or string is valid JSON but no page data; it falls through to the same
        // error as text that does not parse.
        if (json.is_object() || json.is_array()) return json;
    } catch (const DecodingError&) {}
    throw SourceError::contractChanged(kSource, "serialized-server-data is not valid JSON");
}

std::vector<AppID> searchIds(const Json& json) {
    std::vector<AppID> ids;
    std::unordered_set<AppID> seen;
    // The first sighting fixes the rank: shelves with 5 and 7 followed by results 7 and 9 give 5,
    // 7, 9.
    const auto add = [&](const Json* value) {
        if (const auto id = JSONPath::asAppID(value); id && seen.insert(*id).second) ids.push_back(*id);
    };
    for (const Json* value : JSONPath::evaluate(json, "data[0].data.shelves[].items[].lockup.adamId")) add(value);
    for (const Json* entry : JSONPath::evaluate(json, "data[0].data.nextPage.results[]")) {
        if (!entry->is_object()) continue;
        const auto type = entry->find("type");
        // The type is tested to be a string before it is read by reference, which would throw on
        // another type. Results of other kinds are skipped, as their ids are not app ids.
        if (type == entry->end() || !type->is_string() || type->get_ref<const std::string&>() != "apps") continue;
        const auto id = entry->find("id");
        add(id == entry->end() ? nullptr : &*id);
    }
    return ids;
}

}
