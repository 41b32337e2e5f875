#pragma once

// Secrets kept outside the database, read, written and deleted by account name.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "sources/AppleAdsCredentials.hpp"

namespace kestravo {

class SecretStoreError : public std::exception {
public:
    enum class Kind { keychain, decoding };

    static SecretStoreError keychain(std::int32_t status) { return SecretStoreError(Kind::keychain, status); }
    static SecretStoreError decoding() { return SecretStoreError(Kind::decoding, 0); }

    Kind kind() const { return kind_; }
    std::int32_t status() const { return status_; }
    const char* what() const noexcept override;

    friend bool operator==(const SecretStoreError& a, const SecretStoreError& b) {
        return a.kind_ == b.kind_ && a.status_ == b.status_;
    }

private:
    SecretStoreError(Kind kind, std::int32_t status) : kind_(kind), status_(status) {}
    Kind kind_;
    std::int32_t status_;
};

namespace SecretKeys {
inline constexpr const char* appleAdsCredentials = "appleAds.credentials";
}

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The item's bytes, or none when there is no item; throws SecretStoreError.
    virtual std::optional<std::string> get(std::string_view account) const = 0;
    // Replaces the item's value or creates the item.
    virtual void set(std::string_view value, std::string_view account) = 0;
    // Removing an item that does not exist succeeds.
    virtual void remove(std::string_view account) = 0;

    void saveAppleAdsCredentials(const AppleAdsCredentials& credentials);
    // None when no credentials are stored; SecretStoreError::decoding when the item is no
    // credentials document.
    std::optional<AppleAdsCredentials> loadAppleAdsCredentials() const;
};

}
