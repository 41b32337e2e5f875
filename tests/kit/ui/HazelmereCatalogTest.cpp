/*
 * Drives the catalog page as a user would, with clicks and typing on its samples, and checks that
 * the state it reports follows. The fixture renders the page and lets its animations finish before
 * each test; the background test builds a page of its own for each colour scheme.
 */
#include "kit/ui/HazelmereCatalog.hpp"

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/HazelInputDock.hpp"
#include "kit/ui/HazelSegmented.hpp"

#include "KitTestSupport.hpp"

#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::sameColor;

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalog_.resize(720, 1100);
        testing::render(&catalog_);
        // Lets what starts with the first showing come to rest, so that the tests read final
        // values.
        testing::advance(1);
    }

    HazelmereCatalog catalog_;
};

TEST_F(CatalogTest, StartsWithItsSampleState) {
    EXPECT_EQ(catalog_.segment(), "Day");
    EXPECT_EQ(catalog_.note(), "");
    EXPECT_TRUE(catalog_.showsCard());
    EXPECT_EQ(catalog_.scrollArea()->minimumSize(), QSize(640, 760));
    EXPECT_EQ(catalog_.dockSample()->textField()->placeholderText(), QString::fromUtf8("Note to Mara\u2026"));
}

TEST_F(CatalogTest, SamplesEditTheirState) {
    QTest::mouseClick(catalog_.segmentedSample()->segments().at(1), Qt::LeftButton);
    EXPECT_EQ(catalog_.segment(), "Week");
    QTest::keyClicks(catalog_.dockSample()->textField(), "hi");
    EXPECT_EQ(catalog_.note(), "hi");
}

TEST_F(CatalogTest, TogglingTheTransitionTwiceRestoresThePage) {
    QWidget* page = catalog_.scrollArea()->widget();
    // The height is kept to show that the hidden panel still holds its place: the page must be as
    // high with the panel hidden as before, and again once it is back.
    const int pageHeight = page->height();
    QTest::mouseClick(catalog_.transitionButton(), Qt::LeftButton);
    // The state and the button's text change with the click, while the panel stays until its
    // transition has run, so its visibility is checked after the advance.
    EXPECT_FALSE(catalog_.showsCard());
    EXPECT_EQ(catalog_.transitionButton()->text(), "Show");
    testing::advance(1);
    EXPECT_FALSE(catalog_.transitionPanel()->isVisible());
    EXPECT_EQ(page->height(), pageHeight);
    QTest::mouseClick(catalog_.transitionButton(), Qt::LeftButton);
    testing::advance(1);
    EXPECT_TRUE(catalog_.showsCard());
    EXPECT_TRUE(catalog_.transitionPanel()->isVisible());
    EXPECT_DOUBLE_EQ(HazelEffect::of(catalog_.transitionPanel())->combined().opacity, 1);
    EXPECT_EQ(page->height(), pageHeight);
}

TEST_F(CatalogTest, TheDisabledCapsuleIsDimmed) {
    const auto capsules = catalog_.findChildren<HazelCapsuleButton*>();
    auto disabled = std::find_if(capsules.begin(), capsules.end(),
                                 [](HazelCapsuleButton* button) { return button->text() == "Disabled"; });
    // Asserted before the iterator is dereferenced below, which would be undefined at the end of
    // the list.
    ASSERT_NE(disabled, capsules.end());
    EXPECT_FALSE((*disabled)->isEnabled());
    EXPECT_DOUBLE_EQ(HazelEffect::of(*disabled)->combined().opacity, 0.45);
}

TEST(Catalog, PageBackgroundByAppearance) {
    for (bool dark : {false, true}) {
        HazelmereCatalog catalog;
        catalog.resize(720, 1100);
        testing::setTestEnvironment(&catalog, dark);
        const QImage image = testing::render(&catalog);
        // Both sampled points lie close to opposite corners of the 720 by 1100 page, where no
        // sample covers the background.
        const int level = dark ? 28 : 246;
        EXPECT_TRUE(sameColor(image.pixelColor(5, 5), QColor(level, level, level))) << dark;
        EXPECT_TRUE(sameColor(image.pixelColor(700, 1090), QColor(level, level, level))) << dark;
    }
}

} // namespace
} // namespace palvenor
