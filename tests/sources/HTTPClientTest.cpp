/*
 * Checks the decisions HTTPClient makes without any network: what it retries and how long it
 * waits, which redirects it follows, what an error keeps of an answer, and when a deadline or a
 * cancellation ends a send. A handler plays the server behind a fake transport that records the
 * requests, while fake sleepers record waits as numbers. Many tests build their client with
 * scripted and collect the thrown error with sendFailure. Others call the helpers for body text,
 * secrets, retry rules and origins directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "sources/RedirectGuard.hpp"
#include "sources/SecretRedaction.hpp"
#include "support/FailureOf.hpp"
#include "support/FakeTime.hpp"
#include "support/FakeTransport.hpp"

using namespace kestravo;
using kestravo::testing::FakeClock;
using kestravo::testing::FakeSleeper;
using kestravo::testing::FakeTransport;
using kestravo::testing::httpResponse;

namespace {

// Backoff waits and limiter waits go to separate sleepers; the jitter draw is 0 (J = 0.8).
struct Client {
    // Declaration order matters here: members are initialised from top to bottom, and client is
    // built from all the pointers above it. Declared earlier, it would receive pointers that are
    // not yet set.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeSleeper> backoff = std::make_shared<FakeSleeper>();
    std::shared_ptr<FakeSleeper> spacing = std::make_shared<FakeSleeper>();
    std::shared_ptr<FakeTransport> transport;
    HTTPClient client;

    // The interval table is empty, so each host falls back to 3.0 seconds between slots. Neither
    // sleeper is given the clock, so recorded waits do not move time; a test that needs time to
    // pass advances the clock itself.
    explicit Client(FakeTransport::Handler handler, RetryPolicy policy = {}, HttpHeaders defaults = {})
        : transport(std::make_shared<FakeTransport>(std::move(handler))),
          client(transport,
                 std::make_shared<HostRateLimiter>(clock, spacing, HostRateLimiter::Intervals{}, 3.0, 0.25,
                                                   [] { return 0; }),
                 backoff, policy, std::move(defaults), clock, [] { return 0; }) {}
};

// Replays the responses in order and then repeats the last one, so a single 503 answers every
// attempt, and two responses are served as first, second, second. The list must not be empty, or
// at() throws. The list and the counter are shared pointers because the handler lives on after
// this function returns.
Client scripted(std::vector<HttpResponse> responses, RetryPolicy policy = {}) {
    auto shared = std::make_shared<std::vector<HttpResponse>>(std::move(responses));
    auto count = std::make_shared<std::size_t>(0);
    return Client([shared, count](const HttpRequest&) { return shared->at(std::min((*count)++, shared->size() - 1)); },
                  policy);
}

// An empty URL is replaced by an iTunes one, so tests that care only about the answer can leave
// the request out. The request is taken by value, which leaves the caller's copy unchanged.
SourceError sendFailure(Client& c, HttpRequest request = {}) {
    if (request.url.empty()) request.url = "https://itunes.apple.com/search";
    return kestravo::testing::failureOf<SourceError>([&] { c.client.send(request); });
}

} // namespace

TEST(SourceError, Descriptions) {
    const std::string longBody(300, 'x');
    // An empty body and a missing one read the same, "http 404", yet the errors compare unequal,
    // as the last check shows. The description quotes just the first 200 characters of a body, and
    // retry times are printed with one decimal, so 90 becomes "90.0s".
    const std::vector<std::pair<SourceError, std::string>> cases{
        {SourceError::transport("offline"), "transport error: offline"},
        {SourceError::http(404, ""), "http 404"},
        {SourceError::http(404, std::nullopt), "http 404"},
        {SourceError::http(500, longBody), "http 500: " + std::string(200, 'x')},
        {SourceError::rateLimited(std::nullopt), "rate limited"},
        {SourceError::rateLimited(90), "rate limited (retry after 90.0s)"},
        {SourceError::rateLimited(2.5), "rate limited (retry after 2.5s)"},
        {SourceError::decoding("hints", "bad"), "decoding failed for hints: bad"},
        {SourceError::contractChanged("itunes.search", "x"), "contract changed for itunes.search: x"},
        {SourceError::invalidInput("unknown country: zz"), "invalid input: unknown country: zz"},
        {SourceError::notFound(), "not found"},
        {SourceError::cancelled(), "cancelled"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.description(), text);
    EXPECT_EQ(SourceError::http(500, "a"), SourceError::http(500, "a"));
    EXPECT_NE(SourceError::http(500, ""), SourceError::http(500, std::nullopt));
}

TEST(HTTPClient, HttpBodyTextKeepsTheFirst2048BytesAndReplacesInvalidSequences) {
    EXPECT_EQ(HTTPClient::bodyText(std::string(3000, 'a')).size(), 2048u);
    // The byte FF cannot occur in valid UTF-8. It is replaced by U+FFFD, whose UTF-8 form is the
    // three bytes EF BF BD, so the kept text remains valid.
    EXPECT_EQ(HTTPClient::bodyText("ok\xff"), "ok\xEF\xBF\xBD");
}

TEST(HTTPClient, HttpBodyTextLosesSecretsInEveryFormTheyComeBackIn) {
    // The first secret holds a quote, a slash and a space because encoders treat these
    // differently.
    const std::vector<std::string> secrets{"a\"b/c d", "xyz"};
    // A slash may stay or become %2F, a space may become %20 or a plus, and JSON puts a backslash
    // before the quote. Each form must be found as a whole. Adjacent occurrences are replaced one
    // by one, and the fragment "xy" stays because it is not the full secret "xyz".
    const std::pair<std::string, std::string> cases[] = {
        {"raw a\"b/c d!", "raw [redacted]!"},
        {"form a%22b/c%20d&", "form [redacted]&"},
        {"strict a%22b%2Fc%20d&", "strict [redacted]&"},
        {"plus a%22b%2Fc+d&", "plus [redacted]&"},
        {R"(json {"v":"a\"b/c d"})", R"(json {"v":"[redacted]"})"},
        {"xyzxyz xy", "[redacted][redacted] xy"},
    };
    for (const auto& [body, kept] : cases) EXPECT_EQ(HTTPClient::bodyText(body, secrets), kept) << body;
}

TEST(HTTPClient, TheSecretsOfARequestAreItsCredentialsAndSecretFormFields) {
    HttpRequest request;
    // Written in lower case to show that credential headers are recognised whatever their case.
    request.headers.set("authorization", "Bearer t0k");
    request.headers.set("X-Kestravo-License", "lic");
    request.headers.set("Accept", "application/json");
    request.headers.set("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    request.body = "client_id=me&client_secret=s%2B1+2&scope=x";
    // A server may echo a secret in more than one form. The Authorization header therefore gives
    // both the whole value and the token after its scheme, and client_secret gives the raw field
    // and its decoded form: %2B becomes a plus and the plus a space, so "s%2B1+2" yields "s+1 2".
    EXPECT_EQ(requestSecrets(request), (std::vector<std::string>{"Bearer t0k", "t0k", "lic", "s%2B1+2", "s+1 2"}));
    // The body is read as form fields only under the form content type, with or without a charset
    // parameter. The same bytes declared as JSON contribute no secrets.
    request.headers.set("Content-Type", "application/json");
    EXPECT_EQ(requestSecrets(request), (std::vector<std::string>{"Bearer t0k", "t0k", "lic"}));
}

TEST(HTTPClient, RetryPolicyRules) {
    // The first argument is the number of the attempt that just failed, counted from 1, and a
    // missing status means that no HTTP answer came. With three attempts allowed, a 503 on the
    // third is final.
    const RetryPolicy policy;
    EXPECT_TRUE(policy.shouldRetry(1, std::nullopt));
    EXPECT_TRUE(policy.shouldRetry(2, 429));
    EXPECT_TRUE(policy.shouldRetry(2, 599));
    EXPECT_FALSE(policy.shouldRetry(3, 503));
    EXPECT_FALSE(policy.shouldRetry(1, 404));
    // Without a server wait the base doubles from one second: 1, 2, then 4 for the third attempt.
    // Jitter is not part of this value.
    EXPECT_EQ(policy.baseDelay(3, std::nullopt), 4.0);
    EXPECT_EQ(policy.baseDelay(1, -5.0), 0.0);
    // NaN compares false with every number, so an ordinary clamp can let it through. It must end
    // as zero, like a negative wait, before it reaches a sleep.
    EXPECT_EQ(policy.baseDelay(1, std::nan("")), 0.0);
}

TEST(HTTPClient, WithOneAttemptNothingIsRetried) {
    // The server's wait is reported in the error, not slept, since no attempt is left to wait for.
    auto limited = scripted({httpResponse(429, "", {{"Retry-After", "90"}})}, RetryPolicy{1});
    EXPECT_EQ(sendFailure(limited).description(), "rate limited (retry after 90.0s)");
    auto failing = scripted({httpResponse(503, "busy")}, RetryPolicy{1});
    EXPECT_EQ(sendFailure(failing), SourceError::http(503, "busy"));
    EXPECT_EQ(failing.transport->requests().size(), 1u);
}

TEST(HTTPClient, RetryAfterSetsTheWaitBeforeTheNextAttempt) {
    const std::string inTwoMinutes = "Thu, 07 Mar 2024 00:02:00 GMT"; // the fake clock starts at 00:00:00
    // Seconds may have surrounding blanks or a fraction. Negative numbers and dates in the past
    // mean no wait, and larger waits are cut to kMaxRetryAfter. A date is measured against the
    // client's fake clock, so 00:02:00 minus 00:00:00 gives 120.
    const std::vector<std::pair<std::optional<std::string>, double>> cases{
        {"120", 120.0},
        {" 1.5\n", 1.5},
        {"0", 0.0},
        {"-5", 0.0},
        {inTwoMinutes, 120.0},
        {"Wed, 06 Mar 2024 00:00:00 GMT", 0.0},
        {"999999", HTTPClient::kMaxRetryAfter},
        {"soon", 0.8}, // unreadable: the jittered backoff applies
        {std::nullopt, 0.8},
    };
    for (const auto& [retryAfter, wait] : cases) {
        HttpHeaders headers;
        if (retryAfter) headers.set("Retry-After", *retryAfter);
        auto c = scripted({httpResponse(429, "", headers), httpResponse(200, "done")});
        EXPECT_EQ(c.client.get("https://itunes.apple.com/search").body, "done");
        // A wait set by the server is used without jitter: 120 stays 120.0 and does not become 96.
        // Only the fallback is scaled, from a base of 1 second to 0.8.
        EXPECT_EQ(c.backoff->sleeps(), std::vector<double>{wait}) << retryAfter.value_or("none");
    }
}

TEST(HTTPClient, GivesUpAfterThreeAttemptsWithDoublingBackoff) {
    auto limited = scripted({httpResponse(429, "", {{"Retry-After", "7"}})});
    EXPECT_EQ(sendFailure(limited), SourceError::rateLimited(7.0));
    // Three attempts have two waits between them. The header sets both, so the second one does not
    // double.
    EXPECT_EQ(limited.backoff->sleeps(), (std::vector<double>{7.0, 7.0}));

    auto failing = scripted({httpResponse(502, "bad gateway")});
    EXPECT_EQ(sendFailure(failing), SourceError::http(502, "bad gateway"));
    // The bases of 1 and 2 seconds are each multiplied by the jitter factor 0.8.
    EXPECT_EQ(failing.backoff->sleeps(), (std::vector<double>{0.8, 1.6}));
    EXPECT_EQ(failing.transport->requests().size(), 3u);

    Client offline([](const HttpRequest&) -> HttpResponse { throw TransportError("Couldn't connect to server"); });
    EXPECT_EQ(sendFailure(offline), SourceError::transport("Couldn't connect to server"));
    EXPECT_EQ(offline.transport->requests().size(), 3u);
}

TEST(HTTPClient, ServerWaitsOfOneRequestStayWithinTheCap) {
    auto limited = scripted({httpResponse(429, "", {{"Retry-After", "3000"}})});
    EXPECT_EQ(sendFailure(limited), SourceError::rateLimited(3000.0));
    // One wait of 3000 seconds is accepted, but a second would bring the request to 6000. The send
    // gives up after two requests although the policy would allow a third.
    EXPECT_EQ(limited.backoff->sleeps(), std::vector<double>{3000.0});
    EXPECT_EQ(limited.transport->requests().size(), 2u);
}

TEST(HTTPClient, OtherClientErrorsFailAtOnce) {
    auto missing = scripted({httpResponse(404, "no such app")});
    EXPECT_EQ(sendFailure(missing).description(), "http 404: no such app");
    EXPECT_EQ(missing.transport->requests().size(), 1u);
    auto empty = scripted({httpResponse(404)});
    EXPECT_EQ(sendFailure(empty).description(), "http 404");
}

TEST(HTTPClient, StatusesOutsideTheErrorRangesSucceed) {
    // Only 4xx and 5xx count as HTTP errors here. A 304 goes back to the caller as a result, and
    // so does 600, which lies just above the range.
    for (const long status : {200L, 204L, 304L, 600L}) {
        auto c = scripted({httpResponse(status, "body")});
        EXPECT_EQ(c.client.get("https://apps.apple.com/").status, status);
    }
    // curl reports status 0 when a transfer produced no HTTP status, so this must not pass for a
    // success.
    auto notHttp = scripted({httpResponse(0)});
    EXPECT_EQ(sendFailure(notHttp), SourceError::transport("response was not HTTP"));
}

TEST(HTTPClient, DefaultHeadersNeverReplaceTheRequestsOwn) {
    Client c([](const HttpRequest&) { return httpResponse(200); }, {}, {{"User-Agent", "Default"}, {"Accept", "*/*"}});
    // Header names are matched without regard to case, so the lower-case name still keeps the
    // default User-Agent out. The missing Accept is filled in from the defaults.
    c.client.get("https://apps.apple.com/", {{"user-agent", "Mine"}});
    const auto sent = c.transport->requests().at(0);
    EXPECT_EQ(sent.headers.get("User-Agent"), "Mine");
    EXPECT_EQ(sent.headers.get("Accept"), "*/*");
    EXPECT_EQ(sent.timeout, 60);
    EXPECT_EQ(sent.method, "GET");
}

