#pragma once

// The data feed: a manifest of the weeks it holds and, per week and storefront, a file of
// Apple's most-searched terms. The user's data-feed key rides in a request header.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "models/AppleTopTerm.hpp"
#include "models/Json.hpp"
#include "sources/HTTPClient.hpp"

namespace kestravo {

struct RemoteManifest {
    struct Entry {
        std::string week;
        std::int64_t rows = 0;
        std::int64_t bytes = 0;
        std::string key;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    std::int64_t version = 0;
    std::string generatedAt;
    std::map<std::string, Entry> countries;
    std::map<std::string, std::vector<std::string>> weeks;

    static RemoteManifest fromJson(const Json& json); // throws DecodingError
    friend bool operator==(const RemoteManifest&, const RemoteManifest&) = default;
};

struct RemoteTopTermsFile {
    struct Row {
        std::string term;
        std::int64_t popularity = 0;
        std::string genre;
        std::int64_t rankInGenre = 0;

        friend bool operator==(const Row&, const Row&) = default;
    };

    std::int64_t version = 0;
    std::string country;
    std::string week;
    std::vector<Row> rows;

    static RemoteTopTermsFile fromJson(const Json& json); // throws DecodingError
    // The usable rows as top terms: a term that normalises to nothing, or a popularity outside
    // 1 to 100, is left out. An unreadable week dates the terms at the epoch.
    std::vector<AppleTopTerm> appleTopTerms() const;
};

class RemoteTopTermsClient {
public:
    using LicenseKey = std::function<std::optional<std::string>()>;
    static constexpr const char* licenseHeader = "X-Kestravo-License";

    RemoteTopTermsClient(std::string baseURL, HTTPClient client, LicenseKey licenseKey);

    // Both throw SourceError.
    RemoteManifest fetchManifest() const;
    // The storefront ("us") and week ("2025-10-05") are checked before anything is sent, and
    // the file must be the one asked for.
    RemoteTopTermsFile fetchTopTerms(const std::string& country, const std::string& week) const;

private:
    // The document at the path, read as JSON; `kind` names it in errors.
    Json fetch(const std::string& path, const std::string& kind, const AnswerBounds& bounds = {}) const;

    std::string baseURL_;
    HTTPClient client_;
    LicenseKey licenseKey_;
};

}
