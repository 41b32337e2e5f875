/*
 * Runs the copy sheet once from start to finish: two keywords tracked in the US store are copied
 * to the British one for the same app. The model gets the environment's container, scheduler and
 * jobs, so a click on the run button both stores the keywords and starts a search pass for the new
 * pairs. The test waits for the result line, then checks the searches made and the ranks stored.
 */
#include "app/library/CopyKeywordsSheet.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "app/AppStoreWorld.hpp"
#include "app/design/OutcomeLine.hpp"
#include "app/design/StorefrontComboBox.hpp"
#include "app/library/CopyKeywordsModel.hpp"
#include "app/views/ChildByName.hpp"
#include "support/QStringPrinter.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::child;
using testing::waitUntil;

constexpr std::int64_t kOwn = 1001;

TEST(CopyKeywordsSheet, CopiesToAnotherStoreAndRefreshesTheNewPairs) {
    testing::AppStoreWorld world;
    auto env = world.harness.make();
    const StoreApp app = world.addApp(kOwn, "Lumo", true);
    const auto ids = world.track(kOwn, {"photo", "grid"}, "us");
    // Both result lists contain the own app, first for "photo" and second for "grid", so each
    // search yields a rank to store.
    world.searchResults("photo", {kOwn}, "gb");
    world.searchResults("grid", {5, kOwn}, "gb");
    CopyKeywordsModel model({env->container(), world.harness.net.clock, &env->scheduler(), &env->jobs(), env.get()},
                            {{app}, {}, {}}, app, {{"us", ids}}, CopyKeywordsModel::Mode::copy, "us");
    CopyKeywordsSheet sheet(model);
    sheet.show();
    auto* run = child<QAbstractButton>(sheet, "copyKeywordsRun");
    auto* cancel = child<QAbstractButton>(sheet, "copyKeywordsCancel");
    auto* result = child<OutcomeLine>(sheet, "copyKeywordsResult");

    EXPECT_EQ(child<QLabel>(sheet, "copyKeywordsTitle")->text(), QStringLiteral("Copy 2 Keywords"));
    EXPECT_EQ(child<QComboBox>(sheet, "copyKeywordsApp")->currentText(), QStringLiteral("Lumo (this app)"));
    EXPECT_FALSE(run->isEnabled()) << "the keywords are tracked there already";
    auto* store = child<StorefrontComboBox>(sheet, "copyKeywordsStore");
    EXPECT_EQ(store->code(), "us");
    // Source and target are the same pair until the store changes, which leaves nothing to copy;
    // choosing another store is what enables the button.
    store->setCode("gb");
    ASSERT_TRUE(run->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(sheet, "copyKeywordsNotes")->isChecked());
    run->click();
    EXPECT_FALSE(run->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return result->isVisible(); }));
    EXPECT_EQ(result->label()->text(), QStringLiteral("Added 2 keywords to Lumo"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Close"));
    // The run button stays disabled after success, so the same copy can't be started twice.
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(child<OutcomeLine>(sheet, "copyKeywordsError")->isVisible());
    const auto searched = world.searched();
    for (const char* pair : {"photo@gb", "grid@gb"}) {
        EXPECT_NE(std::ranges::find(searched, pair), searched.end()) << pair << " was read by the pass";
    }
    // One stored rank per copied keyword.
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM rankPoint WHERE appId = ? AND country = 'gb'", {kOwn}), 2);
    cancel->click();
    EXPECT_FALSE(sheet.isVisible());
}

}
}
