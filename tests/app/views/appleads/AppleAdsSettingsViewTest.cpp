/*
 * Drives the Apple Ads settings form as a user would, by typing, clicking and filling fields
 * through accessibility, then compares the widgets with the view model behind them. Input goes
 * from the view to the model, and the model's state comes back as enabled buttons, visible rows
 * and message labels. Network answers come from a fake store and secrets from memory. Testing and
 * syncing finish later, so the tests wait for a condition before they read the result.
 */
#include "app/views/ChildByName.hpp"
#include "app/appleads/AppleAdsSettingsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "sources/AppleAdsKeys.hpp"
#include "support/AssistiveTechnology.hpp"
#include "support/FakeAppleAds.hpp"
#include "support/InMemorySecretStore.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class AppleAdsSettingsViewTest : public ::testing::Test {
protected:
    // A child's isVisible is false while its window is hidden, so the view is shown before any
    // test reads visibility.
    AppleAdsSettingsViewTest() { view.show(); }

    // A wrong object name throws and fails the test with that name, so callers use the result
    // without a null check.
    template <typename T> T* find(const char* name) const { return testing::child<T>(view, name); }
    bool enabled(const char* name) const { return find<QAbstractButton>(name)->isEnabled(); }
    void type(const char* name, const QString& text) { QTest::keyClicks(find<QLineEdit>(name), text); }

    // The order of these members matters: each is built from those above it and they are destroyed
    // in reverse, so the view goes before its model, and the model before the container, jobs and
    // clock it was given.
    testing::StoreHarness h;
    EngineContainer container{AppDatabase::inMemory(), h.limiter, h.client, h.clock, h.endpoints()};
    std::shared_ptr<testing::InMemorySecretStore> secrets = std::make_shared<testing::InMemorySecretStore>();
    BackgroundJobs jobs;
    AppleAdsSettingsViewModel model{
        container, secrets, EngineContainer::oneOffAppleAdsClients(h.endpoints(), h.clock, h.sleeper), jobs, h.clock};
    AppleAdsSettingsView view{model};
};

