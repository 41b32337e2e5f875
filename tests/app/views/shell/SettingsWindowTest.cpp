#include "app/views/ChildByName.hpp"
#include "app/shell/SettingsWindow.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "app/AppEnvironmentHarness.hpp"
#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/shell/DataServiceSettings.hpp"
#include "app/shell/GeneralSettingsView.hpp"
#include "app/shell/KestravoApplication.hpp"
#include "app/shell/MovementAlerts.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "support/FileWrites.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest() { window.show(); }

    template <typename T> T* find(const char* name) const { return testing::child<T>(window, name); }

    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    SettingsWindow window{*env};
};

TEST_F(SettingsWindowTest, AScreenReaderMeetsAWindowNamedByItsTitle) {
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(&window);
    EXPECT_EQ(announced->role(), QAccessible::Window);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Kestravo Settings"));
}

TEST_F(SettingsWindowTest, TwoTabsAndTheGeneralFormEndsWithUpdates) {
    ASSERT_EQ(window.tabs()->count(), 2);
    EXPECT_EQ(window.tabs()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("Apple Ads"));
    EXPECT_GE(window.width(), SettingsWindow::kMinimumWidth);
    auto* form = window.general()->layout();
    // The last item is the closing stretch; the updates section comes right before it.
    EXPECT_EQ(form->itemAt(form->count() - 2)->widget()->objectName(), QStringLiteral("updatesSettings"));
    // The Apple Ads tab holds the connection's pane over the environment's model.
    window.tabs()->setCurrentIndex(1);
    find<QAbstractButton>("appleAdsGenerateKey")->click();
    EXPECT_FALSE(env->appleAdsSettings().publicKeyPEM().empty());
}

TEST_F(SettingsWindowTest, AlertsCannotStayOnWithoutANotificationService) {
    auto* toggle = find<QCheckBox>("alertsToggle");
    EXPECT_FALSE(find<QComboBox>("thresholdMenu")->isEnabled());
    toggle->click();
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>("permissionNote")->isVisible(); }));
    EXPECT_FALSE(toggle->isChecked());
    ASSERT_TRUE(waitUntil([&] { return env->defaults().settled(); }));
    EXPECT_FALSE(harness.defaults.boolValue(MovementAlerts::kEnabledKey));
}

TEST_F(SettingsWindowTest, AThresholdThatIsNotOfferedLeavesTheMenuWithoutAChoice) {
    harness.defaults.writeAtStartUp({{MovementAlerts::kThresholdKey, 7}});
    SettingsWindow other(*env);
    EXPECT_EQ(other.general()->thresholdMenu()->currentIndex(), -1);
    EXPECT_EQ(find<QComboBox>("thresholdMenu")->currentText(), QStringLiteral("5+ positions"));
}

TEST_F(SettingsWindowTest, TheDataServiceFooterFollowsTypingAndTheKeyGoesToTheSecretStore) {
    auto* url = find<QLineEdit>("dataURLField");
    QTest::keyClicks(url, QStringLiteral("http://data.example.com"));
    EXPECT_TRUE(find<QLabel>("dataServiceFooter")->text().startsWith(QStringLiteral("Not configured.")));
    url->clear();
    QTest::keyClicks(url, QStringLiteral("https://data.example.com"));
    EXPECT_TRUE(find<QLabel>("dataServiceFooter")->text().startsWith(QStringLiteral("Using https://data.example.com")));

    auto* key = find<QLineEdit>("licenseKeyField");
    ASSERT_TRUE(waitUntil([&] { return key->isEnabled(); })); // the stored key has been read
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    QTest::keyClicks(key, QStringLiteral("secret-1"));
    ASSERT_TRUE(waitUntil([&] { return harness.secrets->get(DataServiceSettings::kKeyAccount) == "secret-1"; }));
    EXPECT_FALSE(harness.defaults.contains(QStringLiteral("Kestravo.licenseKey")));
}

// Ten keys typed into the address as a person types them, each in a turn of the event loop of its
// own with the program idle between them: each is stored at once (the footer follows it), but the settings file is not written on the
// GUI thread, and not once per key: the keys are gathered, and what is still gathered at quit is
// written then.
TEST(SettingsTypingTest, TypedKeysAreGatheredIntoOneWriteOffTheGuiThreadAndSavedAtQuit) {
    testing::AppEnvironmentHarness harness;
    harness.settingsGather = std::chrono::hours(1);
    const testing::FileWrites writes(harness.folder.path(), QStringLiteral("Kestravo.conf"));
    const QString typed = QStringLiteral("https://d1"); // ten characters
    auto env = harness.make();
    {
        SettingsWindow window(*env);
        window.show();
        auto* field = window.findChild<QLineEdit*>(QStringLiteral("dataURLField"));
        for (const QChar key : typed) {
            QTest::keyClicks(field, QString(key));
            testing::drainEvents();
            ASSERT_TRUE(waitUntil([&] { return env->jobs().unfinished() == 0; }));
        }
        EXPECT_EQ(writes.count(), 0);
        EXPECT_EQ(env->defaults().string(DataServiceSettings::kAddressKey), typed);
        EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("dataServiceFooter"))
                        ->text()
                        .startsWith(QStringLiteral("Using https://d1 ")));
    }
    env.reset(); // quit
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(harness.defaults.string(DataServiceSettings::kAddressKey), typed);
}

// The appearance pane is the family kit's: routed through the environment, its settings are
// written off the GUI thread too.
TEST_F(SettingsWindowTest, TheKitsSettingsAreWrittenOffTheGuiThreadToo) {
    using palvenor::PalvenorAppearanceMode;
    const auto routed = routeKitSettings(*env);
    auto& theme = palvenor::PalvenorThemeStore::shared();
    const PalvenorAppearanceMode before = theme.mode();
    const PalvenorAppearanceMode chosen =
        before == PalvenorAppearanceMode::dark ? PalvenorAppearanceMode::light : PalvenorAppearanceMode::dark;
    const testing::FileWrites writes(harness.folder.path(), QStringLiteral("Kestravo.conf"));

    theme.setMode(chosen);
    EXPECT_EQ(writes.count(), 0) << "the GUI thread wrote the settings file";
    EXPECT_EQ(env->defaults().string(palvenor::PalvenorThemeStore::appearanceKey), palvenor::rawValue(chosen));
    ASSERT_TRUE(waitUntil([&] { return env->defaults().settled(); }));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(harness.defaults.string(palvenor::PalvenorThemeStore::appearanceKey), palvenor::rawValue(chosen));
    theme.setMode(before);
}

}
}
