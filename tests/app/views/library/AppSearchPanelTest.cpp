/*
 * Runs the App Store search panel over a faked store and records what it hands to its library
 * callbacks. A search goes from the query field through the model to the store and comes back as
 * result cells, each offering to add the app, open its page or list its keywords. The panel does
 * no adding itself: it calls the callbacks and marks a cell once it is told how the add ended.
 * Storefront and platform come from the window on opening and can be changed in the panel.
 */
#include "app/library/AppSearchPanel.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/AppStoreWorld.hpp"
#include "app/library/AppSearchResultCell.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/pickers/CountryMenuView.hpp"
#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"
#include "app/pickers/KeywordPickerTableModel.hpp"
#include "app/views/ChildByName.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"
#include "support/QStringPrinter.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::child;
using testing::waitUntil;

// One call of the add callback, kept so that a test can inspect its arguments later.
struct AddedApp {
    std::string reference;
    std::string country;
    bool isOwn;
    StorePlatform platform;
};

class AppSearchPanelTest : public ::testing::Test {
protected:
    AppSearchPanelTest() {
        world.storeName(2, "Photo Grid");
        // The storefront is part of the prepared answer: these results belong to "gb", matching
        // the panel opened just below.
        world.searchResults("photo", {1, 2, 3}, "gb");
        panel.show();
        // The window passes the code in capitals and the model keeps it in lower case. App 1 is
        // named as already in the library, so its cell starts out marked as added.
        panel.open({"GB", StorePlatform::ipad, {AppID{1}}});
    }

    // Looks the cells up afresh on each call, since a new search may replace them and pointers
    // kept from before could dangle.
    std::vector<AppSearchResultCell*> cells() {
        const auto found = panel.findChildren<AppSearchResultCell*>();
        return {found.begin(), found.end()};
    }
    // Clears the field, types and presses Return, then waits for the model to finish. The
    // assertion ends just this helper, so the calling test carries on after a failure.
    void search(const QString& text) {
        auto* field = child<QLineEdit>(panel, "appSearchQuery");
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !model.isSearching(); }));
    }

    testing::AppStoreWorld world;
    AppSearchViewModel model{world.container()};
    std::vector<AddedApp> added;
    // The completion handed over by the panel is parked here, so a test decides when an add ends
    // and whether it worked.
    std::function<void(std::optional<AppID>)> finishAdding;
    std::vector<std::vector<std::string>> keywordsAdded;
    AppSearchPanel panel{
        model, world.container(),
        AppSearchPanel::Library{[this](const std::string& reference, const std::string& country, bool isOwn,
                                       StorePlatform platform, std::function<void(std::optional<AppID>)> done) {
                                    added.push_back({reference, country, isOwn, platform});
                                    finishAdding = std::move(done);
                                },
                                [this](std::vector<std::string> terms, std::function<void()> done) {
                                    keywordsAdded.push_back(std::move(terms));
                                    // Adding keywords finishes at once, unlike adding an app, as
                                    // no test looks at the state in between.
                                    done();
                                }},
        nullptr};
};

