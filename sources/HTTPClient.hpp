#pragma once

// The one HTTP client of every network source: default headers, a per-host slot for every
// attempt, retries with backoff and jitter, guarded redirects, and one error type.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/Clock.hpp"
#include "sources/HttpTransport.hpp"
#include "sources/Random.hpp"
#include "sources/SourceError.hpp"

namespace kestravo {

class HostRateLimiter;

struct RetryPolicy {
    std::int64_t maxAttempts = 3;
    double jitterLower = 0.8;
    double jitterUpper = 1.2;

    bool shouldRetry(std::int64_t attempt, std::optional<std::int64_t> status) const;
    double baseDelay(std::int64_t attempt, std::optional<double> retryAfter) const;
};

class HTTPClient {
public:
    // The longest wait a server's Retry-After can ask for.
    static constexpr double kMaxRetryAfter = 3600;
    static constexpr int kMaxRedirects = 10;

    HTTPClient(std::shared_ptr<HttpTransport> session, std::shared_ptr<HostRateLimiter> limiter,
               std::shared_ptr<const Sleeper> sleeper, RetryPolicy retryPolicy = {}, HttpHeaders defaultHeaders = {},
               std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>(),
               RandomSource random = systemRandom());

    // A client that shares this one's transport, limiter, clock and headers but tries each
    // request as `retryPolicy` says.
    HTTPClient withRetryPolicy(RetryPolicy retryPolicy) const;

    // A GET with a 60-second timeout and the given headers; `kind` names it in errors.
    HttpResponse get(const std::string& url, const HttpHeaders& headers = {}, std::string kind = {},
                     AnswerBounds bounds = {}) const;
    // Throws SourceError, whose source is the request's kind; returns the response of any status
    // below 400 or from 600 up. An answer past the request's bounds fails at once as a transport
    // error naming the request's kind.
    HttpResponse send(HttpRequest request) const;

    // Seconds to wait from a 429 response: a decimal number or an HTTP date, floored at 0 and
    // capped at kMaxRetryAfter; none without a readable Retry-After.
    static std::optional<double> parseRetryAfter(const HttpResponse& response, Date now);
    // The first 2048 bytes of a body as text, without any of the secrets given.
    static std::string bodyText(std::string_view body, const std::vector<std::string>& secrets = {});

private:
    HttpResponse sendWithRetries(HttpRequest request) const;
    HttpResponse perform(const HttpRequest& request) const;
    double backoff(std::int64_t attempt) const;
    void wait(double seconds) const;

    std::shared_ptr<HttpTransport> session_;
    std::shared_ptr<HostRateLimiter> limiter_;
    std::shared_ptr<const Sleeper> sleeper_;
    RetryPolicy retryPolicy_;
    HttpHeaders defaultHeaders_;
    std::shared_ptr<const NowProvider> now_;
    RandomSource random_;
};

}
