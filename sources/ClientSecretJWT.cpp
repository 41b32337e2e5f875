/*
 * Builds the signed client secret and keeps the last one for reuse. ClientSecretCache::secret()
 * calls ClientSecretJWT::make() when nothing is stored or too little time remains. Its mutex stays
 * held while signing, so concurrent callers share one new secret.
 */
#include "sources/ClientSecretJWT.hpp"

#include <cmath>

#include "models/Json.hpp"

namespace kestravo {

std::string ClientSecretJWT::make(const AppleAdsCredentials& credentials, Date now, double lifetime) {
    const double seconds = unixSeconds(now);
    // A lifetime below 1, or one that is not a number, becomes 1 second.
    const double life = std::min(lifetime >= 1 ? lifetime : 1.0, maxLifetime);
    const auto issuedAt = static_cast<std::int64_t>(std::trunc(seconds));
    const auto expiry = static_cast<std::int64_t>(std::trunc(seconds + life));

    const Json header{{"alg", "ES256"}, {"kid", credentials.keyId}, {"typ", "JWT"}};
    const Json claims{{"sub", credentials.clientId},
                      {"aud", audience},
                      {"iat", issuedAt},
                      {"exp", expiry},
                      {"iss", credentials.teamId}};
    const std::string signingInput = base64url(json::dump(header)) + "." + base64url(json::dump(claims));
    const auto key = P256Key::fromPEM(credentials.privateKeyPEM);
    return signingInput + "." + base64url(key.sign(signingInput));
}

std::string ClientSecretCache::secret(const AppleAdsCredentials& credentials, Date now) {
    std::lock_guard lock(mutex_);
    // With 30 days of life and a margin of one day, a secret is reused for just under 29 days.
    if (cachedJWT_ && expiresAt_ && std::chrono::duration<double>(*expiresAt_ - now).count() > reuseMargin) {
        return *cachedJWT_;
    }
    auto made = ClientSecretJWT::make(credentials, now, lifetime);
    // Stored only after signing succeeded, so a throw leaves the cache as it was.
    cachedJWT_ = made;
    expiresAt_ = now + std::chrono::seconds(static_cast<std::int64_t>(lifetime));
    return made;
}

void ClientSecretCache::invalidate() {
    std::lock_guard lock(mutex_);
    cachedJWT_.reset();
    expiresAt_.reset();
}

}
