#pragma once

// The App Store web pages: the ranked identifiers of a market's search page and the facts of
// an app's page, both read from the pages' server data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/AppID.hpp"
#include "sources/AppPageReading.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

class AppStoreSSRAdapter final : public AppPageReading {
public:
    static constexpr const char* userAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 "
        "Safari/605.1.15";
    // Sent with every page request.
    static const HttpHeaders& headers();

    // `bounds` bound every page's answer.
    explicit AppStoreSSRAdapter(HTTPClient client, const SourceEndpoints& endpoints = {}, AnswerBounds bounds = {});

    std::vector<AppID> search(const std::string& term, const std::string& market) const;
    AppPageInfo appPage(AppID id, const std::string& market) const override;

private:
    Json page(const std::string& url) const;

    HTTPClient client_;
    std::string base_;
    AnswerBounds bounds_;
};

}
