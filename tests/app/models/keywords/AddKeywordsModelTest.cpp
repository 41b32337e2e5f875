/*
 * Tests the model behind adding keywords: it counts typed terms, lists Apple's most searched terms
 * for a category, and adds terms to an app. The fixture fills a database with one app, one tracked
 * keyword and one Apple week for the US. Each model then works through the environment's shared
 * keywords view model, which holds the tracked rows, the busy state and the error message. Loading
 * and adding finish in the background, so tests wait before they read a result.
 */
#include "app/keywords/AddKeywordsModel.hpp"

#include <gtest/gtest.h>

#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// App 1 (a Photo & Video app) tracks "photo editor" in the US store, which has an Apple week.
class AddKeywordsModelTest : public ::testing::Test {
protected:
    static constexpr AppID kApp{1};

    AddKeywordsModelTest() {
        StoreApp app;
        app.id = kApp;
        app.name = "Lumo";
        // This genre is what makes load() choose Photo & Video as the category.
        app.primaryGenreId = 6008;
        const auto container = harness.container();
        const Date now = harness.net.clock->now();
        container.apps().upsert(app, true, now);
        container.tracking().track(kApp, {"photo editor"}, "us", now);
        std::vector<AppleTopTerm> rows;
        const auto add = [&](const AppleAdsGenre& genre, const char* term, std::int64_t popularity) {
            // The size is read before the row goes in, so the four rows are numbered 1 to 4 across
            // both genres.
            rows.push_back({"us", now, genre, term, std::int64_t(rows.size() + 1), popularity, popularity, 3});
        };
        add(AppleAdsGenre::photoVideo, "photo editor", 72);
        // "camera" is in two genres with different values, 61 here and 40 under games, so that the
        // list of all categories has a duplicate to merge.
        add(AppleAdsGenre::photoVideo, "camera", 61);
        add(AppleAdsGenre::games, "camera", 40);
        add(AppleAdsGenre::games, "puzzle", 80);
        AppleTopTermRepository(container.database()).replaceWeek("us", now, rows, now);
        environment->setSelectedAppID(kApp);
        // The selected app's rows arrive in the background. Without this wait a test could ask
        // isTracked before "photo editor" is known.
        EXPECT_TRUE(waitUntil([&] { return environment->keywords().rows().size() == 1; }));
    }

    std::vector<std::string> listed(const AddKeywordsModel& model) const {
        std::vector<std::string> terms;
        for (const auto& row : model.topTerms()) terms.push_back(row.term);
        return terms;
    }

    testing::AppEnvironmentHarness harness;
    // Made from the harness, so it must stay below it; it is also destroyed first. It exists
    // before the constructor's body fills the database, which is why the app is selected only at
    // the end there.
    std::unique_ptr<AppEnvironment> environment = harness.make();
};

TEST_F(AddKeywordsModelTest, TypedKeywordsNameTheAddButton) {
    AddKeywordsModel model(environment->keywords(), kApp, "us");
    // Commas and line breaks both separate terms, and terms that differ only in case count once,
    // so the first input gives 2. The number appears from two terms on.
    const std::pair<const char*, const char*> cases[] = {
        {"fitness, workout, Fitness", "Add 2"}, {"fitness", "Add"}, {" , ,", "Add"}, {"", "Add"}, {"a\nb,c", "Add 3"}};
    for (const auto& [input, title] : cases) {
        model.setInput(input);
        EXPECT_EQ(model.addButtonTitle(), title) << input;
    }
    model.setInput(" , ,");
    // The title is "Add" for one term and for none, so only this tells whether there is something
    // to add.
    EXPECT_FALSE(model.canAddTyped());
}

