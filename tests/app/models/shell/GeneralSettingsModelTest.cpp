/*
 * Checks the model behind the general settings: the movement alerts, the address of the data
 * service and the licence key. Switches and the address can be read back from the settings right
 * after their setter, while the answer about notifications and the reading and saving of the key
 * come later and are polled. A typed key is stored only after loadKeyIfNeeded() has read the
 * existing one.
 */
#include "app/shell/GeneralSettingsModel.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/shell/MovementAlerts.hpp"
#include "support/InMemorySecretStore.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class GeneralSettingsModelTest : public ::testing::Test {
protected:
    std::unique_ptr<GeneralSettingsModel> make(bool notificationsAvailable) {
        // Availability is passed in as a function, so a test decides the answer without any
        // notification service.
        return std::make_unique<GeneralSettingsModel>(
            defaults, DataServiceSettings(defaults.file(), secrets),
            [notificationsAvailable] { return notificationsAvailable; }, jobs);
    }

    QTemporaryDir folder;
    // Before the jobs, so that it goes once they have ended.
    DefaultsWriter defaults{UserDefaults(folder.filePath(QStringLiteral("Kestravo.conf"))), jobs};
    std::shared_ptr<testing::InMemorySecretStore> secrets = std::make_shared<testing::InMemorySecretStore>();
    BackgroundJobs jobs;
};

TEST_F(GeneralSettingsModelTest, SwitchingAlertsOnWithoutNotificationsSwitchesThemOffAgain) {
    const auto model = make(false);
    model->setAlertsEnabled(true);
    EXPECT_TRUE(defaults.boolValue(MovementAlerts::kEnabledKey)); // stored from the moment of the switch
    ASSERT_TRUE(waitUntil([&] { return model->permissionDenied(); }));
    EXPECT_FALSE(model->alertsEnabled());
    EXPECT_FALSE(defaults.boolValue(MovementAlerts::kEnabledKey));
}

TEST_F(GeneralSettingsModelTest, SwitchingAlertsOnWithNotificationsKeepsThemOn) {
    const auto model = make(true);
    model->setAlertsEnabled(true);
    // Gives the answer about notifications a chance to arrive. Without it the condition below
    // could hold at once, as the switch is already on and no denial has been reported yet.
    testing::drainEvents();
    ASSERT_TRUE(waitUntil([&] { return !model->permissionDenied() && model->alertsEnabled(); }));
    // Nothing was stored for the threshold, so this is the default.
    EXPECT_EQ(model->threshold(), 5);
    model->setThreshold(10);
    EXPECT_EQ(defaults.integer(MovementAlerts::kThresholdKey), 10);
}

TEST_F(GeneralSettingsModelTest, TheFooterFollowsTheTypedAddress) {
    const auto model = make(true);
    model->setDataURL(QStringLiteral("http://data.example.com"));
    // The text is stored as typed even though plain http to another host is refused; the refusal
    // shows in the footer.
    EXPECT_EQ(defaults.string(DataServiceSettings::kAddressKey), QStringLiteral("http://data.example.com"));
    EXPECT_TRUE(model->dataServiceFooter().starts_with("Not configured."));
    model->setDataURL(QStringLiteral("https://data.example.com"));
    EXPECT_EQ(model->dataServiceFooter(),
              "Using https://data.example.com for Apple's weekly top terms when Apple Ads "
              "isn't connected. Restart Kestravo after changing this.");
}

TEST_F(GeneralSettingsModelTest, TheKeyIsSavedOnlyAfterTheStoredOneWasRead) {
    secrets->set("stored", DataServiceSettings::kKeyAccount);
    const auto model = make(true);
    // The stored key has not been read yet, so saving this edit would overwrite a key the user has
    // not even seen.
    model->editLicenseKey("typed too early");
    testing::drainEvents();
    EXPECT_EQ(secrets->get(DataServiceSettings::kKeyAccount), "stored");

    model->loadKeyIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return model->licenseLoaded(); }));
    EXPECT_EQ(model->licenseKey(), "stored");
    // The edits follow each other without waiting for a save. Whatever is written in between, the
    // last text must be the one that stays, and it is stored trimmed.
    for (const char* typed : {"n", "ne", "new", " new-key "}) model->editLicenseKey(typed);
    ASSERT_TRUE(waitUntil([&] { return secrets->get(DataServiceSettings::kKeyAccount) == "new-key"; }));
    model->editLicenseKey("");
    ASSERT_TRUE(waitUntil([&] { return !secrets->get(DataServiceSettings::kKeyAccount); }));
    EXPECT_FALSE(model->licenseSaveFailed());
}

}
}
