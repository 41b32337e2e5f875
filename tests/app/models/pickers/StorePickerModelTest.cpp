/*
 * Checks the storefront picker: which rows it lists, how keyword counts order them, how the search
 * narrows them and what choosing the first row reports. The fixture fills an in-memory database
 * with one app and its tracked terms. Counts load in the background, so tests that need them go
 * through loaded() before reading rows.
 */
#include "app/pickers/StorePickerModel.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/pickers/StorePickerListModel.hpp"
#include "support/LoopbackOnlyTransport.hpp"
#include "support/FakeTime.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

std::vector<std::string> codes(const std::vector<StorePickerRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.country.code);
    return result;
}

std::vector<std::string> names(const std::vector<StorePickerRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.country.name);
    return result;
}

// App 1 tracks keywords in several markets of several platforms.
class StorePickerModelTest : public ::testing::Test {
protected:
    // A plain code such as "us" is the iPhone market, and "us~ipad" is the iPad's. The US has
    // three terms on one and two on the other, so mixing up the platforms would show in the count.
    StorePickerModelTest() {
        const auto now = clock->now();
        StoreApp app;
        app.id = AppID{1};
        app.name = "Snap";
        app.platform = StorePlatform::ipad;
        container.apps().upsert(app, true, now);
        for (const auto& [market, terms] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"us", {"a", "b", "c"}},
                 {"us~ipad", {"a", "b"}},
                 {"gb~ipad", {"a", "b"}},
                 {"fr~ipad", {"a"}},
                 {"de~ipad", {"a"}},
             }) {
            container.tracking().track(AppID{1}, terms, market, now);
        }
    }

    // The storefront given as current is the one whose row is marked isCurrent.
    std::unique_ptr<StorePickerModel> picker(std::optional<AppID> app, StorePlatform platform,
                                             std::string current = "us") const {
        return std::make_unique<StorePickerModel>(container, app, std::move(current), platform);
    }

    void loaded(StorePickerModel& model) const {
        // The spy has to exist before the load starts, or the signal could be missed.
        QSignalSpy changed(&model, &StorePickerModel::rowsChanged);
        model.loadCounts();
        ASSERT_TRUE(waitUntil([&] { return changed.count() > 0; }));
    }

    // Declared before the container, which is built from it. The sleeper holds only a bare pointer
    // to the clock, and the reverse order of destruction keeps the clock alive until the container
    // is gone.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    EngineContainer container{kestravo::testing::loopbackTransport(), AppDatabase::inMemory(), clock,
                              std::make_shared<testing::FakeSleeper>(clock.get())};
};

// Without an app there are no counts to compare, so sorting by count falls back to names and gives
// the same order as the alphabetical sort.
TEST_F(StorePickerModelTest, WithoutAnAppEveryStorefrontInNameOrderUnderEitherSort) {
    auto model = picker(std::nullopt, StorePlatform::iphone);
    model->loadCounts();
    testing::drainEvents();
    EXPECT_EQ(model->rows().size(), CountryCatalog::all().size());
    EXPECT_TRUE(model->counts().empty());
    EXPECT_EQ(model->footer(), "iPhone App Store");
    const auto byCount = names(model->rows());
    model->setSort(StorePickerModel::Sort::alphabetical);
    EXPECT_EQ(names(model->rows()), byCount);
    EXPECT_TRUE(std::is_sorted(byCount.begin(), byCount.end()));
}

// Equal counts are ordered by name, not by code: France comes before Germany although "de" sorts
// before "fr", and the United Kingdom before the United States.
TEST_F(StorePickerModelTest, CountsAreThoseOfTheAppsPlatformAndOrderTheRows) {
    auto model = picker(AppID{1}, StorePlatform::ipad, "gb");
    loaded(*model);
    EXPECT_EQ(model->footer(), "iPad App Store");
    const auto& rows = model->rows();
    // Two counts of 2 in name order, then two of 1, then every other storefront at 0.
    EXPECT_EQ(codes({rows.begin(), rows.begin() + 4}), (std::vector<std::string>{"gb", "us", "fr", "de"}));
    EXPECT_EQ(rows[1].count, 2); // the iPhone market's three keywords are not counted
    EXPECT_EQ(rows[4].count, 0);
    EXPECT_TRUE(rows[0].isCurrent);
    // Exactly one row is marked as current, among those with a count of 0 too.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.isCurrent; }), 1);
    EXPECT_FALSE(rows[0].languages.empty());
}

// In UTF-8 the "ü" is encoded in bytes above all ASCII letters, so Türkiye follows every name
// starting with "Tu". Collation would put it before a name such as Turkmenistan, and the loop
// would then meet a smaller name after it.
TEST_F(StorePickerModelTest, NamesSortByCodePointsNotByCollation) {
    auto model = picker(std::nullopt, StorePlatform::iphone);
    model->setSort(StorePickerModel::Sort::alphabetical);
    const auto all = names(model->rows());
    const auto turkiye = std::find(all.begin(), all.end(), "T\u00fcrkiye");
    ASSERT_NE(turkiye, all.end());
    for (auto name = turkiye + 1; name != all.end(); ++name) EXPECT_GT(*name, "T\u00fcrkiye");
    EXPECT_TRUE(std::any_of(all.begin(), turkiye, [](const auto& name) { return name.rfind("Tu", 0) == 0; }));
}

TEST_F(StorePickerModelTest, SearchMatchesNameOrCodeInAnyCaseAndReturnChoosesTheFirstRow) {
    auto model = picker(AppID{1}, StorePlatform::ipad);
    loaded(*model);
    QSignalSpy chosen(model.get(), &StorePickerModel::chosen);
    model->setSearch("GB");
    EXPECT_EQ(codes(model->rows()), std::vector<std::string>{"gb"}); // by its code
    model->setSearch("united");
    for (const auto& row : model->rows()) {
        EXPECT_NE(QString::fromStdString(row.country.name).indexOf(QStringLiteral("united"), 0, Qt::CaseInsensitive),
                  -1);
    }
    // The UK and the US both have two iPad terms, so the name decides between them; other matches
    // have none.
    EXPECT_EQ(model->rows().front().country.code, "gb"); // most keywords first
    EXPECT_TRUE(model->chooseFirst());
    ASSERT_EQ(chosen.count(), 1);
    // Taking the signal out empties the spy, so the count of 0 at the end proves that the failed
    // choice emitted nothing.
    EXPECT_EQ(chosen.takeFirst().at(0).toString(), QStringLiteral("gb"));

    model->setSearch(" ");
    EXPECT_FALSE(model->rows().empty()); // not trimmed: names with a blank
    model->setSearch("zzz");
    EXPECT_TRUE(model->rows().empty());
    EXPECT_FALSE(model->chooseFirst());
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(StorePickerModelTest, TheListAdapterIsAWellFormedModel) {
    auto model = picker(AppID{1}, StorePlatform::ipad);
    // The adapter is attached before the counts load and the search changes, so the tester watches
    // it follow both.
    StorePickerListModel list(*model);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    loaded(*model);
    model->setSearch("an");
    const QModelIndex first = list.index(0, 0);
    // Two blanks separate the parts of the row's text.
    EXPECT_TRUE(list.data(first, Qt::DisplayRole).toString().contains(QStringLiteral("  ")));
    EXPECT_EQ(list.rowCount(), static_cast<int>(model->rows().size()));
}

}
}
