/*
 * Checks the look of the input dock's surface and the behaviour of its text field. The looks are
 * computed from made-up environments without a window, while sizes and typing are tested on a
 * rendered dock.
 */
#include "kit/ui/HazelInputDock.hpp"

#include "kit/ui/HazelEffect.hpp"

#include "KitTestSupport.hpp"

#include <QTest>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::environment;
using testing::sameColor;

TEST(HazelInputDock, InsetWellByAppearanceAndSettings) {
    struct Case {
        KitEnvironment environment;
        QColor fill;
        HazelHairline hairline;
    };
    // The arguments are dark, increased contrast, a flag left false here, and reduced
    // transparency. Contrast replaces the hairline and transparency the fill, independently: the
    // fifth row has both, the last keeps the translucent 0.62 fill under a contrast line.
    const Case cases[] = {
        {environment(false), white(0.62), {0.5, HazelRGBA::white(0.6), HazelRGBA::black(0.05)}},
        {environment(true), white(0.15), {0.5, HazelRGBA::white(0.16), HazelRGBA::black(0.3)}},
        {environment(false, false, false, true), colorFromHex(0xFFFFFF), {0.5, HazelRGBA::black(0.08), std::nullopt}},
        {environment(true, false, false, true), colorFromHex(0x2A2A29), {0.5, HazelRGBA::white(0.09), std::nullopt}},
        {environment(true, true, false, true), colorFromHex(0x2A2A29), {1, std::nullopt, HazelRGBA::white(0.28)}},
        {environment(false, true), white(0.62), {1, std::nullopt, HazelRGBA::black(0.22)}},
    };
    for (const Case& row : cases) {
        const SurfaceLook look = insetDockLook(18, row.environment);
        EXPECT_TRUE(sameColor(*look.fill, row.fill));
        EXPECT_EQ(look.hairline, row.hairline);
        EXPECT_DOUBLE_EQ(look.radius, 18);
    }
    EXPECT_EQ(insetDockLook(18, environment(false)).shadow, (HazelShadow{{0.05, 1, 1}, HazelShadowLayer::none}));
    EXPECT_EQ(insetDockLook(18, environment(true)).shadow, (HazelShadow{{0.20, 1, 1}, HazelShadowLayer::none}));
}

TEST(HazelInputDock, PanelDockShowsThePanelNotTheWell) {
    HazelInputDock dock(HazelInputDock::Surface::panel, 22, new QWidget(), nullptr, nullptr);
    const auto looks = HazelEffect::of(&dock)->looks();
    ASSERT_EQ(looks.size(), 1u);
    // The expected look uses the dock's own environment, so the test does not depend on the
    // desktop's settings.
    EXPECT_EQ(looks.front(), HazelmerePanelModifier(22).look(KitEnvironment::of(&dock)));
}

TEST(HazelInputDock, EmptyAccessoryRowKeepsItsHeightAndReturnSubmits) {
    int submitted = 0;
    HazelInputDock dock(
        HazelInputDock::Surface::inset, 18, "Note to Mara…", [&] { ++submitted; }, nullptr, nullptr);
    dock.resize(344, dock.sizeHint().height());
    testing::render(&dock);
    EXPECT_EQ(dock.accessoryRow()->height(), 28);
    ASSERT_TRUE(dock.textField());
    EXPECT_EQ(dock.textField()->placeholderText(), "Note to Mara…");
    EXPECT_TRUE(sameColor(dock.textField()->palette().color(QPalette::PlaceholderText),
                          systemColor(SystemColor::tertiaryLabel, false)));
    QTest::keyClicks(dock.textField(), "hello");
    QTest::keyClick(dock.textField(), Qt::Key_Return);
    EXPECT_EQ(submitted, 1);
    // Return reports the text but does not clear it; that is left to the callback.
    EXPECT_EQ(dock.textField()->text(), "hello");
    // Padding, field, gap, accessory row and padding: a field 20 high gives 16 + 20 + 12 + 28 + 16
    // = 92. The row counts although it is empty.
    EXPECT_EQ(dock.sizeHint().height(), 16 + dock.textField()->sizeHint().height() + 12 + 28 + 16);
}

} // namespace
} // namespace palvenor
