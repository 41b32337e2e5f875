#pragma once

#include <optional>
#include <string>

namespace kestravo {

// The user's Apple Search Ads API credentials; nothing of them is built in.
struct AppleAdsCredentials {
    std::string clientId;
    std::string teamId;
    std::string keyId;
    std::string privateKeyPEM; // P-256, PKCS #8 or SEC 1
    std::optional<std::string> adAccountId;

    friend bool operator==(const AppleAdsCredentials&, const AppleAdsCredentials&) = default;
};

}
