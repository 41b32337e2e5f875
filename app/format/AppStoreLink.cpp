/*
 * Assembles the address from its parts; the country is text and goes through the path-segment
 * encoder, while the identifier is a number appended as digits.
 */
#include "app/format/AppStoreLink.hpp"

#include "models/StoreMarket.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {

namespace {

constexpr std::string_view kAppStoreWebHost = "https://apps.apple.com";

}

std::string appStorePageAddress(std::string_view storefront, AppID appId) {
    return std::string(kAppStoreWebHost) + "/" + percentEncodePathSegment(StoreMarket::countryOfKey(storefront)) +
           "/app/id" + std::to_string(appId.rawValue);
}

}
