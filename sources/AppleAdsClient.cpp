/*
 * Sends authorised requests to the Apple Search Ads API and turns failures into AppleAdsError.
 * adAccounts() and send() take a token from accessToken() and pass it to perform(), which on a 401
 * drops that token, gets another and tries once more. accessToken() returns the stored token or
 * lets one caller run requestToken() while the others wait for its result. The token, its expiry
 * and the running refresh are guarded by mutex_, which is not held during network requests.
 */
#include "sources/AppleAdsClient.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "models/Task.hpp"
#include "sources/JsonInput.hpp"
#include "sources/TextPrefix.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

constexpr std::size_t kMessageLength = 300;
// With a lifetime of 3600 seconds a token is reused for 3540 and then renewed, which leaves time
// for the request that carries it.
constexpr double kTokenMargin = 60;
constexpr double kDefaultTokenLifetime = 3600;

std::string messageOf(std::string_view text) {
    return text.empty() ? std::string("no body") : std::string(characterPrefix(text, kMessageLength));
}

std::string_view kindName(AppleAdsError::Kind kind) {
    using Kind = AppleAdsError::Kind;
    switch (kind) {
        case Kind::auth: return "auth";
        case Kind::access: return "access";
        case Kind::api: return "api";
        case Kind::contractChanged: return "contractChanged";
        case Kind::notConfigured: return "notConfigured";
        case Kind::rateLimited: return "rateLimited";
        case Kind::transport: return "transport";
    }
    return "api";
}

// Anything a caller's cancellation caused is cancellation, whatever the request made of it.
[[noreturn]] void rethrowCancellation() { throw CancellationError(); }

AdAccount readAccount(const Json& acl) {
    const Json& account = json::required(acl, "adAccount");
    const Json& id = json::required(account, "id");
    AdAccount result;
    // A numeric id such as 42 becomes the text "42", so both forms of the field are accepted.
    result.id = id.is_number_integer() ? std::to_string(json::toInt64(id)) : json::toString(id);
    result.name = json::readOptional<std::string>(account, "name", json::toString).value_or(result.id);
    if (const Json* roles = json::optional(acl, "roles")) {
        if (!roles->is_array()) throw DecodingError("roles");
        for (const auto& role : *roles) result.roles.push_back(json::toString(role));
    }
    return result;
}

} // namespace

AppleAdsError::AppleAdsError(Kind kind, std::int64_t status, std::optional<std::string> message)
    : kind_(kind), status_(status), message_(std::move(message)) {
    // Built here and stored because what() returns a pointer into it, which must last as long as
    // the error.
    description_ = std::string(kindName(kind_));
    if (kind_ == Kind::api) {
        description_ += "(" + std::to_string(status_) + (message_ ? ", " + *message_ : "") + ")";
    } else if (message_) {
        description_ += "(" + *message_ + ")";
    }
}

std::string AppleAdsError::description() const { return description_; }

AppleAdsClient::AppleAdsClient(HTTPClient client, AppleAdsCredentials credentials,
                               std::shared_ptr<ClientSecretCache> secretCache, std::string baseURLString,
                               std::string authURLString, std::shared_ptr<const NowProvider> now)
    : client_(std::move(client)),
      credentials_(std::move(credentials)),
      secretCache_(std::move(secretCache)),
      baseURLString_(std::move(baseURLString)),
      authURLString_(std::move(authURLString)),
      now_(std::move(now)) {}

AppleAdsError AppleAdsClient::mapError(const SourceError& error) {
    using Kind = SourceError::Kind;
    switch (error.kind()) {
        case Kind::http:
            if (error.status() == 401) return AppleAdsError::auth(messageOf(error.body().value_or("")));
            if (error.status() == 403) return AppleAdsError::access(messageOf(error.body().value_or("")));
            // A missing body gives "api(500)", while an empty one gives "api(500, no body)".
            if (!error.body()) return AppleAdsError::api(error.status(), std::nullopt);
            return AppleAdsError::api(error.status(), messageOf(*error.body()));
        case Kind::rateLimited: return AppleAdsError::rateLimited();
        case Kind::contractChanged: return AppleAdsError::contractChanged(error.source() + ": " + error.detail());
        case Kind::transport: return AppleAdsError::transport(messageOf(error.description()));
        default: return AppleAdsError::auth(messageOf(error.description()));
    }
}

std::vector<AdAccount> AppleAdsClient::adAccounts() {
    const auto body = perform("GET", "acls", std::nullopt, accessToken(), true);
    try {
        const Json answer = parseOutsideJson(body);
        const Json& acls = json::required(json::required(answer, "result"), "acls");
        if (!acls.is_array()) throw DecodingError("acls");
        std::vector<AdAccount> accounts;
        // One entry that does not decode fails the whole list; no partial list is returned.
        for (const auto& acl : acls) accounts.push_back(readAccount(acl));
        return accounts;
    } catch (const DecodingError&) {
        throw AppleAdsError::contractChanged("acls response shape");
    }
}

std::string AppleAdsClient::send(const std::string& method, const std::string& path,
                                 const std::optional<std::string>& body) {
    return perform(method, path, body, accessToken(), true);
}

