// The storefront menu and the refresh button.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include "app/AppEnvironmentHarness.hpp"
#include "app/shell/CountryMenuView.hpp"
#include "app/shell/RefreshStatusView.hpp"

namespace kestravo {
namespace {

QStringList itemTexts(const CountryMenuView& view) {
    QStringList texts;
    for (QAction* item : view.menu()->actions()) texts << item->text();
    return texts;
}

TEST(CountryMenuViewTest, ListsStorefrontsByNameAndChecksTheChosenOne) {
    CountryMenuView menu("gb");
    EXPECT_EQ(menu.text(), QStringLiteral("\U0001F1EC\U0001F1E7 GB"));
    EXPECT_EQ(menu.accessibleName(), QStringLiteral("Storefront: United Kingdom"));
    const QStringList texts = itemTexts(menu);
    ASSERT_GT(texts.size(), 100);
    // Sorted by the names after the flag.
    QStringList names;
    for (const QString& text : texts) names << text.section(QLatin1Char(' '), 1);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toStdString() < b.toStdString(); });
    EXPECT_EQ(names, sorted);

    QSignalSpy chosen(&menu, &CountryMenuView::selectionChosen);
    const QList<QAction*> items = menu.menu()->actions();
    QAction* germany = *std::find_if(items.begin(), items.end(),
                                     [](QAction* item) { return item->data().toString() == QLatin1String("de"); });
    germany->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("de"));
    EXPECT_TRUE(germany->isChecked());
}

TEST(CountryMenuViewTest, AnUnknownStorefrontShowsItsCodeAndChecksNothing) {
    CountryMenuView menu("zz");
    EXPECT_EQ(menu.text(), QStringLiteral("\U0001F1FF\U0001F1FF ZZ"));
    EXPECT_EQ(menu.accessibleName(), QStringLiteral("Storefront: ZZ"));
    for (QAction* item : menu.menu()->actions()) EXPECT_FALSE(item->isChecked());
}

TEST(RefreshStatusViewTest, ARunningPassShowsItsCountAndDisablesTheButton) {
    testing::AppEnvironmentHarness harness;
    const auto env = harness.make();
    RefreshStatusView view(*env);
    view.show();
    EXPECT_EQ(view.helpText(), QStringLiteral("Refresh rankings now (Ctrl+R, hold Alt to force)"));
    EXPECT_EQ(view.button()->accessibleName(), QStringLiteral("Refresh"));

    env->applyProgress({0, 0, 0, std::nullopt, true});
    EXPECT_TRUE(view.countCapsule()->isVisible());
    EXPECT_FALSE(view.button()->isEnabled());
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("0/0"));
    EXPECT_EQ(view.countCapsule()->accessibleName(), QStringLiteral("Updating rankings\u2026"));

    env->applyProgress({0, 0, 0, std::nullopt, false});
    EXPECT_TRUE(view.button()->isVisible());
    EXPECT_TRUE(view.button()->isEnabled());
    EXPECT_TRUE(view.helpText().startsWith(QStringLiteral("Updated ")));
}

TEST(RefreshStatusViewTest, BesideTheButtonItSaysWhatHoldsRankingsBack) {
    testing::AppEnvironmentHarness harness;
    const auto env = harness.make();
    RefreshStatusView view(*env);
    view.show();
    EXPECT_FALSE(view.noteLabel()->isVisible());

    RefreshProgress offline{122, 0, 0, std::nullopt, true};
    offline.offline = true;
    env->applyProgress(offline);
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("Offline"));

    RefreshProgress waiting{2, 0, 0, std::nullopt, false};
    waiting.retrying = 2;
    env->applyProgress(waiting);
    EXPECT_TRUE(view.button()->isVisible());
    EXPECT_TRUE(view.noteLabel()->isVisible());
    EXPECT_EQ(view.noteLabel()->text(), QStringLiteral("2 keywords waiting to retry"));
    EXPECT_EQ(view.noteLabel()->accessibleName(), view.noteLabel()->text());

    env->applyProgress({2, 0, 0, std::nullopt, true});
    env->applyProgress({2, 2, 0, std::nullopt, false});
    EXPECT_FALSE(view.noteLabel()->isVisible());
}

}
}
