/*
 * Checks the looks that panels and cards choose for an environment, then how those looks come out
 * as pixels. The first tests ask a modifier for its look and compare fill, overlay, shadow and
 * hairline without drawing. The later ones attach a panel to a page of a known grey and sample
 * points inside it, just below it and far from it.
 */
#include "kit/ui/HazelSurfaces.hpp"

#include "kit/ui/HazelEffect.hpp"

#include "KitTestSupport.hpp"

#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::environment;
using testing::sameColor;

TEST(HazelSurfaces, PanelWithReducedTransparencyIsOpaque) {
    // The panel asks for clear material and a red tint, so the test shows that reduced
    // transparency overrides both: the fill is the solid colour and there is no overlay.
    const HazelmerePanelModifier panel(22, HazelElevation::floating, HazelmereMaterial::clear, QColor(Qt::red), true);
    for (bool dark : {false, true}) {
        const SurfaceLook look = panel.look(environment(dark, false, false, true));
        ASSERT_TRUE(look.fill);
        EXPECT_TRUE(sameColor(*look.fill, dark ? 0x282827 : 0xF6F6F5));
        EXPECT_FALSE(look.overlay);
        EXPECT_FALSE(look.shadowOutsideOnly);
        EXPECT_EQ(look.shadow, Hazelmere::shadow(HazelElevation::floating, dark));
        EXPECT_EQ(look.hairline, Hazelmere::hairline(HazelSurfaceKind::solid, dark, false));
    }
}

TEST(HazelSurfaces, PanelWithoutGlassIsATranslucentMaterial) {
    // Barring glass must make no difference: both environments in the loop have to give the same
    // translucent material.
    KitEnvironment noGlass = environment(false);
    noGlass.allowsLiquidGlass = false;
    for (const KitEnvironment& env : {environment(false), noGlass}) {
        const HazelmerePanelModifier panel(22);
        EXPECT_EQ(panel.kind(env), HazelSurfaceKind::material);
        const SurfaceLook look = panel.look(env);
        EXPECT_TRUE(sameColor(*look.fill, systemColor(SystemColor::materialRegular, false)));
        EXPECT_LT(look.fill->alphaF(), 1.0);
        EXPECT_TRUE(look.shadowOutsideOnly);
        EXPECT_EQ(look.hairline, Hazelmere::hairline(HazelSurfaceKind::material, false, false));
    }
    const SurfaceLook clear =
        HazelmerePanelModifier(22, HazelElevation::flat, HazelmereMaterial::clear, QColor(Qt::red))
            .look(environment(true, true));
    EXPECT_TRUE(sameColor(*clear.fill, systemColor(SystemColor::materialUltraThin, true)));
    // The tint does not replace the material but lies over it as an overlay at 0.08 opacity.
    EXPECT_TRUE(sameColor(*clear.overlay, withOpacity(QColor(Qt::red), 0.08)));
    EXPECT_FALSE(clear.shadow.isVisible());
    EXPECT_EQ(clear.hairline, (HazelHairline{1, std::nullopt, HazelRGBA::white(0.28)}));
}

TEST(HazelSurfaces, CardIsAlwaysOpaque) {
    // Reduced transparency is on here and off for the second card, and a fill given to the card is
    // used as it is.
    const SurfaceLook plain = HazelCardModifier().look(environment(true, false, false, true));
    EXPECT_TRUE(sameColor(*plain.fill, 0x2A2A29));
    EXPECT_DOUBLE_EQ(plain.radius, 16);
    EXPECT_EQ(plain.shadow, Hazelmere::shadow(HazelElevation::card, true));
    EXPECT_EQ(plain.hairline, (HazelHairline{0.5, HazelRGBA::white(0.09), std::nullopt}));
    const SurfaceLook filled = HazelCardModifier(12, std::nullopt, QColor(Qt::blue)).look(environment(false, true));
    EXPECT_TRUE(sameColor(*filled.fill, QColor(Qt::blue)));
    EXPECT_EQ(filled.hairline, (HazelHairline{1, std::nullopt, HazelRGBA::black(0.22)}));
}

