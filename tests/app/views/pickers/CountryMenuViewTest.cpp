// The compact storefront menu.

#include "app/pickers/CountryMenuView.hpp"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>

#include <algorithm>

#include "support/QStringPrinter.hpp"

namespace kestravo {
namespace {

// Texts in menu order, each a flag, a space and the storefront's name.
QStringList itemTexts(const CountryMenuView& view) {
    QStringList texts;
    for (QAction* item : view.menu()->actions()) texts << item->text();
    return texts;
}

TEST(CountryMenuViewTest, ListsStorefrontsByNameAndChecksTheChosenOne) {
    CountryMenuView menu("gb");
    // The flag is the code's two letters as regional indicators: g is U+1F1EC and b is U+1F1E7.
    EXPECT_EQ(menu.text(), QStringLiteral("\U0001F1EC\U0001F1E7 GB"));
    EXPECT_EQ(menu.accessibleName(), QStringLiteral("Storefront: United Kingdom"));
    const QStringList texts = itemTexts(menu);
    ASSERT_GT(texts.size(), 100);
    // Sorted by the names after the flag.
    QStringList names;
    // Cuts at the first space only, so "United Kingdom" keeps its own space.
    for (const QString& text : texts) names << text.section(QLatin1Char(' '), 1);
    QStringList sorted = names;
    // Comparing UTF-8 bytes gives the same order under any locale.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toStdString() < b.toStdString(); });
    EXPECT_EQ(names, sorted);

    QSignalSpy chosen(&menu, &CountryMenuView::selectionChosen);
    const QList<QAction*> items = menu.menu()->actions();
    // Found by the code in the item's data, so the displayed name doesn't matter.
    QAction* germany = *std::find_if(items.begin(), items.end(),
                                     [](QAction* item) { return item->data().toString() == QLatin1String("de"); });
    germany->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("de"));
    EXPECT_TRUE(germany->isChecked());
}

TEST(CountryMenuViewTest, AnUnknownStorefrontShowsItsCodeAndChecksNothing) {
    CountryMenuView menu("zz");
    // An unknown code still gets a flag built from its letters, here U+1F1FF twice, and the code
    // in capitals stands in for the missing name.
    EXPECT_EQ(menu.text(), QStringLiteral("\U0001F1FF\U0001F1FF ZZ"));
    EXPECT_EQ(menu.accessibleName(), QStringLiteral("Storefront: ZZ"));
    for (QAction* item : menu.menu()->actions()) EXPECT_FALSE(item->isChecked());
}

}
}
