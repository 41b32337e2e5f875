#pragma once

// The App Store's search hints for a typed prefix in one storefront, read from its XML
// property list answer.

#include <string_view>

#include "sources/AppSearching.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

class SearchHintsAdapter final : public HintsProviding {
public:
    explicit SearchHintsAdapter(HTTPClient client, const SourceEndpoints& endpoints = {});

    // Normalised, non-empty, distinct terms in the service's order. Throws SourceError.
    std::vector<SearchHint> hints(const std::string& term, const std::string& market) const override;

    // The hint entries of a whole answer, as given; throws SourceError (decoding, "hints").
    static std::vector<SearchHint> parse(std::string_view data);

private:
    HTTPClient client_;
    std::string base_;
};

}