TEST(HTTPClient, EveryAttemptTakesALimiterSlotButHostlessUrlsTakeNone) {
    auto c = scripted({httpResponse(503), httpResponse(200)});
    c.client.get("https://itunes.apple.com/search");
    // The first attempt goes at once and the retry waits for the host's next slot, so retrying
    // does not get round the spacing. Backoff is recorded by the other sleeper and does not appear
    // here.
    EXPECT_EQ(c.spacing->sleeps(), std::vector<double>{3.0});
    auto hostless = scripted({httpResponse(200)});
    hostless.client.get("file:///tmp/a");
    hostless.client.get("file:///tmp/a");
    EXPECT_TRUE(hostless.spacing->sleeps().empty());
}

TEST(HTTPClient, CancellationIsNeverATransportFailure) {
    {
        std::stop_source stop;
        // The scope has to stay alive during the send, because it is what makes the stop token
        // visible to the code running inside it.
        CancellationScope scope(stop.get_token());
        // Cancelled while the first attempt runs: the backoff wait ends the send.
        Client duringBackoff([&](const HttpRequest&) -> HttpResponse {
            // The attempt itself fails with an ordinary transport error, which would normally be
            // retried. The stop requested just before must win, so the caller sees a cancellation
            // and not "reset".
            stop.request_stop();
            throw TransportError("reset");
        });
        EXPECT_EQ(sendFailure(duringBackoff), SourceError::cancelled());
    }
    // Here the transport reports the cancellation itself, and one recorded request shows that it
    // is not retried.
    Client inTransfer([](const HttpRequest&) -> HttpResponse { throw CancellationError(); });
    EXPECT_EQ(sendFailure(inTransfer), SourceError::cancelled());
    EXPECT_EQ(inTransfer.transport->requests().size(), 1u);
}

