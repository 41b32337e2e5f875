#pragma once

// Secrets in the desktop's Secret Service (libsecret). Without a reachable, unlocked service
// every call fails with SecretStoreError::keychain; secrets are never written anywhere else.

#include <string>

#include "sources/SecretStore.hpp"

namespace kestravo {

class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(std::string service) : service_(std::move(service)) {}

    std::optional<std::string> get(std::string_view account) const override;
    void set(std::string_view value, std::string_view account) override;
    void remove(std::string_view account) override;

private:
    std::string service_;
};

}
