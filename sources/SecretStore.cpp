/*
 * Stores a set of API credentials as one JSON document under a fixed account name and reads it
 * back, on top of the virtual get and set that a concrete store supplies. The field names written
 * by the save must match those the load asks for.
 */
#include "sources/SecretStore.hpp"

#include "models/Json.hpp"
#include "sources/JsonInput.hpp"

namespace kestravo {

const char* SecretStoreError::what() const noexcept {
    return kind_ == Kind::keychain ? "the keychain call failed" : "the stored credentials could not be read";
}

void SecretStore::saveAppleAdsCredentials(const AppleAdsCredentials& credentials) {
    Json document{{"clientId", credentials.clientId},
                  {"teamId", credentials.teamId},
                  {"keyId", credentials.keyId},
                  {"privateKeyPEM", credentials.privateKeyPEM}};
    // The only optional field: the load accepts a document without it, while the four above are
    // required.
    json::writeOptional(document, "adAccountId", credentials.adAccountId);
    set(json::dump(document), SecretKeys::appleAdsCredentials);
}

std::optional<AppleAdsCredentials> SecretStore::loadAppleAdsCredentials() const {
    // Kept outside the try, so a failure of the store itself keeps its own error kind.
    const auto bytes = get(SecretKeys::appleAdsCredentials);
    if (!bytes) return std::nullopt;
    try {
        const Json document = parseOutsideJson(*bytes);
        return AppleAdsCredentials{
            json::toString(json::required(document, "clientId")),
            json::toString(json::required(document, "teamId")),
            json::toString(json::required(document, "keyId")),
            json::toString(json::required(document, "privateKeyPEM")),
            json::readOptional<std::string>(document, "adAccountId", json::toString),
        };
    } catch (const DecodingError&) {
        // The parser's message is dropped, since it could quote the stored document, private key
        // included.
        throw SecretStoreError::decoding();
    }
}

}
