/*
 * Checks where the data service's address and key come from and which values are accepted. The
 * address is the typed one unless that is blank, otherwise the shipped one, and it must then pass
 * isAcceptedDataServiceAddress. The key lives in a secret store; loading it also moves a key left
 * in the settings file, which is deleted there only once the store has taken it. The fixture's
 * settings() makes a new object over the same file and store on each call, so the tests see what
 * was stored and not what an object remembers.
 */
#include "app/shell/DataServiceSettings.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <future>

#include "support/InMemorySecretStore.hpp"

namespace kestravo {
namespace {

// A secret store whose writes fail, as the Secret Service does when it is locked or missing.
class FailingSecretStore final : public SecretStore {
public:
    // Reading throws as well, so loadKey() has to turn an unreadable store into no key and not let
    // the exception out.
    std::optional<std::string> get(std::string_view) const override { throw SecretStoreError::keychain(-1); }
    void set(std::string_view, std::string_view) override { throw SecretStoreError::keychain(-1); }
    void remove(std::string_view) override { throw SecretStoreError::keychain(-1); }
};

class DataServiceSettingsTest : public ::testing::Test {
protected:
    DataServiceSettings settings(std::optional<std::string> shipped = std::nullopt) const {
        return DataServiceSettings(defaults, secrets, std::move(shipped));
    }

    // As the program loads the key: off the GUI thread, since it may move a leftover key.
    static std::optional<std::string> loadKey(const DataServiceSettings& settings) {
        // get() waits for the thread, so the reference it captured stays valid even when the
        // caller passes a temporary object.
        return std::async(std::launch::async, [&settings] { return settings.loadKey(); }).get();
    }

    // Comes before the settings because their path is made from it, and it is removed after them.
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("Kestravo.conf"))};
    std::shared_ptr<testing::InMemorySecretStore> secrets = std::make_shared<testing::InMemorySecretStore>();
};

TEST(DataServiceAddressTest, HttpsAnywhereHttpOnlyOnThisComputer) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://data.example.com/kestravo", true},
        {"http://localhost:8080", true},
        {"http://127.0.0.1:9000/feed", true},
        {"https://localhost", true},
        {"http://data.example.com", false},
        {"http://127.0.0.2", true},
        {"http://localhost.evil.com", false},
        {"https://data.example.com/a\n", false},
        {"file://localhost/etc/passwd", false},
        {"ftp://127.0.0.1", false},
        {"data.example.com", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [address, accepted] : cases) {
        EXPECT_EQ(isAcceptedDataServiceAddress(address), accepted) << address;
    }
}

TEST_F(DataServiceSettingsTest, TheTypedAddressElseTheShippedOne) {
    EXPECT_EQ(settings().address(), std::nullopt);
    EXPECT_EQ(settings("https://shipped.example.com").address(), "https://shipped.example.com");
    // Blanks alone count as nothing typed, so the shipped address is used.
    defaults.writeAtStartUp({{DataServiceSettings::kAddressKey, QStringLiteral("   ")}});
    EXPECT_EQ(settings("https://shipped.example.com").address(), "https://shipped.example.com");
    defaults.writeAtStartUp({{DataServiceSettings::kAddressKey, QStringLiteral("\thttps://mine.example.com/path ")}});
    EXPECT_EQ(settings("https://shipped.example.com").address(), "https://mine.example.com/path");
    // A refused address is no address, even with a valid shipped one.
    defaults.writeAtStartUp({{DataServiceSettings::kAddressKey, QStringLiteral("http://mine.example.com")}});
    EXPECT_EQ(settings("https://shipped.example.com").address(), std::nullopt);
}

TEST_F(DataServiceSettingsTest, KeysAreStoredTrimmedAndAnEmptyKeyDeletesTheItem) {
    EXPECT_TRUE(settings().saveKey("  abc-123 \n"));
    EXPECT_EQ(secrets->get(DataServiceSettings::kKeyAccount), "abc-123");
    EXPECT_EQ(settings().loadKey(), "abc-123");
    EXPECT_TRUE(settings().saveKey(" "));
    EXPECT_EQ(secrets->get(DataServiceSettings::kKeyAccount), std::nullopt);
    EXPECT_EQ(settings().loadKey(), std::nullopt);

    // Written straight to the store, since the point is what loadKey() does with bytes it did not
    // save itself.
    secrets->set(
        "\xff"
        "key",
        DataServiceSettings::kKeyAccount); // not UTF-8: replaced, not refused
    // EF BF BD is U+FFFD, the replacement character, in UTF-8. It takes the place of the one
    // invalid byte, and the rest of the key is kept.
    EXPECT_EQ(settings().loadKey(),
              "\xef\xbf\xbd"
              "key");
}

TEST_F(DataServiceSettingsTest, AKeyLeftInTheSettingsMovesToTheSecretStoreOnce) {
    defaults.writeAtStartUp({{DataServiceSettings::kLegacyKeyKey, QStringLiteral(" old-key ")}});
    EXPECT_EQ(loadKey(settings()), "old-key");
    EXPECT_FALSE(defaults.contains(DataServiceSettings::kLegacyKeyKey));
    EXPECT_EQ(secrets->get(DataServiceSettings::kKeyAccount), "old-key");

    // A blank leftover is removed without touching the store.
    defaults.writeAtStartUp({{DataServiceSettings::kLegacyKeyKey, QStringLiteral("  ")}});
    // The key now comes from the store; the blank leftover must not replace or delete it.
    EXPECT_EQ(loadKey(settings()), "old-key");
    EXPECT_FALSE(defaults.contains(DataServiceSettings::kLegacyKeyKey));
}

TEST_F(DataServiceSettingsTest, AFailedStoreKeepsTheLeftoverKeyForTheNextTry) {
    defaults.writeAtStartUp({{DataServiceSettings::kLegacyKeyKey, QStringLiteral("old-key")}});
    const DataServiceSettings failing(defaults, std::make_shared<FailingSecretStore>());
    EXPECT_EQ(loadKey(failing), std::nullopt);
    // A failed save is reported by the return value, not by an exception.
    EXPECT_FALSE(failing.saveKey("new"));
    // The settings hold the only copy of the key at this point, so deleting it after a failed move
    // would lose it.
    EXPECT_TRUE(defaults.contains(DataServiceSettings::kLegacyKeyKey));
}

}
}
