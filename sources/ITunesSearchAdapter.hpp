#pragma once

// Search over the public iTunes search service, and the parser that both iTunes services'
// answers share.

#include <optional>
#include <string_view>

#include "sources/AppSearching.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

class ITunesSearchAdapter final : public AppSearching {
public:
    explicit ITunesSearchAdapter(HTTPClient client, const SourceEndpoints& endpoints = {});

    std::vector<StoreApp> search(const std::string& term, const std::string& market, std::int64_t limit) const override;

    // Throws SourceError (decoding, contractChanged) with the source "itunes.search".
    static std::vector<StoreApp> parseResponse(std::string_view body);
    // An RFC 3339 date and time with a zone, with or without fractional seconds.
    static std::optional<Date> parseDate(std::string_view text);

private:
    HTTPClient client_;
    std::string base_;
};

}