TEST_F(AppleAdsSettingsViewTest, GuidesFromAKeyToATestedConnection) {
    EXPECT_EQ(view.size(), QSize(480, 560));
    EXPECT_FALSE(find<QWidget>("appleAdsPublicKeyRows")->isVisible());
    type("appleAdsClientId", QStringLiteral("client"));
    type("appleAdsTeamId", QStringLiteral("team"));
    type("appleAdsKeyId", QStringLiteral("key"));
    // Typing reaches the model at once, with no save or loss of focus needed.
    EXPECT_EQ(model.teamId(), "team");
    // Without a private key there is nothing to test or save; a sync uses what is stored.
    EXPECT_FALSE(enabled("appleAdsTest"));
    EXPECT_FALSE(enabled("appleAdsSave"));
    EXPECT_TRUE(enabled("appleAdsSync"));

    QTest::mouseClick(find<QAbstractButton>("appleAdsGenerateKey"), Qt::LeftButton);
    EXPECT_TRUE(find<QWidget>("appleAdsPublicKeyRows")->isVisible());
    EXPECT_TRUE(find<QPlainTextEdit>("appleAdsPublicKey")->isReadOnly());
    QTest::mouseClick(find<QAbstractButton>("appleAdsCopyPublicKey"), Qt::LeftButton);
    // The clipboard must hold exactly the model's PEM text, since that is what the user pastes
    // elsewhere.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), model.publicKeyPEM());
    EXPECT_TRUE(enabled("appleAdsTest"));
    EXPECT_TRUE(enabled("appleAdsSave"));
    EXPECT_FALSE(find<QWidget>("appleAdsAccount")->isVisible());

    // While the test runs, neither it nor a sync can start again; saving can.
    const testing::FakeAppleAds::ApiUser user{"client", "team", "key", model.publicKeyPEM()};
    const std::vector<AdAccount> accounts{{"1", "Lumo", {}}, {"2", "Side", {}}};
    testing::FakeAppleAds ads(h.store, user, accounts);
    // Stalling this answer keeps the connection test in flight, so the button states below are
    // read while the model is busy.
    h.store.answer(testing::FakeAppleAds::kAclsPath, testing::FakeAnswer::stalled());
    QTest::mouseClick(find<QAbstractButton>("appleAdsTest"), Qt::LeftButton);
    EXPECT_FALSE(enabled("appleAdsTest"));
    EXPECT_FALSE(enabled("appleAdsSync"));
    EXPECT_TRUE(enabled("appleAdsSave"));
    // The answer is let go only once two requests have arrived, so the connection test is known to
    // be under way by then.
    h.store.waitForRequests(2);
    h.store.release();
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    // The released answer is not a usable account list, so the test ends in an error message, and
    // the button comes back for another try.
    EXPECT_EQ(find<QLabel>("appleAdsError")->text(),
              QStringLiteral(u"Apple Ads answered in a form Kestravo doesn\u2019t understand. Try again later, and "
                             u"update Kestravo if it keeps happening."));
    EXPECT_TRUE(enabled("appleAdsTest"));

    // A second fake on the same store puts working answers in place of the stalled one, with the
    // same user and accounts.
    testing::FakeAppleAds answering(h.store, user, accounts);
    QTest::mouseClick(find<QAbstractButton>("appleAdsTest"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    EXPECT_FALSE(find<QLabel>("appleAdsError")->isVisible());
    auto* picker = find<QComboBox>("appleAdsAccount");
    EXPECT_TRUE(picker->isVisible());
    // The first account is shown without the user choosing it.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Lumo"));
    EXPECT_EQ(find<QLabel>("appleAdsStatus")->text(), QStringLiteral(u"Connected \u2014 2 account(s)."));
    picker->setCurrentIndex(1);
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand to stand for the click.
    Q_EMIT picker->activated(1);
    EXPECT_EQ(model.selectedAccountId(), "2");
}

TEST_F(AppleAdsSettingsViewTest, SyncAndDisconnectAnswerEvenWithNothingStored) {
    // Generating the key also leaves a success line in the status label, which the failed sync
    // below must not remove.
    QTest::mouseClick(find<QAbstractButton>("appleAdsGenerateKey"), Qt::LeftButton);
    type("appleAdsClientId", QStringLiteral("client"));
    type("appleAdsTeamId", QStringLiteral("team"));
    type("appleAdsKeyId", QStringLiteral("key"));
    testing::drainEvents();
    // Filled-in fields are not stored credentials, and the sync says so; the previous success
    // line stays above the failure.
    EXPECT_TRUE(enabled("appleAdsDisconnect"));
    QTest::mouseClick(find<QAbstractButton>("appleAdsSync"), Qt::LeftButton);
    // The sync reports its failure later, so the label is awaited instead of read straight after
    // the click.
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>("appleAdsError")->isVisible(); }));
    EXPECT_EQ(find<QLabel>("appleAdsError")->text(), QStringLiteral("Save credentials first."));
    EXPECT_TRUE(find<QLabel>("appleAdsStatus")->isVisible());
    EXPECT_TRUE(enabled("appleAdsSync"));

    QTest::mouseClick(find<QAbstractButton>("appleAdsDisconnect"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return model.statusMessage() == "Disconnected."; }));
    EXPECT_EQ(find<QLabel>("appleAdsStatus")->text(), QStringLiteral("Disconnected."));
    EXPECT_FALSE(find<QLabel>("appleAdsError")->isVisible());
    EXPECT_FALSE(find<QWidget>("appleAdsAccount")->isVisible());
    // Disconnecting clears the messages and the account picker but keeps what was typed, so the
    // user can save it again.
    EXPECT_EQ(find<QLineEdit>("appleAdsClientId")->text(), QStringLiteral("client"));
    EXPECT_TRUE(enabled("appleAdsSync"));
    EXPECT_TRUE(enabled("appleAdsDisconnect"));
}
// A screen reader or a dictation tool sets a field's text whole; the credentials follow it.
TEST_F(AppleAdsSettingsViewTest, CredentialsFilledByAssistiveTechnologyCanBeTestedAndSaved) {
    // The key comes first because testing and saving stay disabled without one, however the fields
    // are filled.
    QTest::mouseClick(find<QAbstractButton>("appleAdsGenerateKey"), Qt::LeftButton);
    // Each field gets its own object name as text, so a value that landed in the wrong field would
    // show.
    for (const char* name : {"appleAdsClientId", "appleAdsTeamId", "appleAdsKeyId"}) {
        ASSERT_TRUE(testing::fillThroughAccessibility(find<QLineEdit>(name), QString::fromLatin1(name)));
    }
    EXPECT_EQ(model.clientId(), "appleAdsClientId");
    EXPECT_EQ(model.keyId(), "appleAdsKeyId");
    EXPECT_TRUE(enabled("appleAdsTest"));
    EXPECT_TRUE(enabled("appleAdsSave"));

    // Emptying one field is enough to disable saving, even with the key and the other two fields
    // still there.
    ASSERT_TRUE(testing::fillThroughAccessibility(find<QLineEdit>("appleAdsTeamId"), QString()));
    EXPECT_EQ(model.teamId(), "");
    EXPECT_FALSE(enabled("appleAdsSave"));
}

}
}
