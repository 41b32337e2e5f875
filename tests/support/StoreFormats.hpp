#pragma once

// Answers in the formats of the real services, for the fake store.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/Json.hpp"

namespace kestravo::testing::formats {

// iTunes search and lookup.
Json itunesApp(std::int64_t id, const std::string& name);
std::string itunesAnswer(const std::vector<Json>& results);

// App Store web pages: the page around its server data, and the data of a search page.
std::string webPage(const std::string& serverData);
Json webSearchData(const std::vector<std::int64_t>& shelfIds, const Json& nextPageResults = Json::array());
// The data of an app's page.
Json webAppData(const std::string& title, const std::optional<std::string>& subtitle);

// Search hints: (term, priority string) entries.
std::string hintsPlist(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries);

// Apple Search Ads.
std::string tokenAnswer(const std::string& token, std::optional<std::int64_t> expiresIn = 3600);
std::string stpAnswer(const std::vector<Json>& rows);
Json stpRow(const std::string& term, std::int64_t popularity);

// The data feed.
std::string feedManifest(const std::string& country, const std::string& week);
std::string topTermsFile(const std::string& country, const std::string& week, const std::vector<Json>& rows);

}
