/*
 * Exercises the sheet that adds an app from a link or a number, from typing the reference to the
 * app being selected in the window. The text decides whether adding is enabled and can change the
 * storefront. Confirming starts a lookup at the faked store, during which the sheet shows it is
 * busy; success closes it and moves the window's selection, while failure leaves it open with its
 * inputs. Results are read from the sheet, the environment and the requests the store received.
 */
#include "app/views/ChildByName.hpp"
#include "app/library/AddAppSheet.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/AppEnvironmentHarness.hpp"
#include "app/library/AddAppModel.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "support/AssistiveTechnology.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Shows a fresh sheet for each test, over a store that knows a single app. The sheet is declared
// last because it is built from the environment, which comes from the harness.
class AddAppSheetTest : public ::testing::Test {
protected:
    AddAppSheetTest() {
        // The id 100001 finds an app; any other id gets a well-formed answer with no apps, which
        // is how the failure test makes a lookup come back empty.
        harness.net.store.respond("/lookup", [](const testing::ReceivedRequest& request) {
            const std::string id = request.queryValue("id").value_or("");
            std::vector<Json> apps;
            if (id == "100001") apps.push_back(testing::formats::itunesApp(100001, "Lumo Photo"));
            return testing::FakeAnswer::ok(testing::formats::itunesAnswer(apps));
        });
        sheet.show();
    }

    template <typename T> T* find(const char* name) const { return testing::child<T>(sheet, name); }
    QLineEdit* reference() const { return find<QLineEdit>("addAppReference"); }
    QAbstractButton* add() const { return find<QAbstractButton>("addAppConfirm"); }
    // Reads the code stored with the combo box entry, not its visible text.
    QString storefront() const { return find<QComboBox>("addAppStorefront")->currentData().toString(); }

    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    AddAppSheet sheet{*env, env->sidebar()};
};

TEST_F(AddAppSheetTest, ALinkNamingAListedStorefrontChoosesItAndOnlyAnAppReferenceEnablesAdding) {
    EXPECT_EQ(storefront(), QStringLiteral("us"));
    EXPECT_FALSE(add()->isEnabled());
    QTest::keyClicks(reference(), QStringLiteral("photo editor"));
    EXPECT_FALSE(add()->isEnabled());
    // Return goes through the same check as the button: with text that is no app reference, the
    // sheet stays open and no work starts.
    QTest::keyClick(reference(), Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(env->sidebar().isBusy());

    reference()->setText(QStringLiteral("https://apps.apple.com/gb/app/lumo/id100001"));
    EXPECT_TRUE(add()->isEnabled());
    EXPECT_EQ(storefront(), QStringLiteral("gb"));
    reference()->setText(QStringLiteral("https://apps.apple.com/zz/app/lumo/id100001")); // not in the catalog
    EXPECT_EQ(storefront(), QStringLiteral("gb"));
    // A bare number names no storefront, so the one chosen earlier stays.
    reference()->setText(QStringLiteral("100001"));
    EXPECT_EQ(storefront(), QStringLiteral("gb"));
}

TEST_F(AddAppSheetTest, AddingSelectsTheNewAppInTheSheetsStorefrontAndCloses) {
    reference()->setText(QStringLiteral("https://apps.apple.com/us/app/lumo/id100001"));
    auto* storefronts = find<QComboBox>("addAppStorefront");
    storefronts->setCurrentIndex(storefronts->findData(QStringLiteral("de")));
    // `setCurrentIndex` does not emit `activated`, which Qt sends for a choice made by the user.
    // It is emitted here so that "de" counts as such a choice and wins over the "us" in the link.
    Q_EMIT storefronts->activated(storefronts->currentIndex());
    // "Competitor", chosen as a screen reader does it.
    QAccessible::queryAccessibleInterface(find<palvenor::HazelSegmented>("addAppType")->segments()[1])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    testing::drainEvents();
    QTest::keyClick(&sheet, Qt::Key_Return);
    // Looked at right after the key press, before the event loop can deliver the store's answer:
    // the sheet is busy and a second add is blocked.
    EXPECT_TRUE(find<QWidget>("addAppBusy")->isVisible());
    EXPECT_FALSE(add()->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return !sheet.isVisible(); }));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(env->selectedAppID(), AppID{100001});
    EXPECT_EQ(env->selectedCountry(), "de");
    ASSERT_EQ(env->sidebar().competitorApps().size(), 1u);
    // The chosen storefront must also be the one the lookup asked, not just the one shown
    // afterwards.
    EXPECT_EQ(harness.net.store.received("/lookup").back().queryValue("country"), "de");
}

TEST_F(AddAppSheetTest, AFailureIsShownAndTheInputsStayForAnotherTry) {
    reference()->setText(QStringLiteral("555555"));
    add()->click();
    // The reference is well formed, so adding starts; the store's empty answer then becomes the
    // not-found message.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("addAppError")->isVisible(); }));
    EXPECT_EQ(find<QLabel>("addAppError")->text(), QString::fromStdString(SidebarViewModel::kNotFoundMessage));
    EXPECT_EQ(find<QLabel>("addAppError")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(sheet.isVisible());
    // Keeping the text and the enabled button lets the user correct the number and try again.
    EXPECT_EQ(reference()->text(), QStringLiteral("555555"));
    EXPECT_TRUE(add()->isEnabled());
}

TEST_F(AddAppSheetTest, EscapeAndCancelCloseAndEveryFieldHasAnAccessibleName) {
    for (const char* name : {"addAppReference", "addAppStorefront", "addAppPlatform", "addAppType"}) {
        EXPECT_FALSE(find<QWidget>(name)->accessibleName().isEmpty()) << name;
    }
    auto* cancel = find<QAbstractButton>("addAppCancel");
    // Checks the name as assistive technology would announce it, which may come from the button's
    // own text.
    EXPECT_EQ(testing::announcedName(cancel), QStringLiteral("Cancel"));
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);

    // Escape has already closed the sheet, so it is shown again to see that Cancel closes it by
    // itself.
    sheet.show();
    cancel->click();
    EXPECT_FALSE(sheet.isVisible());
}

}
}
