/*
 * Sends requests through the transport, with retries outside and redirects inside each attempt.
 * send passes the request to sendWithRetries, which fills in default headers, books a slot with
 * the limiter before each attempt and calls perform; perform follows redirects hop by hop until a
 * response is final. Failures of the limiter or the exchange leave as SourceError, and send adds
 * the request's kind as their source. Clients made by withRetryPolicy keep pointing at the same
 * transport and limiter, so they share one spacing per host.
 */
#include "sources/HTTPClient.hpp"

#include <charconv>
#include <cmath>

#include "models/Task.hpp"
#include "models/Text.hpp"
#include "sources/HostRateLimiter.hpp"
#include "sources/HttpDate.hpp"
#include "sources/RedirectGuard.hpp"
#include "sources/SecretRedaction.hpp"
#include "sources/TextPrefix.hpp"
#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

// 300 and 304 are left out, so perform returns them as they are even when they carry a Location.
bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<double> parseSeconds(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so a plus is dropped first.
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "120" gives 120, while "120s" gives none and leaves
    // parseRetryAfter to try a date.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A server may echo the request in its error body: the error keeps none of its secrets.
SourceError httpError(const HttpRequest& request, const HttpResponse& response) {
    return SourceError::http(response.status, HTTPClient::bodyText(response.body, requestSecrets(request)));
}

double clampWait(double seconds) {
    // NaN needs its own test because std::min would hand it back. from_chars also reads "inf",
    // which the cap below turns into 3600.
    if (std::isnan(seconds) || seconds < 0) return 0;
    return std::min(seconds, HTTPClient::kMaxRetryAfter);
}

} // namespace

// attempt counts from 1: with maxAttempts 3, attempts 1 and 2 may be followed by another and
// attempt 3 may not. No status means that no response came, which counts as worth a retry.
bool RetryPolicy::shouldRetry(std::int64_t attempt, std::optional<std::int64_t> status) const {
    return attempt < maxAttempts && (!status || *status == 429 || (*status >= 500 && *status <= 599));
}

// Without a server's wait the delay doubles from one second: attempts 1, 2 and 3 give 1, 2 and 4.
// NaN is tested apart because std::max would return it.
double RetryPolicy::baseDelay(std::int64_t attempt, std::optional<double> retryAfter) const {
    if (retryAfter) return std::isnan(*retryAfter) ? 0 : std::max(*retryAfter, 0.0);
    return std::pow(2.0, static_cast<double>(attempt - 1));
}

HTTPClient::HTTPClient(std::shared_ptr<HttpTransport> session, std::shared_ptr<HostRateLimiter> limiter,
                       std::shared_ptr<const Sleeper> sleeper, RetryPolicy retryPolicy, HttpHeaders defaultHeaders,
                       std::shared_ptr<const NowProvider> now, RandomSource random)
    : session_(std::move(session)),
      limiter_(std::move(limiter)),
      sleeper_(std::move(sleeper)),
      retryPolicy_(retryPolicy),
      defaultHeaders_(std::move(defaultHeaders)),
      now_(std::move(now)),
      random_(std::move(random)) {}

HTTPClient HTTPClient::withRetryPolicy(RetryPolicy retryPolicy) const {
    HTTPClient client = *this;
    client.retryPolicy_ = retryPolicy;
    return client;
}

HttpResponse HTTPClient::get(const std::string& url, const HttpHeaders& headers, std::string kind,
                             AnswerBounds bounds) const {
    HttpRequest request;
    request.url = url;
    request.kind = std::move(kind);
    request.bounds = bounds;
    for (const auto& [name, value] : headers.fields()) request.headers.set(name, value);
    return send(std::move(request));
}

HttpResponse HTTPClient::send(HttpRequest request) const {
    // Copied before the request is moved away, since the handler below still needs it.
    const std::string source = request.kind;
    try {
        return sendWithRetries(std::move(request));
    } catch (const SourceError& error) {
        // Whoever shows the failure can then tell which service failed.
        if (source.empty() || error.kind() == SourceError::Kind::cancelled) throw;
        throw error.from(source);
    }
}