TEST_F(AddKeywordsModelTest, LoadsTheAppsCategoryAndMarksTrackedTerms) {
    AddKeywordsModel model(environment->keywords(), kApp, "us");
    model.load();
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    EXPECT_TRUE(model.hasAppleData());
    EXPECT_EQ(model.heading(), "Most searched keywords in US store for category Photo & Video");
    EXPECT_EQ(model.categoryMenuTitle(), "Show all categories");
    EXPECT_EQ(listed(model), (std::vector<std::string>{"photo editor", "camera"}));
    EXPECT_TRUE(model.isTracked("photo editor"));
    EXPECT_FALSE(model.isTracked("camera"));

    // No wait between the two choices, on purpose: the list of all categories may still be loading
    // when business is chosen, and it must not replace the empty result of the later choice.
    model.chooseGenre(std::nullopt);
    // A later choice wins over one still loading.
    model.chooseGenre(AppleAdsGenre::business);
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    EXPECT_TRUE(model.topTerms().empty());
    EXPECT_EQ(model.emptyTitle(), "No keywords for this category");
    EXPECT_EQ(model.emptyDescription(), "Try another category.");
    model.chooseGenre(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    // Once per term, with its best popularity.
    EXPECT_EQ(listed(model), (std::vector<std::string>{"puzzle", "photo editor", "camera"}));
    EXPECT_EQ(model.topTerms()[2].sp1to100, 61);
}

TEST_F(AddKeywordsModelTest, AListThatCannotBeReadStillKnowsTheCountryHasAppleData) {
    // With the table renamed, reading the list fails, so hasAppleData can't depend on that read.
    // The message must then be about the category and not ask the user to connect Apple Ads.
    harness.database.write(
        [](sql::Connection& c) { c.execute("ALTER TABLE appleTopTerm RENAME TO appleTopTermGone"); });
    AddKeywordsModel model(environment->keywords(), kApp, "us");
    model.load();
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    EXPECT_TRUE(model.topTerms().empty());
    EXPECT_TRUE(model.hasAppleData());
    EXPECT_EQ(model.emptyTitle(), "No keywords for this category");
    EXPECT_EQ(model.emptyDescription(), "Try another category.");
}

TEST_F(AddKeywordsModelTest, MarketsWithoutAppleDataSaySoAndMacNeverLoads) {
    // Only the US has a week in the fixture, so Germany has no Apple data at all, which is a
    // different message from an empty category.
    AddKeywordsModel germany(environment->keywords(), kApp, "de~ipad");
    germany.load();
    ASSERT_TRUE(waitUntil([&] { return !germany.isLoading(); }));
    EXPECT_FALSE(germany.hasAppleData());
    EXPECT_EQ(germany.emptyTitle(), "Most searched keywords");
    EXPECT_EQ(germany.emptyDescription(),
              "Connect Apple Ads in Settings to see Apple's most searched keywords for your category.");
    AddKeywordsModel mac(environment->keywords(), kApp, "us~mac");
    mac.load();
    // Checked straight after load() with no wait, because a Mac store must not start loading in
    // the first place.
    EXPECT_FALSE(mac.isLoading());
    EXPECT_EQ(mac.emptyDescription(),
              "Apple's search data covers the iPhone and iPad App Store only. Type Mac keywords above.");
}

TEST_F(AddKeywordsModelTest, AddedTermsCountOnlyWhenTheAddSucceeded) {
    AddKeywordsModel model(environment->keywords(), kApp, "us");
    model.setInput("Camera, selfie");
    model.addTyped();
    // The field is emptied as soon as the add starts, not when it succeeds.
    EXPECT_TRUE(model.input().empty());
    ASSERT_TRUE(waitUntil([&] { return model.added().size() == 2; }, std::chrono::seconds(60)));
    EXPECT_EQ(model.addedText(), "Added 2 keywords");
    // Typed as "Camera" and found as "camera": terms are compared without regard to case.
    EXPECT_TRUE(model.isTracked("camera"));

    // App 99 was never stored, so the add fails. The error lands in the shared view model, while
    // the model's own list of added terms must stay empty.
    AddKeywordsModel orphan(environment->keywords(), AppID{99}, "us");
    orphan.add({"puzzle"});
    ASSERT_TRUE(waitUntil([&] { return !environment->keywords().isAdding(); }));
    ASSERT_TRUE(environment->keywords().errorMessage());
    EXPECT_TRUE(orphan.added().empty());
    EXPECT_EQ(orphan.addedText(), std::nullopt);
}

}
}
