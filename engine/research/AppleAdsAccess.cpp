/*
 * Turns saved credentials into a ready client, or a null pointer that callers must check for
 * before use.
 */
#include "engine/research/AppleAdsAccess.hpp"

namespace kestravo::AppleAdsAccess {

std::shared_ptr<AppleAdsClient> client(const HTTPClient& http, const SecretStore& secrets,
                                       const SourceEndpoints& endpoints) {
    std::optional<AppleAdsCredentials> credentials;
    try {
        credentials = secrets.loadAppleAdsCredentials();
    } catch (const std::exception&) {
        return nullptr;
    }
    // The ad account is checked here, before the credentials are moved into the client, so a
    // client that is returned has one.
    if (!credentials || !credentials->adAccountId) return nullptr;
    return std::make_shared<AppleAdsClient>(http, std::move(*credentials), std::make_shared<ClientSecretCache>(),
                                            endpoints.appleAdsAPI, endpoints.appleAdsToken,
                                            std::make_shared<SystemNow>());
}

}
