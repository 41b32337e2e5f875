#include "app/appleads/AppleAdsSettingsViewModel.hpp"

#include "app/appleads/AppleAdsErrorText.hpp"

#include <gtest/gtest.h>

#include "models/DayKey.hpp"
#include "sources/AppleAdsKeys.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/sql/DatabaseError.hpp"
#include "support/FakeAppleAds.hpp"
#include "support/InMemorySecretStore.hpp"
#include "support/QtWarnings.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::FakeAnswer;
using testing::FakeAppleAds;
using testing::waitUntil;

const std::string kRefused =
    "Apple Ads did not accept these credentials. Check the client ID, team ID and key ID, and that the public key "
    "is the one in Apple Ads.";

const std::vector<AdAccount> kAccounts{{"12345", "Lumo", {"Admin"}}, {"98", "Side", {"API Account Read Only"}}};

// A storefront's report: one row named after it.
FakeAnswer reportOf(const testing::ReceivedRequest& request) {
    const Json body = Json::parse(request.body);
    std::string country;
    for (const auto& filter : body["filters"]) {
        if (filter["field"] == "countryOrRegion") country = filter["value"].get<std::string>();
    }
    return FakeAnswer::ok(testing::formats::stpAnswer({testing::formats::stpRow(country + " photo", 40)}));
}

// The connection over the fake store in virtual time (Wednesday 2025-11-05), with the in-memory
// secret store and a tracked keyword in three markets of two storefronts.
class AppleAdsSettingsViewModelTest : public ::testing::Test {
protected:
    AppleAdsSettingsViewModelTest() {
        h.clock->set(*DayKey::date("2025-11-05") + std::chrono::hours(12));
        StoreApp app;
        app.id = AppID{1};
        app.name = "Lumo";
        container.apps().upsert(app, true, h.clock->now());
        for (const auto* market : {"us", "us~ipad", "gb"})
            container.tracking().track(app.id, {"photo"}, market, h.clock->now());
    }

    std::unique_ptr<AppleAdsSettingsViewModel> makeModel(const SourceEndpoints& endpoints) {
        auto model = std::make_unique<AppleAdsSettingsViewModel>(
            container, secrets, EngineContainer::oneOffAppleAdsClients(endpoints, h.clock, h.sleeper), jobs, h.clock);
        testing::drainEvents();
        return model;
    }
    std::unique_ptr<AppleAdsSettingsViewModel> makeModel() { return makeModel(h.endpoints()); }

    // The user's details, typed after a key was generated; the service knows `publicKeyPEM`.
    void fillIn(AppleAdsSettingsViewModel& model) {
        model.setClientId("SEARCHADS.client");
        model.setTeamId("SEARCHADS.team");
        model.setKeyId("key-1");
    }
    FakeAppleAds::ApiUser user(const std::string& publicKeyPEM) const {
        return {"SEARCHADS.client", "SEARCHADS.team", "key-1", publicKeyPEM};
    }
    static void finished(const AppleAdsSettingsViewModel& model) {
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }, std::chrono::seconds(60)));
    }
    std::optional<Json> stored() const {
        const auto item = secrets->get(SecretKeys::appleAdsCredentials);
        return item ? std::optional(Json::parse(*item)) : std::nullopt;
    }

    testing::StoreHarness h;
    EngineContainer container{AppDatabase::inMemory(), h.limiter, h.client, h.clock, h.endpoints()};
    std::shared_ptr<testing::InMemorySecretStore> secrets = std::make_shared<testing::InMemorySecretStore>();
    BackgroundJobs jobs;
};

