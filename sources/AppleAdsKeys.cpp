/*
 * Creates P-256 key pairs as PEM text, derives public keys and checks private ones through
 * P256Key, keeping no state.
 */
#include "sources/AppleAdsKeys.hpp"

#include "sources/P256Key.hpp"

namespace kestravo::AppleAdsKeys {

KeyPair generateKeyPair() {
    const auto key = P256Key::generateCompact();
    return {key.privateKeyPEM(), key.publicKeyPEM()};
}

std::string publicKeyPEM(std::string_view privateKeyPEM) { return P256Key::fromPEM(privateKeyPEM).publicKeyPEM(); }

bool isValidPrivateKeyPEM(std::string_view text) {
    try {
        // The parsed key is dropped; only whether parsing throws matters.
        P256Key::fromPEM(text);
        return true;
    } catch (const ClientSecretError&) {
        return false;
    }
}

}
