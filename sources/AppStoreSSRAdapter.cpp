/*
 * Builds App Store web addresses for a market, fetches the page and reads its embedded server
 * data. Search and app requests both go through page(), which sends the fixed headers, applies the
 * answer bounds and gives the decoded text to SSRExtractor. Search then takes identifiers from the
 * resulting JSON, while an app page goes on through AppPageInfo::fromJson. Addresses are checked
 * before the request, and one that does not parse ends in a transport error.
 */
#include "sources/AppStoreSSRAdapter.hpp"

#include "models/StoreMarket.hpp"
#include "sources/JSONPath.hpp"
#include "sources/SSRExtractor.hpp"
#include "sources/TextPrefix.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {

// Only the title is required: a missing optional text stays unset, and a missing rating or count
// becomes 0, so 0 can also mean that the page gave none.
AppPageInfo AppPageInfo::fromJson(const Json& json) {
    using namespace JSONPath;
    auto title = asString(first(json, "data[0].data.title"));
    if (!title) title = asString(first(json, "data[0].data.lockup.title"));
    if (!title || title->empty()) {
        throw SourceError::contractChanged("appstore.ssr", "missing title at data[0].data.title");
    }
    constexpr const char* kRibbon = "data[0].data.shelfMapping.informationRibbon.items[0].content.";
    // The lockup's rating is preferred and the ribbon's is the fallback; the count is read from
    // the ribbon alone.
    auto rating = asDouble(first(json, "data[0].data.lockup.rating"));
    if (!rating) rating = asDouble(first(json, std::string(kRibbon) + "rating"));
    return AppPageInfo{
        *title,
        asString(first(json, "data[0].data.lockup.subtitle")),
        asInt(first(json, std::string(kRibbon) + "ratingCount")).value_or(0),
        rating.value_or(0),
        asString(first(json, "data[0].data.shelfMapping.information.items[1].summary")),
        asString(first(json, "data[0].data.version")),
    };
}

const HttpHeaders& AppStoreSSRAdapter::headers() {
    static const HttpHeaders kHeaders{{"User-Agent", userAgent},
                                      {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                                      {"Accept-Language", "en-US,en;q=0.9"}};
    return kHeaders;
}

AppStoreSSRAdapter::AppStoreSSRAdapter(HTTPClient client, const SourceEndpoints& endpoints, AnswerBounds bounds)
    : client_(std::move(client)), base_(endpoints.appStoreWeb), bounds_(bounds) {}

std::vector<AppID> AppStoreSSRAdapter::search(const std::string& term, const std::string& market) const {
    const auto storeMarket = StoreMarket::fromKey(market);
    const auto base = serviceBase(base_);
    if (!base) throw SourceError::transport("invalid App Store SSR search base URL");
    const std::string url = *base + "/" + percentEncodePathSegment(storeMarket.country) + "/" +
                            std::string(toString(storeMarket.platform)) + "/search?" + queryString({{"term", term}});
    if (!parseUrl(url)) throw SourceError::transport("could not build App Store SSR search URL");
    return SSRExtractor::searchIds(page(url));
}

AppPageInfo AppStoreSSRAdapter::appPage(AppID id, const std::string& market) const {
    const auto base = serviceBase(base_);
    // The market key is read only when there is a base; without one the address stays empty and
    // the check below throws.
    const auto url = base ? *base + "/" + percentEncodePathSegment(StoreMarket::fromKey(market).country) + "/app/id" +
                                id.description()
                          : std::string();
    if (!base || !parseUrl(url)) throw SourceError::transport("invalid App Store SSR app URL");
    return AppPageInfo::fromJson(page(url));
}

Json AppStoreSSRAdapter::page(const std::string& url) const {
    return SSRExtractor::extract(decodeUtf8Lossy(client_.get(url, headers(), "appstore.ssr", bounds_).body));
}

}
