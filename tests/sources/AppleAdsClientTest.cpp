#include <gtest/gtest.h>

#include <condition_variable>

#include "models/Task.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/AppleAdsKeys.hpp"
#include "support/FailureOf.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

constexpr const char* kToken = "/auth/oauth2/token";
constexpr const char* kAcls = "/v1/acls";
constexpr const char* kReport = "/v1/insights/apps/search-term-popularity/query";

// The Apple Search Ads client's own clock; tests can wait for the n-th reading.
class CountingClock final : public NowProvider {
public:
    Date now() const override {
        std::lock_guard lock(mutex_);
        ++readings_;
        changed_.notify_all();
        return clock_.now();
    }
    void advance(double seconds) { clock_.advance(seconds); }
    void waitForReadings(int count) const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return readings_ >= count; });
    }
    int readings() const {
        std::lock_guard lock(mutex_);
        return readings_;
    }

private:
    FakeClock clock_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int readings_ = 0;
};

const std::string& privateKey() {
    static const std::string pem = AppleAdsKeys::generateKeyPair().privateKeyPEM;
    return pem;
}

struct Ads {
    StoreHarness h;
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
    AppleAdsClient client;

    explicit Ads(std::optional<std::string> account = "777", std::optional<std::string> base = std::nullopt)
        : client(h.client, AppleAdsCredentials{"client+1", "team", "key", privateKey(), std::move(account)},
                 std::make_shared<ClientSecretCache>(), base.value_or(h.endpoints().appleAdsAPI),
                 h.endpoints().appleAdsToken, clock) {
        h.store.answer(kToken,
                       {FakeAnswer::ok(formats::tokenAnswer("t1")), FakeAnswer::ok(formats::tokenAnswer("t2"))});
    }

    std::vector<std::string> bearers(const std::string& path) const {
        std::vector<std::string> seen;
        for (const auto& request : h.store.received(path))
            seen.push_back(request.headers.get("Authorization").value_or(""));
        return seen;
    }
};

} // namespace

