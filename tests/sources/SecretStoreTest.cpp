#include <gtest/gtest.h>

#include <cstdlib>

#include "models/Json.hpp"
#include "sources/KeychainSecretStore.hpp"
#include "support/FailureOf.hpp"
#include "support/InMemorySecretStore.hpp"

using namespace kestravo;
using kestravo::testing::failureOf;
using kestravo::testing::InMemorySecretStore;

namespace {

// What every store must do; `other` is a store of another service.
void checkStoreRules(SecretStore& store, SecretStore& other) {
    store.remove("test.account");
    other.remove("test.account");
    EXPECT_EQ(store.get("test.account"), std::nullopt);
    EXPECT_NO_THROW(store.remove("test.account"));

    store.set(std::string("first\0bytes", 11), "test.account");
    store.set("second", "test.account");
    EXPECT_EQ(store.get("test.account"), "second");
    EXPECT_EQ(other.get("test.account"), std::nullopt);

    const AppleAdsCredentials credentials{"client", "team", "key", "-----BEGIN PRIVATE KEY-----\n...", std::nullopt};
    store.saveAppleAdsCredentials(credentials);
    EXPECT_EQ(json::parse(*store.get(SecretKeys::appleAdsCredentials)).contains("adAccountId"), false);
    EXPECT_EQ(store.loadAppleAdsCredentials(), credentials);
    auto withAccount = credentials;
    withAccount.adAccountId = "12345";
    store.saveAppleAdsCredentials(withAccount);
    EXPECT_EQ(store.loadAppleAdsCredentials(), withAccount);

    store.remove("test.account");
    store.remove(SecretKeys::appleAdsCredentials);
    EXPECT_EQ(store.get("test.account"), std::nullopt);
    EXPECT_EQ(store.loadAppleAdsCredentials(), std::nullopt);
}

} // namespace

TEST(SecretStore, InMemoryStoreKeepsTheRules) {
    InMemorySecretStore store;
    InMemorySecretStore other;
    checkStoreRules(store, other);
}

TEST(SecretStore, CredentialsDocuments) {
    InMemorySecretStore store;
    const auto load = [&](const std::string& document) {
        store.set(document, SecretKeys::appleAdsCredentials);
        return store.loadAppleAdsCredentials();
    };
    EXPECT_EQ(load(R"({"keyId":"k","clientId":"c","teamId":"t","privateKeyPEM":"p","adAccountId":null,"x":1})"),
              (AppleAdsCredentials{"c", "t", "k", "p", std::nullopt}));
    for (const std::string& bad : std::vector<std::string>{
             "not json", R"({"clientId":"c","teamId":"t","privateKeyPEM":"p"})",
             R"({"keyId":5,"clientId":"c","teamId":"t","privateKeyPEM":"p"})", "[]", std::string(100000, '[')}) {
        EXPECT_EQ(failureOf<SecretStoreError>([&] { load(bad); }), SecretStoreError::decoding()) << bad.substr(0, 40);
    }
}

TEST(KeychainSecretStore, WithoutASecretServiceSavingFailsWithTheKeychainError) {
    if (std::getenv("KESTRAVO_KEYRING_TEST")) GTEST_SKIP() << "a Secret Service is running";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestravo-test-bus", 1);
    unsetenv("DISPLAY");
    KeychainSecretStore store("com.kestravo.test");
    const auto error = failureOf<SecretStoreError>([&] { store.set("secret", "test.account"); });
    EXPECT_EQ(error.kind(), SecretStoreError::Kind::keychain);
    EXPECT_NE(error.status(), 0);
    EXPECT_THROW(store.get("test.account"), SecretStoreError);
}

// Runs only inside a private session bus with an unlocked gnome-keyring (run_with_keyring.sh).
TEST(KeychainSecretStoreIntegration, StoresReadsAndDeletesThroughTheSecretService) {
    if (!std::getenv("KESTRAVO_KEYRING_TEST")) GTEST_SKIP() << "needs run_with_keyring.sh";
    KeychainSecretStore store("com.kestravo.test");
    KeychainSecretStore other("com.kestravo.test.other");
    checkStoreRules(store, other);
}
