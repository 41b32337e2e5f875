// A selected row is drawn as the desktop's own tables draw theirs: every text on it takes the
// selection's text colour, and that reads at 4.5:1 on the selection under every theme, light and
// dark.

#include <gtest/gtest.h>

#include <QPalette>

#include "app/design/CellInk.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "kit/ui/PalvenorColor.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"
#include "kit/ui/ThemeAppearances.hpp"

namespace kestravo {
namespace {

using namespace palvenor;

constexpr CellColor kEveryCellColor[] = {CellColor::primary, CellColor::secondary, CellColor::tertiary,
                                         CellColor::quaternary, CellColor::red, CellColor::yellow,
                                         CellColor::green, CellColor::blue, CellColor::orange, CellColor::purple};

TEST(SelectedRowInk, EveryTextOnTheSelectionReads) {
    for (const KitEnvironment& environment : palvenor::testing::everyThemeAppearance()) {
        const QPalette palette = kitPalette(environment);
        const QColor selection = palette.color(QPalette::Highlight);
        const CellInk ink(environment, palette.color(QPalette::HighlightedText));
        const std::string where = palvenor::testing::describe(environment);
        // The terms, notes, dates, figures, marks of origin, moves and stand-ins; the seal.
        for (const CellColor color : kEveryCellColor) {
            EXPECT_GE(contrastRatio(ink.text(color), selection), kReadableContrast) << where << " " << int(color);
        }
        EXPECT_GE(contrastRatio(ink.accent(), selection), kReadableContrast) << where;
        // Tags and classes sit in capsules: their text reads on what the capsule leaves of the selection.
        for (const CellColor tint : kEveryCellColor) {
            const ChipColors chip = ChipColors::of(cellColor(tint, environment), ink);
            EXPECT_GE(contrastRatio(chip.text, composited(chip.fill, selection)), kReadableContrast)
                << where << " chip " << int(tint);
        }
        const ChipColors tag = ChipColors::of(appAccentColor().resolve(environment), ink);
        EXPECT_GE(contrastRatio(tag.text, composited(tag.fill, selection)), kReadableContrast) << where << " tag";
    }
}

TEST(SelectedRowInk, APlainRowKeepsEachTextsOwnColour) {
    KitEnvironment environment;
    const CellInk plain(environment);
    EXPECT_FALSE(plain.onSelection());
    for (const CellColor color : kEveryCellColor) EXPECT_EQ(plain.text(color), cellColor(color, environment));
    EXPECT_EQ(plain.accent(), appAccentColor().resolve(environment));
    const QColor green = cellColor(CellColor::green, environment);
    const ChipColors chip = ChipColors::of(green, plain);
    EXPECT_EQ(chip.fill, chipBackground(green, environment));
    EXPECT_FALSE(chip.outline);
}

}
}