namespace {

struct RedirectCase {
    std::string name;
    HttpRequest request;
    // Sent as the Location header exactly as written, so it may be relative.
    std::string location;
    int status;
    // What the second hop carries, or none when the redirect is refused.
    std::optional<HttpRequest> expected;
};

HttpRequest request(std::string method, std::string url, HttpHeaders headers = {},
                    std::optional<std::string> body = std::nullopt) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

} // namespace

TEST(HTTPClient, RedirectsAreJudgedAgainstTheFirstRequest) {
    // Holds both Authorization and the license header, which tie a request to its origin: it is
    // refused elsewhere instead of being stripped.
    const HttpHeaders credentials{{"Authorization", "Bearer t"},
                                  {"X-Kestravo-License", "k"},
                                  {"Cookie", "c=1"},
                                  {"Proxy-Authorization", "p"},
                                  {"Accept", "application/json"}};
    // Without those two headers a request may change host, but it loses its cookie and proxy
    // credentials, leaving the set below.
    const HttpHeaders browser{{"Cookie", "c=1"}, {"Proxy-Authorization", "p"}, {"Accept", "text/html"}};
    const HttpHeaders stripped{{"Accept", "text/html"}};
    // Expected requests are written out in full, so a header kept or lost by mistake shows up. For
    // the relative case, "../c?y=2" against "/a/b?x=1" climbs from "/a/" to the root and gives
    // "/c?y=2"; the old query is gone. The 303 case loses its Content-Type together with the body,
    // while 307 keeps both.
    const std::vector<RedirectCase> cases{
        {"explicit default port is the same origin", request("GET", "https://h/a", credentials), "https://h:443/b", 302,
         request("GET", "https://h:443/b", credentials)},
        {"http default port too", request("GET", "http://h/a", credentials), "http://h:80/b", 301,
         request("GET", "http://h:80/b", credentials)},
        {"relative location", request("GET", "https://h/a/b?x=1", credentials), "../c?y=2", 307,
         request("GET", "https://h/c?y=2", credentials)},
        {"no request goes from https to http", request("GET", "https://h/a", browser), "http://h/a", 301, std::nullopt},
        {"credentials never leave the origin", request("GET", "https://h/a", credentials), "https://h:8443/a", 302,
         std::nullopt},
        {"a body never leaves the origin", request("POST", "https://h/a", {}, "secret=1"), "https://other/a", 307,
         std::nullopt},
        {"other requests lose cookies on another host", request("GET", "https://h/a", browser), "https://cdn.h/a", 302,
         request("GET", "https://cdn.h/a", stripped)},
        {"303 turns a post into a get", request("POST", "https://h/a", {{"Content-Type", "text/plain"}}, "x"),
         "https://h/b", 303, request("GET", "https://h/b")},
        {"307 keeps method and body", request("POST", "https://h/a", {{"Content-Type", "text/plain"}}, "x"), "/b", 307,
         request("POST", "https://h/b", {{"Content-Type", "text/plain"}}, "x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = c.status;
        const std::string location = c.location;
        Client client([&, status, location](const HttpRequest& sent) {
            // Only the first URL redirects and any other lands, so two recorded requests mean
            // exactly one hop.
            if (sent.url == c.request.url) return httpResponse(status, "moved", {{"Location", location}});
            return httpResponse(200, "landed");
        });
        if (!c.expected) {
            // A refused redirect is not a special error: the caller gets the redirect's own status
            // and body, and nothing is sent to the target.
            EXPECT_EQ(sendFailure(client, c.request), SourceError::http(status, "moved"));
            EXPECT_EQ(client.transport->requests().size(), 1u);
            continue;
        }
        EXPECT_EQ(client.client.send(c.request).body, "landed");
        const auto sent = client.transport->requests();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].method, c.expected->method);
        EXPECT_EQ(sent[1].url, c.expected->url);
        EXPECT_EQ(sent[1].headers, c.expected->headers);
        EXPECT_EQ(sent[1].body, c.expected->body);
    }
}

