/*
 * Checks what the main window shows, derived from the environment's selection and the window's own
 * tab. The tests change one of the two and read the model straight afterwards, without waiting.
 * The inspector is presented only when an app is selected, the Keywords tab is open and the
 * environment's flag is on, so the first two can hide it while the flag keeps its value.
 */
#include "app/shell/MainWindowModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/AppEnvironmentHarness.hpp"

namespace kestravo {
namespace {

class MainWindowModelTest : public ::testing::Test {
protected:
    testing::AppEnvironmentHarness harness;
    // Members are built in the order written and destroyed in reverse, so the environment is there
    // for as long as the model refers to it, and the harness for as long as the environment does.
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindowModel model{*env};
};

TEST(MainTabTest, SectionsInPickerOrderWithTheirTitles) {
    std::vector<std::string> titles;
    for (const MainTab tab : kMainTabs) {
        titles.emplace_back(title(tab));
        EXPECT_EQ(mainTabFromRawValue(rawValue(tab)), tab);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Keywords", "Explorer", "Optimizer", "Ratings", "Competitors"}));
    // Raw values are not the titles: the title text with its capital letter is not accepted as
    // one.
    EXPECT_EQ(mainTabFromRawValue("Keywords"), std::nullopt);
}

TEST_F(MainWindowModelTest, WithoutASelectedAppOnlyTheProductNameAndTheSearchButton) {
    EXPECT_EQ(model.title(), "Kestravo");
    EXPECT_EQ(model.subtitle(), "");
    EXPECT_FALSE(model.showsAppControls());
    EXPECT_FALSE(model.showsInspectorToggle());
    // The environment's flag is on by default, so it is the missing app that hides the inspector
    // here.
    EXPECT_FALSE(model.inspectorPresented());
}

TEST_F(MainWindowModelTest, AnAppTheListsDoNotHoldYetGetsTheFullToolbarButNoName) {
    QSignalSpy toolbar(&model, &MainWindowModel::toolbarChanged);
    env->setSelectedAppID(AppID{99});
    EXPECT_EQ(model.title(), "Kestravo");
    EXPECT_EQ(model.subtitle(), "");
    EXPECT_TRUE(model.showsAppControls());
    EXPECT_TRUE(model.inspectorPresented());
    // Only a lower bound, as one selection may announce the toolbar more than once.
    EXPECT_GE(toolbar.count(), 1);
}

TEST_F(MainWindowModelTest, TheMarketButtonShowsTheBareCodeAndTheHelpTheStorefront) {
    env->setSelectedAppID(AppID{1});
    env->setSelectedCountry("gb");
    // The two code points are the regional indicators G and B, which together are drawn as the
    // flag.
    EXPECT_EQ(model.marketButtonLabel(), "\U0001F1EC\U0001F1E7 GB");
    EXPECT_EQ(model.marketHelp(), "Store: \U0001F1EC\U0001F1E7 United Kingdom (Ctrl+L)");
    env->setSelectedCountry("zz");
    // There is no country name for zz, so the code in capitals is shown. The flag is still formed
    // from its letters.
    EXPECT_EQ(model.storefrontLabel(), "\U0001F1FF\U0001F1FF ZZ");
}

TEST_F(MainWindowModelTest, LeavingKeywordsHidesTheInspectorWithoutChangingTheFlag) {
    env->setSelectedAppID(AppID{1});
    QSignalSpy presented(&model, &MainWindowModel::inspectorPresentedChanged);
    model.setTab(MainTab::ratings);
    EXPECT_FALSE(model.inspectorPresented());
    EXPECT_FALSE(model.showsInspectorToggle());
    EXPECT_TRUE(env->showingInspector());
    model.setTab(MainTab::keywords);
    EXPECT_TRUE(model.inspectorPresented());
    // One signal for hiding the inspector and one for showing it again.
    EXPECT_EQ(presented.count(), 2);

    // The user closing the column stores it, and the toggle then offers to show it.
    model.setInspectorPresented(false);
    EXPECT_FALSE(env->showingInspector());
    EXPECT_EQ(model.inspectorToggleHelp(), "Show keyword details");
    // Works on the same flag that closing the column has just cleared, so it turns it on again.
    model.toggleInspector();
    EXPECT_EQ(model.inspectorToggleHelp(), "Hide keyword details");
}

}
}
