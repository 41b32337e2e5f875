#pragma once

// Helpers for the user's Apple Search Ads signing key.

#include <string>
#include <string_view>

namespace kestravo::AppleAdsKeys {

struct KeyPair {
    std::string privateKeyPEM; // PKCS #8
    std::string publicKeyPEM; // SubjectPublicKeyInfo, for the user to upload
};

KeyPair generateKeyPair();
// Throws ClientSecretError when the text is no P-256 private key.
std::string publicKeyPEM(std::string_view privateKeyPEM);
bool isValidPrivateKeyPEM(std::string_view text);

}
