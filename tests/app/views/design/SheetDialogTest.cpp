// A sheet stands apart from the window beneath it without a window manager's help: it draws its
// own edge and dims that window while it is up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include "app/design/SheetDialog.hpp"
#include "app/design/SheetScrim.hpp"
#include "kit/ui/PalvenorColor.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using namespace palvenor;

TEST(SheetDialog, DimsTheWindowBeneathOnlyWhileItIsUp) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    SheetDialog sheet(&window);
    sheet.resize(300, 200);
    // Taken before the sheet is shown, this pixel is the reference for both the dimmed window and
    // the restored one at the end.
    const QColor undimmed = window.grab().toImage().pixelColor(5, 5);

    sheet.show();
    testing::drainEvents();
    ASSERT_NE(sheet.scrim(), nullptr);
    EXPECT_EQ(sheet.scrim()->geometry(), window.rect());
    EXPECT_TRUE(sheet.scrim()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_LT(window.grab().toImage().pixelColor(5, 5).lightness(), undimmed.lightness());

    window.resize(700, 500);
    // The scrim has to follow a resize made while the sheet is up, or the newly exposed part of
    // the window would stay undimmed.
    testing::drainEvents();
    EXPECT_EQ(sheet.scrim()->geometry(), window.rect());

    sheet.reject();
    testing::drainEvents();
    EXPECT_EQ(sheet.scrim(), nullptr);
    // The sheet forgetting its scrim is not enough: one left among the window's children would
    // keep dimming it.
    EXPECT_EQ(window.findChild<SheetScrim*>(), nullptr);
    EXPECT_EQ(window.grab().toImage().pixelColor(5, 5), undimmed);
}

TEST(SheetDialog, DrawsAnEdgeAroundItsBackground) {
    QWidget window;
    SheetDialog sheet(&window);
    sheet.resize(300, 200);
    // Grabbing renders the sheet without showing it, so the edge has to come from its own
    // painting.
    const QImage drawn = sheet.grab().toImage();
    const QColor background = drawn.pixelColor(150, 100);
    EXPECT_EQ(background, systemColor(SystemColor::windowBackground, false));
    // One point in the middle of each side; 299 and 199 are the last column and row of a 300 by
    // 200 image.
    for (const QPoint edge : {QPoint(150, 0), QPoint(0, 100), QPoint(299, 100), QPoint(150, 199)}) {
        EXPECT_NE(drawn.pixelColor(edge), background) << edge.x() << "," << edge.y();
    }
}

}
}