TEST(AppleAdsClient, ListsAccountsWithATokenFromTheClientCredentialsGrant) {
    Ads ads;
    ads.h.store.answer(kAcls, FakeAnswer::ok(R"({"result":{"acls":[
        {"roles":["Admin"],"adAccount":{"id":12345,"name":"Lumo"}},
        {"adAccount":{"id":"98"}}]}})"));
    EXPECT_EQ(ads.client.adAccounts(), (std::vector<AdAccount>{{"12345", "Lumo", {"Admin"}}, {"98", "98", {}}}));

    const auto token = ads.h.store.received(kToken).at(0);
    EXPECT_EQ(token.method, "POST");
    EXPECT_EQ(token.headers.get("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(token.headers.get("Accept"), "application/json");
    EXPECT_FALSE(token.headers.has("Authorization"));
    ReceivedRequest form;
    form.query = token.body;
    EXPECT_EQ(form.queryValue("grant_type"), "client_credentials");
    EXPECT_EQ(form.queryValue("client_id"), "client+1");
    EXPECT_EQ(form.queryValue("scope"), "searchadsorg");
    const auto secret = form.queryValue("client_secret").value_or("");
    EXPECT_EQ(std::count(secret.begin(), secret.end(), '.'), 2);

    const auto acls = ads.h.store.received(kAcls).at(0);
    EXPECT_EQ(acls.method, "GET");
    EXPECT_EQ(acls.headers.get("Authorization"), "Bearer t1");
    EXPECT_EQ(acls.headers.get("Accept"), "application/json");
    EXPECT_FALSE(acls.headers.has("X-AP-Context"));
    EXPECT_FALSE(acls.headers.has("Content-Type"));
}

TEST(AppleAdsClient, ApiRequestsCarryTheAccountContextAndJsonBody) {
    Ads withAccount;
    withAccount.h.store.answer(kReport, FakeAnswer::ok("{}"));
    EXPECT_EQ(withAccount.client.send("POST", "insights/apps/search-term-popularity/query", "{\"a\":1}"), "{}");
    const auto sent = withAccount.h.store.received(kReport).at(0);
    EXPECT_EQ(sent.headers.get("X-AP-Context"), "adAccountId=777");
    EXPECT_EQ(sent.headers.get("Content-Type"), "application/json");
    EXPECT_EQ(sent.body, "{\"a\":1}");

    Ads without(std::nullopt);
    without.h.store.answer(kReport, FakeAnswer::ok("{}"));
    without.client.send("POST", "insights/apps/search-term-popularity/query", std::nullopt);
    EXPECT_FALSE(without.h.store.received(kReport).at(0).headers.has("X-AP-Context"));
}

TEST(AppleAdsClient, ReusesATokenWhileMoreThanAMinuteRemains) {
    Ads ads;
    ads.h.store.answer(kAcls, FakeAnswer::ok(R"({"result":{"acls":[]}})"));
    ads.client.adAccounts();
    ads.clock->advance(3600 - 61);
    ads.client.adAccounts();
    ads.clock->advance(1);
    ads.client.adAccounts();
    EXPECT_EQ(ads.bearers(kAcls), (std::vector<std::string>{"Bearer t1", "Bearer t1", "Bearer t2"}));
}

TEST(AppleAdsClient, ARejectedTokenIsRenewedOnce) {
    Ads ads;
    ads.h.store.answer(kAcls, {FakeAnswer::failure(401, "expired"), FakeAnswer::ok(R"({"result":{"acls":[]}})")});
    EXPECT_TRUE(ads.client.adAccounts().empty());
    EXPECT_EQ(ads.bearers(kAcls), (std::vector<std::string>{"Bearer t1", "Bearer t2"}));

    Ads twice;
    twice.h.store.answer(kAcls, FakeAnswer::failure(401, std::string(400, 'x')));
    EXPECT_EQ(failureOf<AppleAdsError>([&] { twice.client.adAccounts(); }), AppleAdsError::auth(std::string(300, 'x')));
    EXPECT_EQ(twice.h.store.received(kAcls).size(), 2u);
}

TEST(AppleAdsClient, ARejectionOfAnOlderTokenKeepsTheNewerOne) {
    Ads ads;
    ads.h.store.answer(kAcls, {FakeAnswer::failure(401), FakeAnswer::ok("{}")});
    ads.client.accessToken();
    EXPECT_EQ(ads.client.perform("GET", "acls", std::nullopt, "old", true), "{}");
    EXPECT_EQ(ads.bearers(kAcls), (std::vector<std::string>{"Bearer old", "Bearer t1"}));
    EXPECT_EQ(ads.h.store.received(kToken).size(), 1u);
}

TEST(AppleAdsClient, MapsFailures) {
    const std::vector<std::pair<SourceError, AppleAdsError>> cases{
        {SourceError::http(401, ""), AppleAdsError::auth("no body")},
        {SourceError::http(403, std::nullopt), AppleAdsError::access("no body")},
        {SourceError::http(403, "denied"), AppleAdsError::access("denied")},
        {SourceError::http(500, std::nullopt), AppleAdsError::api(500, std::nullopt)},
        {SourceError::http(500, ""), AppleAdsError::api(500, "no body")},
        {SourceError::http(400, "bad"), AppleAdsError::api(400, "bad")},
        {SourceError::rateLimited(5), AppleAdsError::rateLimited()},
        {SourceError::contractChanged("x", "y"), AppleAdsError::contractChanged("x: y")},
        {SourceError::transport("offline"), AppleAdsError::transport("transport error: offline")},
        {SourceError::decoding("x", "y"), AppleAdsError::auth("decoding failed for x: y")},
    };
    for (const auto& [source, ads] : cases) EXPECT_EQ(AppleAdsClient::mapError(source), ads) << source.description();
}

TEST(AppleAdsClient, ServerAndTransportFailuresReachTheCaller) {
    Ads forbidden;
    forbidden.h.store.answer(kAcls, FakeAnswer::failure(403));
    EXPECT_EQ(failureOf<AppleAdsError>([&] { forbidden.client.adAccounts(); }), AppleAdsError::access("no body"));

    Ads broken;
    broken.h.store.answer(kAcls, FakeAnswer::failure(500));
    EXPECT_EQ(failureOf<AppleAdsError>([&] { broken.client.adAccounts(); }), AppleAdsError::api(500, "no body"));

    Ads shape;
    shape.h.store.answer(kAcls, FakeAnswer::ok(R"({"acls":[]})"));
    EXPECT_EQ(failureOf<AppleAdsError>([&] { shape.client.adAccounts(); }),
              AppleAdsError::contractChanged("acls response shape"));

    std::string gone;
    {
        FakeStore closed;
        gone = closed.baseUrl();
    }
    Ads offline(std::nullopt, gone + "/v1");
    EXPECT_EQ(failureOf<AppleAdsError>([&] { offline.client.adAccounts(); }).kind(), AppleAdsError::Kind::transport);
}

TEST(AppleAdsClient, TokenEndpointFailures) {
    Ads refused;
    refused.h.store.answer(kToken, FakeAnswer::failure(400, R"({"error":"invalid_client"})"));
    EXPECT_EQ(failureOf<AppleAdsError>([&] { refused.client.adAccounts(); }),
              AppleAdsError::auth(R"(http 400: {"error":"invalid_client"})"));
    EXPECT_EQ(refused.h.store.received(kToken).size(), 1u);

    Ads shape;
    shape.h.store.answer(kToken, FakeAnswer::ok(R"({"token_type":"Bearer"})"));
    EXPECT_EQ(failureOf<AppleAdsError>([&] { shape.client.adAccounts(); }),
              AppleAdsError::contractChanged("token response shape"));

    Ads lifetime;
    lifetime.h.store.answer(
        kToken, {FakeAnswer::ok(formats::tokenAnswer("t1", std::nullopt)), FakeAnswer::ok(formats::tokenAnswer("t2"))});
    lifetime.client.accessToken();
    lifetime.clock->advance(3600 - 61);
    EXPECT_EQ(lifetime.client.accessToken(), "t1");

    Ads badBase(std::nullopt, "http://bad base");
    EXPECT_EQ(failureOf<AppleAdsError>([&] { badBase.client.send("GET", "acls", std::nullopt); }),
              AppleAdsError::notConfigured());
    EXPECT_EQ(badBase.h.store.received(kToken).size(), 1u); // the token comes first
}

TEST(AppleAdsClient, ErrorsKeepNoSecretAServerEchoes) {
    const auto echo = [](int status) {
        return [status](const ReceivedRequest& request) { return FakeAnswer::failure(status, request.echo()); };
    };
    Ads api;
    api.h.store.answer(kToken, FakeAnswer::ok(formats::tokenAnswer("tok-4c7e1f9a")));
    for (const int status : {500, 403, 401}) {
        api.h.store.respond(kAcls, echo(status));
        const auto error = failureOf<AppleAdsError>([&] { api.client.adAccounts(); });
        EXPECT_NE(error.description().find("Authorization"), std::string::npos) << error.description();
        EXPECT_EQ(error.description().find("tok-4c7e1f9a"), std::string::npos) << error.description();
    }

    Ads token;
    token.h.store.respond(kToken,
                          [](const ReceivedRequest& request) { return FakeAnswer::failure(400, request.body); });
    const auto error = failureOf<AppleAdsError>([&] { token.client.adAccounts(); });
    const std::string sent = token.h.store.received(kToken).at(0).body;
    const auto start = sent.find("client_secret=") + 14;
    const std::string secret = sent.substr(start, sent.find('&', start) - start);
    ASSERT_GT(secret.size(), 100u); // the signed client secret
    EXPECT_NE(error.description().find("client_secret="), std::string::npos) << error.description();
    EXPECT_EQ(error.description().find(secret.substr(0, 20)), std::string::npos) << error.description();
}

TEST(AppleAdsClient, ConcurrentCallersShareOneTokenRequestAndItsOutcome) {
    for (const bool succeeds : {true, false}) {
        Ads ads;
        FakeAnswer token = succeeds ? FakeAnswer::ok(formats::tokenAnswer("shared")) : FakeAnswer::failure(400, "no");
        token.delivery = FakeAnswer::Delivery::stalled;
        ads.h.store.answer(kToken, {token, FakeAnswer::ok(formats::tokenAnswer("later"))});
        std::string first;
        std::string second;
        std::exception_ptr firstFailure;
        std::exception_ptr secondFailure;
        const auto call = [&](std::string& result, std::exception_ptr& failure) {
            try {
                result = ads.client.accessToken();
            } catch (...) {
                failure = std::current_exception();
            }
        };
        Task a([&] { call(first, firstFailure); });
        ads.h.store.waitForRequests(1); // the first caller's refresh is in flight
        const int readings = ads.clock->readings();
        Task b([&] { call(second, secondFailure); });
        ads.clock->waitForReadings(readings + 1); // the second caller has found the refresh
        ads.h.store.release();
        a.join();
        b.join();
        EXPECT_EQ(ads.h.store.received(kToken).size(), 1u);
        if (succeeds) {
            EXPECT_EQ(first, "shared");
            EXPECT_EQ(second, "shared");
        } else {
            ASSERT_TRUE(firstFailure && secondFailure);
            EXPECT_EQ(failureOf<AppleAdsError>([&] { std::rethrow_exception(secondFailure); }),
                      AppleAdsError::auth("http 400: no"));
            EXPECT_EQ(ads.client.accessToken(), "later");
        }
    }
}

TEST(AppleAdsClient, AWaiterOfASharedRefreshEndsOnItsOwnCancellation) {
    Ads ads;
    FakeAnswer token = FakeAnswer::ok(formats::tokenAnswer("shared"));
    token.delivery = FakeAnswer::Delivery::stalled;
    ads.h.store.answer(kToken, token);
    std::string first;
    Task a([&] { first = ads.client.accessToken(); });
    ads.h.store.waitForRequests(1);
    const int readings = ads.clock->readings();
    std::exception_ptr waiterFailure;
    Task b([&] {
        try {
            ads.client.accessToken();
        } catch (...) {
            waiterFailure = std::current_exception();
        }
    });
    ads.clock->waitForReadings(readings + 1); // the waiter has found the refresh
    b.cancel();
    b.join(); // ends while the refresh is still held up
    ASSERT_TRUE(waiterFailure);
    EXPECT_THROW(std::rethrow_exception(waiterFailure), CancellationError);
    ads.h.store.release();
    a.join();
    EXPECT_EQ(first, "shared");
}

TEST(AppleAdsClient, ACancelledRequestIsCancellationNotAnAuthFailure) {
    Ads ads;
    ads.client.accessToken();
    ads.h.store.answer(kAcls, FakeAnswer::stalled());
    std::exception_ptr failure;
    Task task([&] {
        try {
            ads.client.adAccounts();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    ads.h.store.waitForRequests(2);
    task.cancel();
    task.join();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), CancellationError);
}