TEST(HTTPClient, ARedirectLoopEndsAsATransportFailure) {
    // After the first hop "/again" resolves to itself, so the chain has no natural end. The single
    // attempt makes the request count below that of one chain: the first request plus
    // kMaxRedirects followed hops.
    Client c([](const HttpRequest&) { return httpResponse(302, "", {{"Location", "/again"}}); }, RetryPolicy{1});
    EXPECT_EQ(sendFailure(c), SourceError::transport("too many redirects"));
    EXPECT_EQ(c.transport->requests().size(), static_cast<std::size_t>(HTTPClient::kMaxRedirects + 1));
}

TEST(HTTPClient, AnAnswerPastItsBoundsIsNotRetried) {
    // The bound comes from the request as sent, so the error shows the default limit of 33554432
    // bytes, which is 32 MiB. The failure is of the transport kind but final: asking again would
    // fetch the same oversized answer.
    Client c([](const HttpRequest& sent) -> HttpResponse {
        throw AnswerBoundError(AnswerBoundError::Reason::tooLarge, sent.bounds);
    });
    // A request without a kind of its own is named by its host.
    EXPECT_EQ(sendFailure(c), SourceError::transport("itunes.apple.com: answer too large (more than 33554432 bytes)"));
    EXPECT_EQ(c.transport->requests().size(), 1u);
    EXPECT_TRUE(c.backoff->sleeps().empty());
}