TEST_F(AppleAdsSettingsViewModelTest, GeneratesTestsStoresSyncsAndRemovesTheConnection) {
    auto model = makeModel();
    EXPECT_FALSE(model->canConnect());
    EXPECT_FALSE(model->hasStoredCredentials());
    model->generateKey();
    EXPECT_TRUE(model->publicKeyPEM().starts_with("-----BEGIN PUBLIC KEY-----\n"));
    EXPECT_TRUE(model->publicKeyPEM().ends_with("-----END PUBLIC KEY-----\n"));
    EXPECT_EQ(model->statusMessage(), "Public key generated \u2014 paste it into Apple Ads.");
    FakeAppleAds ads(h.store, user(model->publicKeyPEM()), kAccounts);
    ads.onReport(reportOf);
    fillIn(*model);
    ASSERT_TRUE(model->canConnect());

    model->testConnection();
    EXPECT_TRUE(model->isBusy());
    finished(*model);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(model->accounts(), kAccounts);
    EXPECT_EQ(model->selectedAccountId(), "12345");
    EXPECT_EQ(model->statusMessage(), "Connected \u2014 2 account(s).");

    model->setSelectedAccountId("98");
    model->save();
    ASSERT_TRUE(waitUntil([&] { return model->statusMessage() == "Saved to your keyring."; }));
    EXPECT_TRUE(model->hasStoredCredentials());
    const auto item = stored();
    ASSERT_TRUE(item);
    EXPECT_EQ((*item)["clientId"], "SEARCHADS.client");
    EXPECT_EQ((*item)["adAccountId"], "98");
    EXPECT_TRUE((*item)["privateKeyPEM"].get<std::string>().starts_with("-----BEGIN PRIVATE KEY-----\n"));

    // The three markets are two storefronts, each synced once.
    model->sync();
    finished(*model);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(model->statusMessage(), "Synced: gb, us");
    EXPECT_EQ(model->syncedCountries(), (std::vector<std::string>{"gb", "us"}));
    EXPECT_EQ(h.store.received(FakeAppleAds::kReportPath).size(), 2u);
    const AppleTopTermRepository weeks(container.database());
    EXPECT_EQ(weeks.activeWeek("us"), DayKey::date("2025-10-26"));
    // Every test and sync asks for a token of its own.
    EXPECT_EQ(h.store.received(FakeAppleAds::kTokenPath).size(), 2u);

    model->sync();
    finished(*model);
    EXPECT_EQ(model->statusMessage(), "Already up to date.");
    EXPECT_TRUE(model->syncedCountries().empty());

    model->disconnect();
    ASSERT_TRUE(waitUntil([&] { return model->statusMessage() == "Disconnected."; }));
    EXPECT_FALSE(stored());
    EXPECT_FALSE(model->hasStoredCredentials());
    EXPECT_TRUE(model->accounts().empty());
    EXPECT_EQ(model->selectedAccountId(), std::nullopt);
    EXPECT_EQ(model->clientId(), "SEARCHADS.client");
    EXPECT_TRUE(model->canConnect());

    model->sync();
    finished(*model);
    EXPECT_EQ(model->errorMessage(), "Save credentials first.");
}

TEST_F(AppleAdsSettingsViewModelTest, StartsWithTheSavedCredentials) {
    const auto key = AppleAdsKeys::generateKeyPair();
    secrets->saveAppleAdsCredentials({"c", "t", "k", key.privateKeyPEM, "777"});
    auto model = makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->statusMessage().has_value(); }));
    EXPECT_EQ(model->statusMessage(), "Loaded saved credentials.");
    EXPECT_EQ(model->clientId(), "c");
    EXPECT_EQ(model->keyId(), "k");
    EXPECT_TRUE(model->hasPrivateKey());
    EXPECT_EQ(model->selectedAccountId(), "777");
    EXPECT_TRUE(model->hasStoredCredentials());
    EXPECT_TRUE(model->publicKeyPEM().empty());
    EXPECT_TRUE(model->accounts().empty());

    // An item that cannot be read leaves everything empty and says nothing, but can be removed.
    secrets->set("not json", SecretKeys::appleAdsCredentials);
    auto unreadable = makeModel();
    ASSERT_TRUE(waitUntil([&] { return unreadable->hasStoredCredentials(); }));
    EXPECT_FALSE(unreadable->hasPrivateKey());
    EXPECT_EQ(unreadable->statusMessage(), std::nullopt);
    EXPECT_EQ(unreadable->errorMessage(), std::nullopt);
}

TEST_F(AppleAdsSettingsViewModelTest, ATestNeedsEveryFieldAndAsksNothingWithoutThem) {
    auto model = makeModel();
    fillIn(*model);
    model->testConnection();
    EXPECT_EQ(model->errorMessage(), "Fill in client id, team id, key id and a private key first.");
    EXPECT_FALSE(model->isBusy());
    testing::drainEvents();
    EXPECT_TRUE(h.store.received().empty());
}

// The service was given another public key: the token request is refused, for the test and for
// every storefront of a sync, which therefore reports its failure.
TEST_F(AppleAdsSettingsViewModelTest, RejectedCredentialsAreReportedByTheTestAndTheSync) {
    FakeAppleAds ads(h.store, user(AppleAdsKeys::generateKeyPair().publicKeyPEM), kAccounts);
    auto model = makeModel();
    model->generateKey();
    fillIn(*model);
    model->testConnection();
    finished(*model);
    ASSERT_TRUE(model->errorMessage());
    EXPECT_EQ(model->errorMessage(), kRefused);
    EXPECT_EQ(model->statusMessage(), "Public key generated \u2014 paste it into Apple Ads.");
    EXPECT_TRUE(model->accounts().empty());
    EXPECT_EQ(h.store.received(FakeAppleAds::kAclsPath).size(), 0u);

    model->setSelectedAccountId("12345");
    model->save();
    model->sync();
    finished(*model);
    ASSERT_TRUE(model->errorMessage());
    EXPECT_EQ(model->errorMessage(), "Could not sync: " + kRefused);
    EXPECT_EQ(model->statusMessage(), "Saved to your keyring.");
    EXPECT_TRUE(model->syncedCountries().empty());
}

