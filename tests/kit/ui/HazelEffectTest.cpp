#include "kit/ui/HazelEffect.hpp"

#include "kit/ui/HazelSurfaces.hpp"

#include "KitTestSupport.hpp"

#include <QPaintEvent>
#include <QScreen>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace palvenor {
namespace {

// A plain colour that counts how often it is painted.
class Swatch : public QWidget {
public:
    Swatch(QColor color, QWidget* parent) : QWidget(parent), color_(color) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), color_);
    }

private:
    QColor color_;
};

// The channel that outweighs the other two, or none.
char dominant(const QColor& color) {
    const int r = color.red(), g = color.green(), b = color.blue();
    if (r > g + 50 && r > b + 50) return 'r';
    if (g > r + 50 && g > b + 50) return 'g';
    if (b > r + 50 && b > g + 50) return 'b';
    return '-';
}

// A page with a grey panel (a widget with an effect of its own) holding a blue card, which holds two
// swatches side by side, red and green.
struct CardPage {
    QWidget page;
    QWidget* panel = new QWidget(&page);
    QWidget* card = new QWidget(panel);
    Swatch* changing = new Swatch(Qt::red, card);
    Swatch* still = new Swatch(Qt::green, card);

    CardPage() {
        page.resize(440, 240);
        panel->setGeometry(20, 20, 400, 200);
        hazelmereCard(panel, HazelCardModifier(12, std::nullopt, QColor(128, 128, 128)));
        card->setGeometry(40, 40, 320, 120);
        hazelmereCard(card, HazelCardModifier(12, std::nullopt, QColor(Qt::blue)));
        changing->setGeometry(20, 20, 100, 80);
        still->setGeometry(200, 20, 100, 80);
    }

    // What `image`, of the page, shows at a point of the card: the swatches, the card between them
    // and the panel around it.
    void expectInPlace(const std::function<QColor(QPoint)>& pixel) const {
        const auto at = [&](int x, int y) { return dominant(pixel(card->mapTo(&page, QPoint(x, y)))); };
        EXPECT_EQ(at(70, 60), 'r');
        EXPECT_EQ(at(160, 60), 'b');
        EXPECT_EQ(at(250, 60), 'g');
        EXPECT_EQ(at(-20, 60), '-');
        EXPECT_EQ(at(160, 140), '-');
    }
};

// Only what changed is drawn again: the card's content is not taken whole for a change of one
// part, and what the window shows stays in place.
TEST(HazelEffect, AChildDrawnAgainLeavesItsSiblingsAlone) {
    CardPage page;
    page.page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.page));
    const int before = page.still->paints;
    for (int i = 0; i < 3; ++i) page.changing->repaint();
    EXPECT_EQ(page.still->paints, before);
    EXPECT_GE(page.changing->paints, 3);
    const QImage shown = page.page.screen()->grabWindow(page.page.winId()).toImage();
    page.expectInPlace([&](QPoint point) { return shown.pixelColor(point); });
}

// Drawn off screen, also while the panel fades.
TEST(HazelEffect, ContentIsDrawnInPlaceAlsoInsideAFadingParent) {
    for (const double opacity : {1.0, 0.5}) {
        CardPage page;
        HazelEffect::of(page.panel)->setTransform(HazelEffect::Channel::transition, {opacity, 1, 0, {0.5, 0.5}});
        const QImage image = testing::render(&page.page);
        SCOPED_TRACE(opacity);
        page.expectInPlace([&](QPoint point) { return image.pixelColor(point); });
    }
}

} // namespace
} // namespace palvenor
