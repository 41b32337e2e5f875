// The program's main road through the real main window and environment, by object names, over a
// database file and the loopback fake store in virtual time: add an app by its link, track
// keywords, let a refresh pass run, read the table, switch storefront, filter and sort, and remove
// the app again.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>

#include "app/views/ChildByName.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/library/SidebarItemModel.hpp"
#include "app/library/SidebarListView.hpp"
#include "app/shell/MainWindow.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr std::int64_t kApp = 100001;

class MainWindowJourneyTest : public ::testing::Test {
protected:
    MainWindowJourneyTest() {
        harness.net.store.respond("/lookup", [](const testing::ReceivedRequest& request) {
            std::vector<Json> apps;
            if (request.queryValue("id") == std::to_string(kApp))
                apps.push_back(testing::formats::itunesApp(kApp, "Lumo"));
            return testing::FakeAnswer::ok(testing::formats::itunesAnswer(apps));
        });
        harness.net.store.respond("/search", [this](const testing::ReceivedRequest& request) {
            const auto rank =
                rankOf(request.queryValue("term").value_or(""), request.queryValue("country").value_or(""));
            std::vector<Json> apps;
            for (std::int64_t id = 300; id < 310; ++id) apps.push_back(testing::formats::itunesApp(id, "Rival"));
            if (rank) apps.insert(apps.begin() + (*rank - 1), testing::formats::itunesApp(kApp, "Lumo"));
            return testing::FakeAnswer::ok(testing::formats::itunesAnswer(apps));
        });
        window.show();
        QApplication::setActiveWindow(&window);
        env->startBackgroundWork(); // as at launch: the loop runs its first pass, then rests
    }

    // Where the app ranks for a term in a storefront; none: not among the results.
    std::optional<int> rankOf(const std::string& term, const std::string& country) const {
        if (country == "de") return term == "fotos" ? std::optional(1) : std::nullopt;
        if (term == "photo editor") return photoEditorRank.load();
        if (term == "collage") return 7;
        return std::nullopt;
    }

    template <typename T = QWidget> T* find(const char* name) const { return testing::child<T>(window, name); }
    bool shows(const char* name) const { return testing::showing(window, QString::fromLatin1(name)); }
    bool present(const char* name) const {
        return testing::optionalChild<QWidget>(window, QString::fromLatin1(name)) != nullptr;
    }
    QDialog* shownSheet(const char* name) const {
        EXPECT_TRUE(waitUntil([&] { return shows(name); })) << name;
        return testing::optionalChild<QDialog>(window, QString::fromLatin1(name));
    }
    void click(const char* name) const {
        auto* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        button->click();
    }