TEST_F(AppSearchPanelTest, OpensInTheWindowsStorefrontAndSearchesOnlyOnReturn) {
    EXPECT_EQ(model.country(), "gb");
    EXPECT_EQ(model.platform(), StorePlatform::ipad);
    EXPECT_EQ(child<QLabel>(panel, "appSearchCount")->text(), QStringLiteral("0 results"));
    EXPECT_EQ(child<palvenor::PalvenorEmptyState>(panel, "appSearchEmpty")->titleLabel()->text(),
              QStringLiteral("Search the App Store"));

    QTest::keyClicks(child<QLineEdit>(panel, "appSearchQuery"), QStringLiteral("phot"));
    testing::drainEvents();
    EXPECT_TRUE(world.searched().empty()) << "typing never searches";
    // Text in the field changes the empty state's title even though nothing has been searched yet.
    EXPECT_EQ(child<palvenor::PalvenorEmptyState>(panel, "appSearchEmpty")->titleLabel()->text(),
              QStringLiteral("No results"));
    search(QStringLiteral("photo"));
    EXPECT_EQ(world.searched(), std::vector<std::string>{"photo@gb"});
    ASSERT_EQ(cells().size(), 3u);
    EXPECT_EQ(child<QLabel>(panel, "appSearchCount")->text(), QStringLiteral("3 results"));
    EXPECT_TRUE(child<QWidget>(*cells()[0], "appSearchAdded")) << "the library has it";
    EXPECT_TRUE(child<QAbstractButton>(*cells()[1], "appSearchAdd"));
    // Marks are a start and a length: {0, 5} covers "Photo", and once " grid" is typed {6, 4}
    // covers "Grid", which begins after the space.
    EXPECT_EQ(cells()[1]->nameMarks(), (std::vector<TextRange>{{0, 5}})) << "Photo Grid";
    QTest::keyClicks(child<QLineEdit>(panel, "appSearchQuery"), QStringLiteral(" grid"));
    // The marks follow the text in the field, not the last search, so they change without Return.
    EXPECT_EQ(cells()[1]->nameMarks(), (std::vector<TextRange>{{0, 5}, {6, 4}})) << "marked as the query grows";

    // Another platform runs the same query again.
    child<QComboBox>(panel, "appSearchPlatform")->setCurrentIndex(0);
    // Index 0 is a platform other than the iPad the panel opened with. Changing it is enough to
    // send a second request, and the last one must ask for "software".
    ASSERT_TRUE(waitUntil([&] { return world.searched().size() == 2; }));
    EXPECT_EQ(world.store().received("/search").back().queryValue("entity"), "software");
}

TEST_F(AppSearchPanelTest, TheStorefrontMenuShowsItsCodeAndSearchesTheStorefrontChosen) {
    auto* storefront = child<CountryMenuView>(panel, "appSearchStorefront");
    EXPECT_EQ(storefront->text(), QStringLiteral("\U0001F1EC\U0001F1E7 GB"));
    search(QStringLiteral("photo"));

    const QList<QAction*> items = storefront->menu()->actions();
    // The entry is found by the code in its data, which does not depend on the order or the
    // wording of the menu.
    const auto germany = std::find_if(items.begin(), items.end(),
                                      [](QAction* item) { return item->data().toString() == QLatin1String("de"); });
    // Checked before the iterator is used, because dereferencing the end would be undefined.
    ASSERT_NE(germany, items.end());
    (*germany)->trigger();
    ASSERT_TRUE(waitUntil([&] { return world.searched().size() == 2; }));
    EXPECT_EQ(world.searched().back(), "photo@de");
    EXPECT_EQ(storefront->text(), QStringLiteral("\U0001F1E9\U0001F1EA DE"));

    // The window's storefront, given as the panel opens again, shows there too.
    panel.open({"FR", StorePlatform::ipad, {}});
    // Opening again replaces the "de" chosen in the panel with the window's storefront, in the
    // model and in the menu's text.
    EXPECT_EQ(model.country(), "fr");
    EXPECT_EQ(storefront->text(), QStringLiteral("\U0001F1EB\U0001F1F7 FR"));
}

TEST_F(AppSearchPanelTest, AddsAResultAsACompetitorAndMarksIt) {
    search(QStringLiteral("photo"));
    auto* menu = child<QMenu>(*cells()[1], "appSearchAddMenu");
    // The second entry adds the app as a competitor, so `isOwn` arrives as false; the first entry,
    // used further down, adds it as the user's own.
    menu->actions().at(1)->trigger();
    ASSERT_EQ(added.size(), 1u);
    // The app is passed on as the address of its store page, with the storefront and the id in the
    // path.
    EXPECT_EQ(added[0].reference, world.store().baseUrl() + "/gb/app/id2");
    EXPECT_EQ(added[0].country, "gb");
    EXPECT_FALSE(added[0].isOwn);
    EXPECT_EQ(added[0].platform, StorePlatform::ipad);
    // The id reports success, and with that the cell changes from the add button to the added
    // mark.
    finishAdding(AppID{2});
    EXPECT_TRUE(child<QWidget>(*cells()[1], "appSearchAdded"));

    // A failed add keeps the menu.
    child<QMenu>(*cells()[2], "appSearchAddMenu")->actions().at(0)->trigger();
    EXPECT_TRUE(added.back().isOwn);
    // An empty optional reports failure, so the cell must still offer the add button for another
    // try.
    finishAdding(std::nullopt);
    EXPECT_TRUE(child<QAbstractButton>(*cells()[2], "appSearchAdd"));
}