HttpResponse HTTPClient::sendWithRetries(HttpRequest request) const {
    // The request's own headers win over the defaults, whatever the case of their names.
    for (const auto& [name, value] : defaultHeaders_.fields()) {
        if (!request.headers.has(name)) request.headers.set(name, value);
    }
    // A URL that does not parse has no host to space, so its attempts go to the transport without
    // a slot.
    const auto host = parseUrl(request.url);
    // Servers' Retry-After waits, summed over the retries of one request, stay within the cap,
    // so a rate-limited request never holds its caller for more than an hour.
    double serverWaits = 0;
    for (std::int64_t attempt = 1;; ++attempt) {
        if (isCancelled()) throw SourceError::cancelled();
        if (host) {
            try {
                limiter_->acquire(host->host);
            } catch (const CancellationError&) {
                throw SourceError::cancelled();
            } catch (const std::exception& error) {
                // A limiter failure ends the request here: this block lies outside the try that
                // leads to another attempt.
                throw SourceError::transport(error.what());
            }
        }
        try {
            HttpResponse response = perform(request);
            const long status = response.status;
            // This is a SourceError, so the handler below passes it on and no further attempt is
            // made.
            if (status < 100) throw SourceError::transport("response was not HTTP");
            if (status == 429) {
                const auto retryAfter = parseRetryAfter(response, now_->now());
                // With waits of 2000 seconds asked twice, the first fits (2000) and the second
                // would make 4000, above 3600, so the request fails as rate limited instead of
                // waiting. Waits chosen by backoff do not count towards this sum.
                const bool overBudget = retryAfter && serverWaits + *retryAfter > kMaxRetryAfter;
                if (attempt >= retryPolicy_.maxAttempts || overBudget) throw SourceError::rateLimited(retryAfter);
                if (retryAfter) serverWaits += *retryAfter;
                wait(retryAfter ? *retryAfter : backoff(attempt));
                continue;
            }
            if (status >= 500 && status <= 599) {
                if (attempt >= retryPolicy_.maxAttempts) throw httpError(request, response);
                wait(backoff(attempt));
                continue;
            }
            // Any other client error fails on the first attempt; 429 was handled above.
            if (status >= 400 && status <= 499) throw httpError(request, response);
            return response;
        } catch (const SourceError&) {
            // Errors already decided above must leave unchanged, before the general handler can
            // turn a failure into another attempt.
            throw;
        } catch (const CancellationError&) {
            throw SourceError::cancelled();
        } catch (const AnswerBoundError& failure) {
            // A cancellation may surface as some other failure, so it is checked before the
            // failure is reported.
            if (isCancelled()) throw SourceError::cancelled();
            const std::string kind = request.kind.empty() && host ? host->host : request.kind;
            // perform shortens the deadline to what is left at each hop. Building the error again
            // from the request's own bounds makes the text name the full limit, such as 300 s, and
            // not the remainder.
            throw SourceError::transport(kind + ": " + AnswerBoundError(failure.reason(), request.bounds).what());
        } catch (const std::exception& failure) {
            if (isCancelled()) throw SourceError::cancelled();
            if (attempt >= retryPolicy_.maxAttempts) {
                // Only a TransportError can say that no server was reached; any other exception
                // counts as reached.
                const auto* transport = dynamic_cast<const TransportError*>(&failure);
                throw SourceError::transport(failure.what(), transport && transport->unreachable());
            }
            wait(backoff(attempt));
        }
    }
}

HttpResponse HTTPClient::perform(const HttpRequest& original) const {
    HttpRequest current = original;
    // The deadline covers the whole redirect chain: each hop gets what is left of it.
    const Date started = now_->now();
    // Hop 0 is the request itself, so up to 10 redirects are followed; one more ends in the
    // TransportError below, which sendWithRetries may retry.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        // If earlier hops took 120 of 300 seconds, this one gets 180.
        const double left = original.bounds.deadline - std::chrono::duration<double>(now_->now() - started).count();
        if (left <= 0) throw AnswerBoundError(AnswerBoundError::Reason::deadline, original.bounds);
        current.bounds.deadline = left;
        HttpResponse response = session_->perform(current);
        const auto location = response.headers.get("Location");
        if (!isRedirect(response.status) || !location) return response;
        const auto target = resolveUrl(current.url, *location);
        if (!target) return response;
        HttpRequest proposed = current;
        proposed.url = *target;
        // 303 turns every method but HEAD into GET, and 301 and 302 do so only for POST; 307 and
        // 308 repeat the method and body.
        const bool becomesGet = (response.status == 303 && current.method != "HEAD") ||
                                ((response.status == 301 || response.status == 302) && current.method == "POST");
        if (becomesGet) {
            proposed.method = "GET";
            proposed.body.reset();
            proposed.headers.remove("Content-Type");
        }
        // The guard sees the first request as well as the current URL. When it refuses the hop,
        // the redirect response itself becomes the error, and as a SourceError it is not retried.
        auto next = RedirectGuard::shared().redirectRequest(original, current.url, std::move(proposed));
        if (!next) throw httpError(original, response);
        current = std::move(*next);
    }
    throw TransportError("too many redirects");
}

// Spreads the delay by a random factor: with the default bounds a unitInterval of 0.5 gives 0.8 +
// 0.5 * 0.4 = 1, so attempt 2 waits 2 seconds.
double HTTPClient::backoff(std::int64_t attempt) const {
    const double j =
        retryPolicy_.jitterLower + unitInterval(random_()) * (retryPolicy_.jitterUpper - retryPolicy_.jitterLower);
    return retryPolicy_.baseDelay(attempt, std::nullopt) * j;
}

void HTTPClient::wait(double seconds) const {
    try {
        sleeper_->sleep(seconds);
    } catch (const CancellationError&) {
        // Translated here because sendWithRetries also waits inside a handler, where its sibling
        // handlers no longer catch anything.
        throw SourceError::cancelled();
    }
}

std::optional<double> HTTPClient::parseRetryAfter(const HttpResponse& response, Date now) {
    const auto header = response.headers.get("Retry-After");
    if (!header) return std::nullopt;
    const auto value = text::trimWhiteSpace(*header);
    if (value.empty()) return std::nullopt;
    if (const auto seconds = parseSeconds(value)) return clampWait(*seconds);
    // A date 90 seconds ahead gives 90, and one already past gives 0.
    if (const auto date = parseHttpDate(value)) return clampWait(std::chrono::duration<double>(*date - now).count());
    return std::nullopt;
}

std::string HTTPClient::bodyText(std::string_view body, const std::vector<std::string>& secrets) {
    // Cutting and redacting work on bytes, so the cut can split a character; decoding comes last
    // and has to cope with that.
    return decodeUtf8Lossy(redactedPrefix(body, secrets, 2048));
}

}
