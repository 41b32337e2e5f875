#pragma once

// The client secret of the Apple Search Ads token request: a JSON Web Token signed with the
// user's P-256 key (ES256), and the per-client cache that signs a new one only near the end
// of the old one's life.

#include <mutex>
#include <optional>
#include <string>

#include "models/Clock.hpp"
#include "sources/AppleAdsCredentials.hpp"
#include "sources/P256Key.hpp"

namespace kestravo {

namespace ClientSecretJWT {

inline constexpr double maxLifetime = 15'552'000; // 180 days
// The origin of the Apple ID OAuth service that issues the tokens.
inline constexpr const char* audience = "https://appleid.apple.com";

// Throws ClientSecretError when the key does not read or signing fails.
std::string make(const AppleAdsCredentials& credentials, Date now, double lifetime);

}

class ClientSecretCache {
public:
    static constexpr double lifetime = 2'592'000; // 30 days
    static constexpr double reuseMargin = 86'400;

    // The cached secret while more than a day of it remains, else a new one. The credentials
    // are not compared: a cache serves one client and its credentials for life.
    std::string secret(const AppleAdsCredentials& credentials, Date now);
    void invalidate();

private:
    std::mutex mutex_;
    std::optional<std::string> cachedJWT_;
    std::optional<Date> expiresAt_;
};

}
