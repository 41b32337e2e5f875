/*
 * Sends requests through HTTPClient over real curl to FakeStore servers, then checks what arrived
 * and what came back. Each test scripts answers by path before sending, builds its client with
 * clientOverCurl, and reads the recorded requests afterwards. Backoff and host spacing go to fake
 * sleepers, so retries add no real waiting. The transfers themselves run in real time, which is
 * why the deadline test uses a fraction of a second and the cancellation test waits for the
 * request to arrive.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "models/Task.hpp"
#include "sources/CurlTransport.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "sources/UrlParts.hpp"
#include "support/FailureOf.hpp"
#include "support/FakeStore.hpp"
#include "support/FakeTime.hpp"

using namespace kestravo;
using kestravo::testing::failureOf;
using kestravo::testing::FakeAnswer;
using kestravo::testing::FakeSleeper;
using kestravo::testing::FakeStore;
using kestravo::testing::ReceivedRequest;

namespace {

// The limiter gets an empty interval table, a zero default interval and no jitter, so requests to
// the same host are not spaced. The default policy allows three attempts; tests that need exactly
// one request pass RetryPolicy{1}.
HTTPClient clientOverCurl(RetryPolicy policy = {}) {
    return HTTPClient(std::make_shared<CurlTransport>(),
                      std::make_shared<HostRateLimiter>(std::make_shared<SystemNow>(), std::make_shared<FakeSleeper>(),
                                                        HostRateLimiter::Intervals{}, 0.0, 0.0, [] { return 0; }),
                      std::make_shared<FakeSleeper>(), policy);
}

} // namespace

TEST(CurlTransport, SendsMethodQueryHeadersAndBodyAsGiven) {
    FakeStore store;
    store.answer("/echo", FakeAnswer::ok("{\"ok\":true}"));
    const auto client = clientOverCurl();

    // The query is already percent-encoded and has to reach the server unchanged. Encoding it a
    // second time would turn %C3 into %25C3, and the server would no longer decode the term to
    // "café +".
    const auto got =
        client.get(store.baseUrl() + "/echo?term=caf%C3%A9%20%2B&limit=200", {{"X-Apple-Store-Front", "143441-1,29"}});
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "{\"ok\":true}");
    EXPECT_EQ(got.headers.get("content-type"), "application/json");

    HttpRequest post;
    post.method = "POST";
    post.url = store.baseUrl() + "/echo";
    post.headers.set("Content-Type", "application/x-www-form-urlencoded");
    post.body = std::string("a=1&b=%2B", 9);
    client.send(post);

    const auto received = store.received("/echo");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].query, "term=caf%C3%A9%20%2B&limit=200");
    EXPECT_EQ(received[0].queryValue("term"), "café +");
    EXPECT_EQ(received[0].headers.get("X-Apple-Store-Front"), "143441-1,29");
    EXPECT_EQ(received[1].method, "POST");
    EXPECT_EQ(received[1].body, "a=1&b=%2B");
    EXPECT_EQ(received[1].headers.get("Content-Type"), "application/x-www-form-urlencoded");
    // curl can add an Expect header to a POST by itself and then hold the body back until the
    // server replies, so its absence is checked as well as the headers that were set.
    EXPECT_FALSE(received[1].headers.has("Expect"));
}

TEST(CurlTransport, CredentialsNeverFollowARedirectToAnotherPort) {
    // The stores differ in port, and that alone makes them different origins.
    FakeStore first;
    FakeStore second;
    second.answer("/landing", FakeAnswer::ok("landed"));
    first.answer("/moved", FakeAnswer::redirect(second.baseUrl() + "/landing"));
    const auto client = clientOverCurl();

    // A request with an Authorization header is not sent on to the other origin. The 302 itself
    // becomes the error, and the second store must see no request at all.
    EXPECT_EQ(failureOf<SourceError>([&] {
                  client.get(first.baseUrl() + "/moved", {{"Authorization", "Bearer secret"}});
              }),
              SourceError::http(302, ""));
    EXPECT_TRUE(second.received().empty());

    // A cookie does not stop the redirect. It is dropped on the way, while harmless headers such
    // as Accept travel along.
    EXPECT_EQ(client.get(first.baseUrl() + "/moved", {{"Cookie", "session=1"}, {"Accept", "text/html"}}).body,
              "landed");
    const auto landed = second.received("/landing");
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_FALSE(landed[0].headers.has("Cookie"));
    EXPECT_EQ(landed[0].headers.get("Accept"), "text/html");
}

TEST(CurlTransport, ACutOffBodyIsATransportFailureAndIsRetried) {
    FakeStore store;
    store.answer("/short", FakeAnswer::truncated(std::string(10000, 'x')));
    // A body that breaks off counts as a transport failure although the server was reached, so the
    // default policy tries again. Each attempt meets the same answer, which gives three requests.
    const auto error = failureOf<SourceError>([&] { clientOverCurl().get(store.baseUrl() + "/short"); });
    EXPECT_EQ(error.kind(), SourceError::Kind::transport);
    EXPECT_FALSE(error.unreachable()); // a server answered
    EXPECT_EQ(store.received("/short").size(), 3u);
}

TEST(CurlTransport, ARefusedConnectionIsATransportFailureThatReachedNoServer) {
    std::string base;
    {
        // Destroying the store at the end of this block leaves its port without a listener, so the
        // address is well formed but the connection is refused.
        FakeStore gone;
        base = gone.baseUrl();
    }
    const auto error = failureOf<SourceError>([&] { clientOverCurl(RetryPolicy{1}).get(base + "/"); });
    EXPECT_EQ(error.kind(), SourceError::Kind::transport);
    EXPECT_TRUE(error.unreachable());
}

TEST(CurlTransport, CancellationReachesARunningTransfer) {
    FakeStore store;
    store.answer("/slow", FakeAnswer::stalled());
    const auto client = clientOverCurl();
    // Written by the task and read here only after join, so the two threads need no lock for it.
    std::optional<SourceError> outcome;
    Task task([&] { outcome = failureOf<SourceError>([&] { client.get(store.baseUrl() + "/slow"); }); });
    // Waiting until the server has the request makes sure that cancel hits a transfer in progress.
    // Without it the task might be cancelled before curl had started.
    store.waitForRequests(1);
    task.cancel();
    task.join();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, SourceError::cancelled());
}

namespace {

// Returns a zlib stream, the format behind the HTTP "deflate" coding. compressBound gives the
// worst-case size for the buffer, and compress2 then overwrites size with the length really used,
// so the resize must come after it.
std::string deflated(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

} // namespace

// Every answer is bounded: a server can neither fill the memory nor hold a request for ever,
// and a request that ran past its bounds is not tried again.
TEST(CurlTransport, AnAnswerPastItsBoundsFailsAtOnceNamingTheRequest) {
    FakeStore store;
    // Eight MiB of zeros shrink to less than 64 KiB, far below the 1 MiB limit used here. The
    // answer can therefore only be refused by counting decoded bytes, and the assertion below
    // keeps that premise true.
    FakeAnswer bomb = FakeAnswer::ok(deflated(std::string(8 << 20, '\0')), "application/octet-stream");
    bomb.headers.set("Content-Encoding", "deflate");
    ASSERT_LT(bomb.body.size(), 64u << 10);
    store.answer("/bomb", bomb);
    store.answer("/announced", FakeAnswer::oversized(std::size_t{2} << 30, std::string(4096, 'x')));
    store.answer("/endless", FakeAnswer::endless(std::string(4096, 'x')));
    store.answer("/trickle", FakeAnswer::trickled(std::string(1000, 'x')));
    store.answer("/fits", FakeAnswer::ok(std::string(1 << 20, 'x'), "application/octet-stream"));
    const auto client = clientOverCurl();
    const AnswerBounds small{1 << 20, 30};

    // The body is exactly 1048576 bytes, the same as the limit, so the limit itself is still
    // allowed.
    EXPECT_EQ(client.get(store.baseUrl() + "/fits", {}, "test.fits", small).body.size(), std::size_t{1} << 20);
    const std::pair<const char*, std::string> tooLarge[] = {
        {"/bomb", "transport error: test.bomb: answer too large (more than 1048576 bytes)"},
        {"/announced", "transport error: test.announced: answer too large (more than 1048576 bytes)"},
        {"/endless", "transport error: test.endless: answer too large (more than 1048576 bytes)"},
    };
    for (const auto& [path, description] : tooLarge) {
        // The capture makes a std::string of the const char*, which substr needs. Dropping the
        // slash turns "/bomb" into the kind "test.bomb", the name expected in the error.
        const auto error = failureOf<SourceError>(
            [&, path = std::string(path)] { client.get(store.baseUrl() + path, {}, "test." + path.substr(1), small); });
        EXPECT_EQ(error.description(), description);
        // One request shows that the default policy's further attempts were not used, unlike after
        // a body that was cut off.
        EXPECT_EQ(store.received(path).size(), 1u) << path;
    }

    // The deadline covers a server that keeps the line busy; a tiny one keeps the test short.
    const auto slow = failureOf<SourceError>([&] {
        client.get(store.baseUrl() + "/trickle", {}, "test.trickle", {1 << 20, 0.2});
    });
    EXPECT_EQ(slow.description(), "transport error: test.trickle: no complete answer within 0.2 s");
    EXPECT_EQ(store.received("/trickle").size(), 1u);
}

// A server that echoes the request in its error body never gets a secret of it into an error.
TEST(CurlTransport, ErrorTextsKeepNoSecretOfTheRequest) {
    FakeStore store;
    store.respond("/echo", [](const ReceivedRequest& request) { return FakeAnswer::failure(403, request.echo()); });
    // The credential starts after 2040 bytes, so a cut at 2048 falls inside it. Redaction has to
    // look at the uncut text, because a shortened secret no longer matches its full form.
    store.respond("/late", [](const ReceivedRequest& request) {
        return FakeAnswer::failure(500, std::string(2040, '.') + request.headers.get("Authorization").value_or(""));
    });
    const auto client = clientOverCurl(RetryPolicy{1});
    // The values contain slashes, pluses, spaces and ampersands, which change under form encoding
    // or JSON escaping. For the two authorization headers the list holds the part after the
    // scheme, which must not survive by itself either.
    const std::vector<std::string> secrets{"tok/en+1", "lic-key 2", "sess=3", "s3cr3t/+&=x", "proxy-pass"};

    HttpRequest request;
    request.method = "POST";
    request.url = store.baseUrl() + "/echo";
    request.headers.set("Authorization", "Bearer tok/en+1");
    request.headers.set("X-Kestravo-License", "lic-key 2");
    request.headers.set("Cookie", "sess=3");
    request.headers.set("Proxy-Authorization", "Basic proxy-pass");
    request.headers.set("Accept", "application/json");
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
    request.body = queryString({{"client_id", "client+1"}, {"client_secret", "s3cr3t/+&=x"}});
    const auto error = failureOf<SourceError>([&] { client.send(request); });
    EXPECT_EQ(error.status(), 403);
    // Values that are not secret must stay readable; otherwise deleting the whole body would pass
    // this test.
    EXPECT_NE(error.body()->find("application/json"), std::string::npos) << *error.body();
    EXPECT_NE(error.body()->find("client+1"), std::string::npos) << *error.body();
    for (const auto& secret : secrets) {
        EXPECT_EQ(error.body()->find(secret), std::string::npos) << secret << " in " << *error.body();
        EXPECT_EQ(error.description().find(secret), std::string::npos) << secret;
    }

    // Not even the part of a secret that the kept text would cut off stays.
    request.url = store.baseUrl() + "/late";
    const auto late = failureOf<SourceError>([&] { client.send(request); });
    // The replacement "[redacted]" is ten bytes, so after 2040 dots the text still passes 2048 and
    // is cut to exactly that length.
    ASSERT_EQ(late.body()->size(), 2048u);
    EXPECT_EQ(late.body()->find("tok"), std::string::npos) << late.body()->substr(2030);
}