std::string AppleAdsClient::perform(const std::string& method, const std::string& path,
                                    const std::optional<std::string>& body, const std::string& token, bool allowRetry) {
    HttpRequest request;
    request.url = baseURLString_ + "/" + path;
    request.kind = "appleads.api";
    if (!parseUrl(request.url)) throw AppleAdsError::notConfigured();
    request.method = method;
    request.headers.set("Authorization", "Bearer " + token);
    request.headers.set("Accept", "application/json");
    // Paths that begin with "acls" go without the account context, since they ask which accounts
    // there are.
    if (!path.starts_with("acls") && credentials_.adAccountId) {
        request.headers.set("X-AP-Context", "adAccountId=" + *credentials_.adAccountId);
    }
    if (body) {
        request.body = body;
        request.headers.set("Content-Type", "application/json");
    }
    try {
        return client_.send(std::move(request)).body;
    } catch (const SourceError& error) {
        // Cancellation is tested before the error kind, so a request cut short by it is not
        // reported as a transport failure or retried.
        if (error.kind() == SourceError::Kind::cancelled || isCancelled()) rethrowCancellation();
        // Only a first 401 falls through to the renewal below; other errors leave here, and so
        // does a second 401, as an auth error.
        if (error.kind() != SourceError::Kind::http || error.status() != 401 || !allowRetry) throw mapError(error);
    } catch (const std::exception& error) {
        if (isCancelled()) rethrowCancellation();
        throw AppleAdsError::api(0, std::string(error.what()));
    }
    {
        std::lock_guard lock(mutex_);
        // Another caller may have renewed the token meanwhile. If two requests fail with token A
        // and the first has already stored B, the second finds B here, keeps it and retries with
        // it instead of asking for a third.
        if (token_ == token) {
            token_.reset();
            tokenExpiry_.reset();
        }
    }
    return perform(method, path, body, accessToken(), false);
}

std::string AppleAdsClient::accessToken() {
    std::shared_future<std::string> refresh;
    std::promise<std::string> outcome;
    bool starter = false;
    {
        std::lock_guard lock(mutex_);
        const Date now = now_->now();
        if (token_ && tokenExpiry_ && std::chrono::duration<double>(*tokenExpiry_ - now).count() > kTokenMargin) {
            return *token_;
        }
        if (tokenRefresh_) {
            refresh = *tokenRefresh_;
        } else {
            refresh = outcome.get_future().share();
            // Stored under the same lock as the checks above, so callers arriving during a refresh
            // join it and do not start a second one.
            tokenRefresh_ = refresh;
            starter = true;
        }
    }
    if (starter) {
        try {
            // The refresh serves every caller that waits for it, so its starter's cancellation
            // does not end it.
            CancellationScope detached{std::stop_token()};
            // requestToken() locks mutex_ to store the token, so it must run with the lock
            // released.
            outcome.set_value(requestToken());
        } catch (...) {
            // A failure is stored as the outcome too, so that the waiters end with the same
            // exception.
            outcome.set_exception(std::current_exception());
        }
        std::lock_guard lock(mutex_);
        // Cleared after a failure as well, so the next call starts a fresh attempt and does not
        // meet the old exception.
        tokenRefresh_.reset();
        tokenRefreshed_.notify_all();
    } else {
        // The outcome is set before the starter takes the lock to announce it, so the wait
        // misses no announcement; only this caller's cancellation ends it early.
        std::unique_lock lock(mutex_);
        tokenRefreshed_.wait(lock, currentStopToken(),
                             [&] { return refresh.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        lock.unlock();
        checkCancellation();
    }
    // The result is returned without a check of its lifetime: with an expires_in of 30 the token
    // still goes to these callers, while the next call renews it.
    return refresh.get();
}

std::string AppleAdsClient::requestToken() {
    if (!parseUrl(authURLString_)) throw AppleAdsError::notConfigured();
    // Made outside the try blocks, so a ClientSecretError from signing reaches the caller
    // unchanged.
    const std::string secret = secretCache_->secret(credentials_, now_->now());
    HttpRequest request;
    request.method = "POST";
    request.url = authURLString_;
    request.kind = "appleads.token";
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.headers.set("Accept", "application/json");
    request.body = queryString({{"grant_type", "client_credentials"},
                                {"client_id", credentials_.clientId},
                                {"client_secret", secret},
                                {"scope", "searchadsorg"}});
    std::string body;
    try {
        body = client_.send(std::move(request)).body;
    } catch (const SourceError& error) {
        if (error.kind() == SourceError::Kind::cancelled) rethrowCancellation();
        // Kept apart from the auth error below, so an unreachable service does not look like bad
        // credentials.
        if (error.kind() == SourceError::Kind::transport)
            throw AppleAdsError::transport(messageOf(error.description()));
        throw AppleAdsError::auth(messageOf(error.description()));
    } catch (const std::exception&) {
        throw AppleAdsError::auth("token request failed");
    }
    std::string token;
    double lifetime = kDefaultTokenLifetime;
    try {
        const Json answer = parseOutsideJson(body);
        token = json::toString(json::required(answer, "access_token"));
        if (const auto expiresIn = json::readOptional<double>(answer, "expires_in", json::toDouble))
            lifetime = *expiresIn;
        // The value is dropped; the call matters only if it throws for a field of the wrong type.
        json::readOptional<std::string>(answer, "token_type", json::toString);
    } catch (const DecodingError&) {
        throw AppleAdsError::contractChanged("token response shape");
    }
    // Token and expiry change under one lock, so accessToken() cannot see a new token with an old
    // expiry.
    std::lock_guard lock(mutex_);
    token_ = token;
    // A lifetime beyond ten years is read as ten years, so that no answer can overflow the expiry.
    const double seconds = std::clamp(std::isfinite(lifetime) ? lifetime : 0.0, 0.0, 315'576'000.0);
    // A negative or non-finite lifetime has become 0, which expires at once. At the upper limit
    // the product is about 3.2e14 microseconds, well within 64 bits.
    tokenExpiry_ = now_->now() + std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
    return token;
}

}