TEST_F(AppSearchPanelTest, AFailedSearchSaysWhy) {
    // A 503 is prepared for this one query in "gb", so the search ends as a failure and not as an
    // empty result.
    world.searchFault("broken", testing::FakeAnswer::failure(503, "busy"), "gb");
    search(QStringLiteral("broken"));
    auto* failure = child<palvenor::PalvenorEmptyState>(panel, "appSearchFailure");
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->messageLabel()->text().startsWith(QStringLiteral("Search failed: ")));
    EXPECT_EQ(child<QLabel>(panel, "appSearchCount")->text(), QStringLiteral("0 results"));
}

TEST_F(AppSearchPanelTest, OpensTheAppStorePage) {
    std::vector<QUrl> opened;
    // The opener is replaced so that no browser starts; returning true reports the address as
    // opened.
    palvenor::PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    search(QStringLiteral("photo"));
    child<QAbstractButton>(*cells()[0], "appSearchOpen")->click();
    // The opener is shared by the process and the lambda refers to a local vector. It is taken out
    // before the assertion, which could leave the test early and keep a dangling reference in
    // place.
    palvenor::PalvenorWorkspace::setOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/gb/app/id1"));
}

TEST_F(AppSearchPanelTest, ListsTheStoredKeywordsAResultRanksForAndAddsThem) {
    search(QStringLiteral("photo"));
    child<QAbstractButton>(*cells()[2], "appSearchKeywords")->click();
    ASSERT_TRUE(panel.keywordsSheet());
    auto* subtitle = child<QLabel>(*panel.keywordsSheet(), "keywordPickerSubtitle");
    ASSERT_TRUE(waitUntil([&] { return panel.keywordsSheet()->isVisible(); }));
    testing::drainEvents();
    // App 3 has just appeared in the panel's own search for "photo", yet no stored search includes
    // it: browsing here does not count as keyword research.
    EXPECT_EQ(subtitle->text(),
              QStringLiteral("No stored searches include this app yet. Track or research related keywords first."));
    EXPECT_EQ(world.searched().size(), 1u) << "no request for the ranking keywords";

    // A stored search of the iPad store in which app 2 ranks.
    world.searchResults("grid", {2, 9}, "gb");
    // Evaluating the term stores its ranking under "gb~ipad", the storefront together with the
    // platform. That matches the panel, which is on the iPad store, so the sheet for app 2 can
    // find it.
    ASSERT_TRUE(world.container().lookup().evaluate("grid", "gb~ipad", std::nullopt, false));
    child<QAbstractButton>(*cells()[1], "appSearchKeywords")->click();
    ASSERT_TRUE(
        waitUntil([&] { return panel.keywordsSheet() && panel.keywordsSheet()->tableModel()->rowCount() == 1; }));
    EXPECT_EQ(child<QLabel>(*panel.keywordsSheet(), "keywordPickerSubtitle")->text(),
              QStringLiteral("Ranks for 1 keywords Kestravo has searched in ") +
                  QString::fromUtf8("\U0001F1EC\U0001F1E7 United Kingdom \u00B7 iPad App Store"));
    EXPECT_EQ(child<QLabel>(*panel.keywordsSheet(), "keywordPickerTitle")->text(),
              QStringLiteral("Photo Grid keywords"));
    // Ticks the single row through the model, as clicking its check box would; the terms passed on
    // must then be exactly the ticked one.
    panel.keywordsSheet()->tableModel()->setData(panel.keywordsSheet()->tableModel()->index(0, 0), Qt::Checked,
                                                 Qt::CheckStateRole);
    child<QAbstractButton>(*panel.keywordsSheet(), "keywordPickerAdd")->click();
    EXPECT_EQ(keywordsAdded, std::vector<std::vector<std::string>>{{"grid"}});
}

}
}