TEST(HazelSurfaces, ShadowMaskMargins) {
    // The margin follows the shadow and shrinks with the elevation, from 70 for floating to 29 for
    // a card.
    EXPECT_DOUBLE_EQ(shadowMaskMargin(Hazelmere::shadow(HazelElevation::floating, false)), 70);
    EXPECT_DOUBLE_EQ(shadowMaskMargin(Hazelmere::shadow(HazelElevation::panel, false)), 48);
    EXPECT_DOUBLE_EQ(shadowMaskMargin(Hazelmere::shadow(HazelElevation::card, false)), 29);
}

// A page with one 200 × 100 panel in the middle, drawn in a flat page colour.
struct PanelPage {
    QWidget page;
    QWidget* panel = new QWidget(&page);

    explicit PanelPage(const HazelmerePanelModifier& modifier) {
        page.resize(400, 300);
        // The page paints its palette's window colour, which gives the tests a known grey of 200
        // around and behind the panel.
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, QColor(200, 200, 200));
        page.setPalette(palette);
        panel->setGeometry(100, 100, 200, 100);
        hazelmerePanel(panel, modifier);
    }
};

TEST(HazelSurfaces, OpaquePanelDrawsItsFillAndAShadowBelow) {
    PanelPage page(HazelmerePanelModifier(22, HazelElevation::floating));
    testing::setTestEnvironment(&page.page, false, false, false, true);
    const QImage image = testing::render(&page.page);
    // The first point is inside the panel. The second lies 15 below its bottom edge at 200, where
    // the shadow must darken the page's 200 to under 198. The third is out of the shadow's reach:
    // the panel starts at 100 and the floating margin is 70, so nothing is drawn before 30.
    EXPECT_TRUE(sameColor(image.pixelColor(200, 150), 0xF6F6F5));
    EXPECT_LT(image.pixelColor(200, 215).lightness(), 198);
    EXPECT_TRUE(sameColor(image.pixelColor(5, 5), QColor(200, 200, 200)));
}

TEST(HazelSurfaces, MaterialPanelShowsNoShadowThroughItsFill) {
    PanelPage page(HazelmerePanelModifier(22, HazelElevation::floating));
    const QImage image = testing::render(&page.page);
    // The expected colour comes from painting the material over the page's grey in a single pixel.
    // A shadow under the translucent fill would make the panel darker than that; the tolerance of
    // 1 allows for rounding.
    QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor(200, 200, 200));
    // The temporary painter ends with this statement, so the pixel is finished before it is read.
    QPainter(&expected).fillRect(0, 0, 1, 1, systemColor(SystemColor::materialRegular, false));
    const QColor inside = image.pixelColor(200, 150);
    EXPECT_NEAR(inside.red(), expected.pixelColor(0, 0).red(), 1);
    EXPECT_LT(image.pixelColor(200, 215).lightness(), 198);
}

TEST(HazelSurfaces, CardPaddingAndGroupLayout) {
    QWidget card;
    hazelmereCard(&card);
    EXPECT_EQ(card.contentsMargins(), QMargins(12, 12, 12, 12));
    QWidget flush;
    // Without a padding the card leaves the widget's margins at zero instead of the default 12.
    hazelmereCard(&flush, HazelCardModifier(12, std::nullopt));
    EXPECT_EQ(flush.contentsMargins(), QMargins());
    const auto looks = HazelEffect::of(&card)->looks();
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_TRUE(sameColor(*looks.front().fill, 0xFFFFFF));

    QWidget host;
    auto* content = new QWidget();
    content->setFixedSize(120, 40);
    auto* group = new HazelmereGroup(8.0, content);
    host.setLayout(group);
    // With a single item the group adds nothing to the content's size, whatever the 8.0 passed to
    // it.
    EXPECT_EQ(host.sizeHint(), QSize(120, 40));
}

} // namespace
} // namespace palvenor