TEST(HTTPClient, TheDeadlineCoversTheWholeRedirectChain) {
    // The handler needs the clock that the client creates for itself, so this pointer is captured
    // by reference and filled in after construction. It has to be set before the first send, or
    // the handler would use a null pointer.
    std::shared_ptr<FakeClock> clock;
    Client c([&clock](const HttpRequest&) {
        clock->advance(100);
        return httpResponse(302, "", {{"Location", "/next"}});
    });
    clock = c.clock;
    HttpRequest request;
    request.url = "https://itunes.apple.com/search";
    request.kind = "itunes.search";
    request.bounds.deadline = 250;
    EXPECT_EQ(sendFailure(c, request),
              SourceError::transport("itunes.search: no complete answer within 250 s").from("itunes.search"));
    const auto sent = c.transport->requests();
    // Each hop takes 100 seconds and the next is given what remains of 250: first 250, then 150,
    // then 50. The third answer arrives at 300 seconds, so its redirect is not followed.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bounds.deadline, 250);
    EXPECT_EQ(sent[1].bounds.deadline, 150);
    EXPECT_EQ(sent[2].bounds.deadline, 50);
}

TEST(RedirectGuard, SameOrigin) {
    // Scheme and host are compared without regard to case, and a missing port means the scheme's
    // default, 443 for https.
    EXPECT_TRUE(RedirectGuard::isSameOrigin("HTTPS://Example.com/a", "https://example.com:443/b"));
    EXPECT_FALSE(RedirectGuard::isSameOrigin("https://example.com/", "http://example.com/"));
    EXPECT_FALSE(RedirectGuard::isSameOrigin("https://example.com/", "https://example.com:8443/"));
    // A URL that cannot be parsed has no origin, so it does not match even an identical string.
    EXPECT_FALSE(RedirectGuard::isSameOrigin("not a url", "not a url"));
}
