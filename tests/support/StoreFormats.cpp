/*
 * Builds response bodies from a few values a test cares about and fixed filler for the rest. The
 * functions nest: itunesApp objects go into itunesAnswer, stpRow objects into stpAnswer, and the
 * web data, once dumped to a string, into webPage. Bodies made through Json are escaped when
 * dumped, whereas the HTML page and the plist are joined from raw strings, so their callers must
 * pass text that is valid there.
 */
#include "support/StoreFormats.hpp"

namespace kestravo::testing::formats {

// Ids derive from the app's own, so app 7 has artist 70. The artwork addresses are not loopback
// ones, so fetching them through LoopbackOnlyTransport throws.
Json itunesApp(std::int64_t id, const std::string& name) {
    return Json{
        {"trackId", id},
        {"trackName", name},
        {"artistId", id * 10},
        {"artistName", name + " Artist"},
        {"sellerName", name + " Ltd"},
        {"artworkUrl100", "https://is1-ssl.mzstatic.com/image/" + std::to_string(id) + "/100x100bb.jpg"},
        {"artworkUrl512", "https://is1-ssl.mzstatic.com/image/" + std::to_string(id) + "/512x512bb.jpg"},
        {"primaryGenreId", 6008},
        {"primaryGenreName", "Photo & Video"},
        {"releaseDate", "2019-03-14T07:00:00Z"},
        {"currentVersionReleaseDate", "2024-05-02T16:20:11Z"},
        {"version", "4.2.1"},
        {"userRatingCount", 1200},
        {"averageUserRating", 4.5},
        {"price", 0.0},
        {"kind", "software"},
        {"supportedDevices", Json::array({"iPhone15-iPhone15", "iPadPro11M4-iPadPro11M4"})},
        {"description", "An app called " + name + "."},
    };
}

// The count follows the list, so no results give a count of 0 and an empty array.
std::string itunesAnswer(const std::vector<Json>& results) {
    return Json{{"resultCount", results.size()}, {"results", results}}.dump();
}

// The data must not contain a closing script tag, which would end the element early.
std::string webPage(const std::string& serverData) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>App Store</title>"
           "<script type=\"module\" src=\"/assets/index.js\"></script></head><body><main></main>"
           "<script type=\"application/json\" id=\"serialized-server-data\">" +
           serverData + "</script></body></html>";
}

// Shelf ids become strings in the order given: {11, 22} puts "11" and "22" at
// data[0].data.shelves[0].items[i].lockup.adamId. The next page's results go in unchanged beside
// the shelves.
Json webSearchData(const std::vector<std::int64_t>& shelfIds, const Json& nextPageResults) {
    Json items = Json::array();
    for (const auto id : shelfIds) items.push_back({{"lockup", {{"adamId", std::to_string(id)}, {"title", "App"}}}});
    return Json{{"data", Json::array({{{"data",
                                        {{"shelves", Json::array({{{"id", "apps"}, {"items", items}}})},
                                         {"nextPage", {{"results", nextPageResults}}}}}}})}};
}

Json webAppData(const std::string& title, const std::optional<std::string>& subtitle) {
    Json lockup{{"title", title}, {"rating", "4.6"}};
    // Without a subtitle the key is left out rather than set to null; an empty string still writes
    // it.
    if (subtitle) lockup["subtitle"] = *subtitle;
    return Json{{"data", Json::array({{{"data", {{"title", title}, {"version", "2.0"}, {"lockup", lockup}}}}})}};
}

std::string hintsPlist(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n<key>title</key><string>Suggestions</string>\n<key>hints</key><array>\n";
    // Each priority is written as a string element, and a missing one drops its key. No entries
    // leave an empty hints array.
    for (const auto& [term, priority] : entries) {
        xml += "<dict><key>term</key><string>" + term + "</string>";
        if (priority) xml += "<key>priority</key><string>" + *priority + "</string>";
        xml += "<key>url</key><string>https://apps.apple.com/search?term=x</string></dict>\n";
    }
    return xml + "</array></dict></plist>\n";
}

std::string tokenAnswer(const std::string& token, std::optional<std::int64_t> expiresIn) {
    Json answer{{"access_token", token}, {"token_type", "Bearer"}};
    // Tests for presence, not value, so an expiry of 0 is still written.
    if (expiresIn) answer["expires_in"] = *expiresIn;
    return answer.dump();
}

std::string stpAnswer(const std::vector<Json>& rows) { return Json{{"result", {{"rows", rows}}}}.dump(); }

// Only the 1 to 100 popularity follows the argument. A row made with 90 keeps 3 on the 1 to 5
// scale.
Json stpRow(const std::string& term, std::int64_t popularity) {
    return Json{{"searchTerm", term},
                {"rankInGenre", 3},
                {"searchPopularity1to100", popularity},
                {"searchPopularityInGenre", 40},
                {"searchPopularity1to5", 3},
                {"genre", "PHOTO_VIDEO"},
                {"week", "2025-10-05"}};
}

// The country's current week is also its only listed week. The row and byte counts are fixed, not
// measured from a topTermsFile body.
std::string feedManifest(const std::string& country, const std::string& week) {
    return Json{{"version", 1},
                {"generatedAt", "2025-10-13T04:00:00Z"},
                {"countries", {{country, {{"week", week}, {"rows", 2}, {"bytes", 120}, {"key", "top-terms"}}}}},
                {"weeks", {{country, Json::array({week})}}}}
        .dump();
}

std::string topTermsFile(const std::string& country, const std::string& week, const std::vector<Json>& rows) {
    return Json{{"version", 1}, {"country", country}, {"week", week}, {"rows", rows}}.dump();
}

}