    KeywordTableView* table() const { return find<KeywordTableView>("keywordTable"); }
    // The table as the user reads it: keyword, position, popularity, difficulty and last check of
    // each row.
    std::vector<std::vector<QString>> cells() const {
        std::vector<std::vector<QString>> rows;
        const QAbstractItemModel* model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            std::vector<QString> texts;
            for (const auto column : {KeywordColumn::keyword, KeywordColumn::position, KeywordColumn::popularity,
                                      KeywordColumn::difficulty, KeywordColumn::last}) {
                texts.push_back(model->index(row, int(column)).data().toString());
            }
            rows.push_back(texts);
        }
        return rows;
    }
    QStringList terms() const {
        QStringList result;
        for (const auto& row : cells()) result << row[0];
        return result;
    }
    // Whether the table shows these keywords at these positions, each checked, with a popularity
    // and a difficulty.
    bool scored(const std::map<QString, QString>& positions) const {
        const auto rows = cells();
        if (rows.size() != positions.size()) return false;
        for (const auto& row : rows) {
            const auto expected = positions.find(row[0]);
            bool popularity = false, difficulty = false;
            row[2].toInt(&popularity);
            row[3].toInt(&difficulty);
            if (expected == positions.end() || row[1] != expected->second || row[4] == QLatin1String("Pending") ||
                !popularity || !difficulty) {
                return false;
            }
        }
        return true;
    }

    void addKeywords(const char* button, const QString& typed, const QString& added) {
        click(button);
        QDialog* sheet = shownSheet("addKeywordsSheet");
        ASSERT_TRUE(sheet);
        QTest::keyClicks(testing::child<QLineEdit>(*sheet, QStringLiteral("addKeywordsInput")), typed);
        testing::child<QAbstractButton>(*sheet, QStringLiteral("addKeywordsAdd"))->click();
        auto* label = testing::child<QLabel>(*sheet, QStringLiteral("addKeywordsAdded"));
        ASSERT_TRUE(waitUntil([&] { return label->text() == added; })) << label->text().toStdString();
        testing::child<QAbstractButton>(*sheet, QStringLiteral("addKeywordsDone"))->click();
        ASSERT_TRUE(waitUntil([&] { return !present("addKeywordsSheet"); }));
    }

    void chooseStorefront(const QString& name, const char* code) {
        click("marketButton");
        QDialog* picker = shownSheet("storePickerSheet");
        ASSERT_TRUE(picker);
        auto* search = testing::child<QLineEdit>(*picker, QStringLiteral("storePickerSearch"));
        QTest::keyClicks(search, name);
        QTest::keyClick(search, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !present("storePickerSheet"); }));
        EXPECT_EQ(env->selectedCountry(), code);
    }

    void sortBy(KeywordColumn column) const {
        QHeaderView* header = table()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(int(column)) + 10, header->height() / 2));
    }

    // Opens the sidebar row menu of the app as a right click does, and picks an item of it.
    void pickFromRowMenu(AppID app, const QString& item) {
        auto* list = find<SidebarListView>("sidebarList");
        const QModelIndex row = qobject_cast<SidebarItemModel*>(list->model())->indexOf(app);
        ASSERT_TRUE(row.isValid()) << app.rawValue;
        bool picked = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions()) {
                if (menu->objectName() == QLatin1String("sidebarAppMenu") && action->text() == item) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    picked = true;
                }
            }
            if (!picked) menu->close();
        });
        const QPoint at = list->visualRect(row).center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &rightClick);
        EXPECT_TRUE(waitUntil([&] { return picked; })) << item.toStdString();
    }

    // Read by the store's thread, so it outlives the store.
    std::atomic<int> photoEditorRank{3};
    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(MainWindowJourneyTest, AddTrackRefreshReadSwitchFilterSortAndRemove) {
    ASSERT_TRUE(waitUntil([&] { return env->lastRefreshAt().has_value(); }));
    EXPECT_EQ(window.content()->objectName(), QStringLiteral("welcomeView"));
    EXPECT_TRUE(shows("sidebarEmptyState"));

    // Add the app by its App Store link.
    click("welcomeAddApp");
    QDialog* addApp = shownSheet("addAppSheet");
    ASSERT_TRUE(addApp);
    QTest::keyClicks(find<QLineEdit>("addAppReference"), QStringLiteral("https://apps.apple.com/us/app/lumo/id100001"));
    click("addAppConfirm");
    ASSERT_TRUE(waitUntil([&] { return !present("addAppSheet"); }));
    EXPECT_EQ(env->selectedAppID(), AppID{kApp});
    ASSERT_TRUE(waitUntil([&] { return window.content()->objectName() == QLatin1String("keywordsSection"); }));
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Lumo"))) << window.windowTitle().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !shows("sidebarEmptyState"); }));
    ASSERT_TRUE(waitUntil([&] { return shows("keywordsEmpty"); }));

    // Track three keywords; adding checks them at once.
    addKeywords("addKeywords", QStringLiteral("photo editor, collage, selfie"), QStringLiteral("Added 3 keywords"));
    ASSERT_TRUE(waitUntil([&] {
        return scored({{"photo editor", "#3"}, {"collage", "#7"}, {"selfie", "200+"}});
    })) << terms().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shows("keywordsEmpty"));

    // A day later the app moved up, and a refresh pass from the toolbar shows it.
    photoEditorRank = 2;
    harness.net.clock->advance(86400 + 3600);
    const Date asked = harness.net.clock->now();
    click("refreshButton");
    ASSERT_TRUE(waitUntil([&] { return env->lastRefreshAt() >= asked; }));
    EXPECT_EQ(env->refreshBanner(), std::nullopt);
    const std::map<QString, QString> us = {{"photo editor", "#2"}, {"collage", "#7"}, {"selfie", "200+"}};
    ASSERT_TRUE(waitUntil([&] { return scored(us); })) << terms().join(QLatin1Char('|')).toStdString();

    // Another storefront tracks its own keywords.
    chooseStorefront(QStringLiteral("germany"), "de");
    EXPECT_EQ(find<QToolButton>("marketButton")->text(), QStringLiteral("\U0001F1E9\U0001F1EA DE"));
    ASSERT_TRUE(waitUntil([&] { return shows("keywordsEmpty"); }));
    addKeywords("emptyAddKeywords", QStringLiteral("fotos"), QStringLiteral("Added 1 keyword"));
    ASSERT_TRUE(waitUntil([&] { return scored({{"fotos", "#1"}}); })) << terms().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(harness.net.store.received("/search").back().queryValue("country"), "de");
    chooseStorefront(QStringLiteral("united states"), "us");
    ASSERT_TRUE(waitUntil([&] { return scored(us); }));

    // Filter by text, then to ranked keywords only.
    QTest::keyClicks(find<QLineEdit>("keywordSearch"), QStringLiteral("coll"));
    EXPECT_EQ(terms(), QStringList{"collage"});
    find<QLineEdit>("keywordSearch")->clear();
    click("filtersButton");
    auto* ranked = find<QCheckBox>("rankedOnly");
    ASSERT_TRUE(ranked);
    ranked->click();
    EXPECT_EQ(terms().size(), 2);
    EXPECT_FALSE(terms().contains(QStringLiteral("selfie")));
    EXPECT_EQ(find<QLabel>("filterStatusText")->text(), QStringLiteral("Showing 2 of 3 keywords"));
    find<QWidget>("filtersPopover")->close();
    click("clearFilters");
    EXPECT_EQ(terms().size(), 3);

    // Sort by position, best first, then the other way round; an unranked keyword counts as the
    // worst position, so it leads when the worst come first.
    sortBy(KeywordColumn::position);
    EXPECT_EQ(terms(), (QStringList{"photo editor", "collage", "selfie"}));
    sortBy(KeywordColumn::position);
    EXPECT_EQ(terms(), (QStringList{"selfie", "collage", "photo editor"}));

    // Removing the app from its sidebar row menu brings the welcome view back.
    pickFromRowMenu(AppID{kApp}, QStringLiteral("Remove App"));
    ASSERT_TRUE(waitUntil([&] { return window.content()->objectName() == QLatin1String("welcomeView"); }));
    EXPECT_EQ(env->selectedAppID(), std::nullopt);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestravo"));
    ASSERT_TRUE(waitUntil([&] { return shows("sidebarEmptyState"); }));
    EXPECT_TRUE(harness.container().apps().allApps().empty());
}

}
}
