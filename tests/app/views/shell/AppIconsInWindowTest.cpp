// App icons where the main window shows them (the sidebar, the keyword table's top apps, the App
// Store search results), fetched from the fake store's artwork and drawn, and kept on disk.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "app/views/ChildByName.hpp"
#include "app/AppStoreWorld.hpp"
#include "app/design/AppIconView.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/library/SidebarListView.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/views/WindowPixels.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr std::int64_t kOwn = 1001;
constexpr std::int64_t kRival = 2002;

using testing::pixelsOf;
using testing::png;

class AppIconsInWindowTest : public ::testing::Test {
protected:
    AppIconsInWindowTest() {
        world.serveArtwork(kOwn, png(kOwnColour));
        world.serveArtwork(kRival, png(kRivalColour));
        world.addApp(kOwn, "Lumo", true);
        world.track(kOwn, {"photo"}, "us");
        world.searchResults("photo", {kRival, kOwn});
        env->setSelectedAppID(AppID{kOwn});
        window.resize(1800, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        env->startBackgroundWork(); // the first pass reads the keyword and stores its top apps
    }

    template <typename T = QWidget> T* find(const char* name) const { return testing::child<T>(window, name); }
    bool requested(std::int64_t id) { return !world.store().received(world.artworkPath(id)).empty(); }

    const QColor kOwnColour{250, 0, 250};
    const QColor kRivalColour{0, 250, 120};
    testing::AppStoreWorld world;
    std::unique_ptr<AppEnvironment> env = world.harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(AppIconsInWindowTest, SidebarAndTopAppsDrawTheFetchedArtwork) {
    auto* table = find<KeywordTableView>("keywordTable");
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitUntil([&] { return requested(kRival); }));
    // The row's icons arrive after the row was drawn: the table draws them when they come.
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(*table->viewport(), kRivalColour) > 100; }));
    EXPECT_EQ(world.store().received(world.artworkPath(kRival)).size(), 1u);

    auto* sidebar = find<SidebarListView>("sidebarList");
    ASSERT_TRUE(sidebar);
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(*sidebar->viewport(), kOwnColour) > 200; }));
}

TEST_F(AppIconsInWindowTest, SearchResultsShowTheirIcons) {
    env->setShowingAppSearch(true);
    ASSERT_TRUE(waitUntil([&] { return testing::showing(window, QStringLiteral("appSearchSheet")); }));
    auto* sheet = find<QDialog>("appSearchSheet");
    QTest::keyClicks(testing::child<QLineEdit>(*sheet, QStringLiteral("appSearchQuery")), QStringLiteral("photo"));
    QTest::keyClick(testing::child<QLineEdit>(*sheet, QStringLiteral("appSearchQuery")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sheet->findChildren<AppIconView*>().size() == 2; }));
    EXPECT_TRUE(waitUntil([&] {
        const auto icons = sheet->findChildren<AppIconView*>();
        return std::ranges::all_of(icons, [](const AppIconView* icon) { return icon->hasImage(); });
    }));
    // The icons are drawn at the sheet's next paint.
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(*sheet, kRivalColour) > 100; }));
}

TEST_F(AppIconsInWindowTest, IconsFetchedOnceAreReadFromDiskOnTheNextStart) {
    ASSERT_TRUE(waitUntil([&] { return requested(kOwn); }));
    auto* sidebar = find<SidebarListView>("sidebarList");
    ASSERT_TRUE(waitUntil([&] { return pixelsOf(*sidebar->viewport(), kOwnColour) > 200; }));

    // A second window over the same environment stands in for the next start: its sources
    // begin empty, and read the icons from the cache.
    const auto before = world.store().received(world.artworkPath(kOwn)).size();
    MainWindow again{*env, [] {}};
    again.resize(1800, 900);
    again.show();
    auto* list = again.findChild<SidebarListView*>(QStringLiteral("sidebarList"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(*list->viewport(), kOwnColour) > 200; }));
    EXPECT_EQ(world.store().received(world.artworkPath(kOwn)).size(), before);
}

}
}
