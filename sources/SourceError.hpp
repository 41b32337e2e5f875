#pragma once

// The one error of every network source. Its description is what a failed refresh job keeps.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestravo {

// The services the sources ask: the App Store (search, lookups, pages, hints), Apple Search Ads,
// and the data service of Apple's weekly top terms.
enum class SourceService { appStore, appleAds, dataService };

class SourceError : public std::exception {
public:
    enum class Kind { transport, http, rateLimited, decoding, contractChanged, invalidInput, notFound, cancelled };

    // `unreachable`: no server answered at all (see TransportError).
    static SourceError transport(std::string detail, bool unreachable = false);
    static SourceError http(std::int64_t status, std::optional<std::string> body);
    static SourceError rateLimited(std::optional<double> retryAfter);
    static SourceError decoding(std::string source, std::string detail);
    static SourceError contractChanged(std::string source, std::string detail);
    static SourceError invalidInput(std::string detail);
    static SourceError notFound();
    static SourceError cancelled();

    // The same failure, named as one of `source` when it names no source of its own.
    SourceError from(std::string source) const;

    Kind kind() const { return kind_; }
    // transport, invalidInput: the detail; decoding, contractChanged: the detail after the source.
    const std::string& detail() const { return detail_; }
    // The source that failed, as its adapter names it ("itunes.search", "appleads.stp"); empty
    // when the failure names none.
    const std::string& source() const { return source_; }
    // The service of the source; the App Store's when the failure names no source.
    SourceService service() const;
    std::int64_t status() const { return status_; }
    const std::optional<std::string>& body() const { return body_; }
    std::optional<double> retryAfter() const { return retryAfter_; }
    bool unreachable() const { return unreachable_; }

    std::string description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const SourceError& a, const SourceError& b);

private:
    SourceError(Kind kind, std::string source, std::string detail, std::int64_t status, std::optional<std::string> body,
                std::optional<double> retryAfter);

    Kind kind_;
    std::string source_;
    std::string detail_;
    std::int64_t status_ = 0;
    std::optional<std::string> body_;
    std::optional<double> retryAfter_;
    bool unreachable_ = false;
    std::string description_;
};

// The shortest decimal text that reads back to the same double, whole numbers with ".0".
std::string shortestDecimal(double value);

}
