#pragma once

// The Apple Search Ads API on behalf of the user: an OAuth token from the client-credentials
// grant (shared by all concurrent callers and renewed once on a rejected token), the API
// requests, and one error type.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "models/Clock.hpp"
#include "sources/AppleAdsCredentials.hpp"
#include "sources/ClientSecretJWT.hpp"
#include "sources/HTTPClient.hpp"

namespace kestravo {

struct AdAccount {
    std::string id;
    std::string name;
    std::vector<std::string> roles;

    friend bool operator==(const AdAccount&, const AdAccount&) = default;
};

class AppleAdsError : public std::exception {
public:
    // transport: the service could not be reached (never reported as a credentials failure).
    enum class Kind { auth, access, api, contractChanged, notConfigured, rateLimited, transport };

    static AppleAdsError auth(std::string message) { return {Kind::auth, 0, std::move(message)}; }
    static AppleAdsError access(std::string message) { return {Kind::access, 0, std::move(message)}; }
    static AppleAdsError api(std::int64_t status, std::optional<std::string> message) {
        return {Kind::api, status, std::move(message)};
    }
    static AppleAdsError contractChanged(std::string detail) { return {Kind::contractChanged, 0, std::move(detail)}; }
    static AppleAdsError notConfigured() { return {Kind::notConfigured, 0, std::nullopt}; }
    static AppleAdsError rateLimited() { return {Kind::rateLimited, 0, std::nullopt}; }
    static AppleAdsError transport(std::string message) { return {Kind::transport, 0, std::move(message)}; }

    Kind kind() const { return kind_; }
    std::int64_t status() const { return status_; }
    const std::optional<std::string>& message() const { return message_; }
    // The case name and its payload, as "api(500, no body)".
    std::string description() const;
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const AppleAdsError& a, const AppleAdsError& b) {
        return a.kind_ == b.kind_ && a.status_ == b.status_ && a.message_ == b.message_;
    }

private:
    AppleAdsError(Kind kind, std::int64_t status, std::optional<std::string> message);
    Kind kind_;
    std::int64_t status_;
    std::optional<std::string> message_;
    std::string description_;
};

class AppleAdsClienting {
public:
    virtual ~AppleAdsClienting() = default;
    virtual std::vector<AdAccount> adAccounts() = 0;
    // The response body of an API request; path is relative to the API base.
    virtual std::string send(const std::string& method, const std::string& path,
                             const std::optional<std::string>& body) = 0;
};

class AppleAdsClient final : public AppleAdsClienting {
public:
    AppleAdsClient(HTTPClient client, AppleAdsCredentials credentials, std::shared_ptr<ClientSecretCache> secretCache,
                   std::string baseURLString, std::string authURLString,
                   std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>());

    // Failures are AppleAdsError, ClientSecretError when the key cannot sign, and
    // CancellationError when the caller is cancelled.
    std::vector<AdAccount> adAccounts() override;
    std::string send(const std::string& method, const std::string& path,
                     const std::optional<std::string>& body) override;

    std::string perform(const std::string& method, const std::string& path, const std::optional<std::string>& body,
                        const std::string& token, bool allowRetry);
    // A token good for more than 60 more seconds.
    std::string accessToken();
    std::string requestToken();

    // The error a failed request becomes.
    static AppleAdsError mapError(const SourceError& error);

private:
    HTTPClient client_;
    AppleAdsCredentials credentials_;
    std::shared_ptr<ClientSecretCache> secretCache_;
    std::string baseURLString_;
    std::string authURLString_;
    std::shared_ptr<const NowProvider> now_;

    std::mutex mutex_;
    std::optional<std::string> token_;
    std::optional<Date> tokenExpiry_;
    std::optional<std::shared_future<std::string>> tokenRefresh_;
    std::condition_variable_any tokenRefreshed_;
};

}