// A server that echoes the token request in its refusal: neither the error line nor the detail on
// standard error keeps a secret of it.
TEST_F(AppleAdsSettingsViewModelTest, TheErrorLineKeepsNoSecretAServerEchoes) {
    h.store.respond(FakeAppleAds::kTokenPath,
                    [](const testing::ReceivedRequest& request) { return FakeAnswer::failure(401, request.body); });
    const testing::QtWarnings warnings;
    auto model = makeModel();
    model->generateKey();
    fillIn(*model);
    model->testConnection();
    finished(*model);
    const auto requests = h.store.received(FakeAppleAds::kTokenPath);
    ASSERT_EQ(requests.size(), 1u);
    const auto& body = requests.front().body;
    const auto secret = body.substr(body.find("client_secret=") + 14, 40);
    EXPECT_EQ(model->errorMessage(), kRefused);
    EXPECT_EQ(warnings.containing(QStringLiteral("auth(")).size(), 1) << "the detail is on standard error";
    EXPECT_TRUE(warnings.containing(QString::fromStdString(secret)).isEmpty());
}

TEST_F(AppleAdsSettingsViewModelTest, AnUnreachableServiceIsATransportFailure) {
    SourceEndpoints nowhere = h.endpoints();
    // A port nothing listens on: the fake store's own, once it is gone.
    {
        testing::FakeStore closed;
        nowhere.appleAdsAPI = closed.baseUrl() + "/v1";
        nowhere.appleAdsToken = closed.baseUrl() + "/auth/oauth2/token";
    }
    auto model = makeModel(nowhere);
    model->generateKey();
    fillIn(*model);
    model->testConnection();
    finished(*model);
    ASSERT_TRUE(model->errorMessage());
    EXPECT_EQ(model->errorMessage(),
              "Kestravo couldn\u2019t reach Apple Ads. Check your internet connection and try again.");
}

// Every failure reads as a sentence of what happened and what to do, the server's words on
// standard error only.
TEST(AppleAdsErrorLines, EveryFailureReadsAsASentence) {
    const auto describe = [](auto error) { return AppleAdsErrorText::describe(std::make_exception_ptr(error)); };
    const testing::QtWarnings warnings;
    EXPECT_EQ(describe(AppleAdsError::api(500, R"({"error":{"errors":[{"messageCode":"INTERNAL"}]}})")),
              "Apple Ads could not answer (error 500). Try again later.");
    EXPECT_EQ(warnings.containing(QStringLiteral("INTERNAL")).size(), 1);
    EXPECT_EQ(describe(AppleAdsError::api(0, "bad_alloc")), "Apple Ads could not answer. Try again later.");
    EXPECT_EQ(describe(AppleAdsError::auth("invalid_client")), kRefused);
    EXPECT_EQ(describe(AppleAdsError::access("denied")),
              "Apple Ads gives these credentials no access. Check the API user\u2019s role and ad account in Apple "
              "Ads.");
    EXPECT_EQ(describe(AppleAdsError::contractChanged("acls response shape")),
              "Apple Ads answered in a form Kestravo doesn\u2019t understand. Try again later, and update Kestravo "
              "if it keeps happening.");
    EXPECT_EQ(describe(AppleAdsError::notConfigured()),
              "Apple Ads is not set up yet. Fill in the API details and save them.");
    EXPECT_EQ(describe(AppleAdsError::rateLimited()),
              "Apple Ads is limiting requests. Wait a few minutes and try again.");
    EXPECT_EQ(describe(SecretStoreError::keychain(-25293)),
              "Kestravo couldn\u2019t use your keyring. Check that a keyring is running and unlocked, and try again.");
    EXPECT_EQ(describe(SecretStoreError::decoding()),
              "Kestravo couldn\u2019t read the saved credentials. Fill in the API details and save them again.");
    EXPECT_EQ(describe(sql::DatabaseError(5, "database is locked")),
              "Another program is using Kestravo\u2019s database. Close it and try again.");
}

}
}
