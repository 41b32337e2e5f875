/*
 * Pins down the theme catalog, lookup by id, the choice between light and dark palettes, and the
 * parsing of stored names. The tests take themes from the catalog or construct them on the spot
 * and set no current theme, so no clean-up is needed. A colour the palette lacks falls through to
 * the system colour, which is how the default theme works.
 */
#include "kit/ui/PalvenorTheme.hpp"

#include "KitTestSupport.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Token = PalvenorThemeColor::Token;
using testing::sameColor;

TEST(PalvenorTheme, CatalogHoldsTheEightThemesInOrder) {
    QStringList ids;
    for (const PalvenorTheme& theme : PalvenorTheme::catalog()) ids << theme.id();
    // Order matters as well as content: the settings pane tests pick swatches by position and
    // expect graphite at 1 and nord at 6.
    EXPECT_EQ(ids, (QStringList{"system", "graphite", "rose-pine", "paper", "solarized-light", "midnight", "nord",
                                "solarized-dark"}));
    EXPECT_EQ(PalvenorTheme::theme("rose-pine").name(), QString::fromUtf8("Ros\u00e9 Pine"));
}

TEST(PalvenorTheme, LookupMatchesWholeIdsExactlyElseGivesTheDefault) {
    struct Case {
        const char* asked;
        const char* found;
    };
    // Nothing is trimmed, case-folded or matched by prefix, so "Nord", "graphite " and "solarized"
    // all miss. A miss gives the system theme, not an error.
    for (const Case& row : {Case{"nord", "nord"}, Case{"system", "system"}, Case{"Nord", "system"}, Case{"", "system"},
                            Case{"rose", "system"}, Case{"solarized", "system"}, Case{"graphite ", "system"}}) {
        EXPECT_EQ(PalvenorTheme::theme(row.asked).id(), row.found) << row.asked;
    }
}

TEST(PalvenorTheme, PaletteChoiceFallsBackToTheOtherPalette) {
    const PalvenorTheme nord = PalvenorTheme::theme("nord");
    EXPECT_EQ(nord.name(), "Nord");
    EXPECT_FALSE(nord.light().has_value());
    // A theme must have at least one palette, so with no light one the dark one is certain to
    // exist and can be dereferenced.
    EXPECT_EQ(nord.palette(false), *nord.dark());
    const PalvenorTheme paper = PalvenorTheme::theme("paper");
    EXPECT_EQ(paper.palette(true), *paper.light());
    const PalvenorTheme graphite = PalvenorTheme::theme("graphite");
    EXPECT_TRUE(graphite.palette(true).isDark);
    EXPECT_FALSE(graphite.palette(false).isDark);
}

TEST(PalvenorTheme, DefaultThemeDefinesNoColour) {
    const PalvenorTheme& system = PalvenorTheme::system();
    for (bool dark : {false, true}) {
        const PalvenorPalette& palette = system.palette(dark);
        EXPECT_EQ(palette.isDark, dark);
        EXPECT_DOUBLE_EQ(palette.separatorOpacity, 0.1);
        // With no token defined, colour lookups in either appearance have to fall through to the
        // system's own colours.
        for (Token token : PalvenorThemeColor::kTokens) EXPECT_FALSE(palette.hasColor(token));
    }
}

TEST(PalvenorTheme, FixedAppearanceOnlyForSingleAppearanceThemes) {
    for (const PalvenorTheme& theme : PalvenorTheme::catalog()) {
        const bool bothPalettes = theme.id() == "system" || theme.id() == "graphite" || theme.id() == "rose-pine";
        EXPECT_EQ(theme.isFixedAppearance(), !bothPalettes) << qPrintable(theme.id());
        // The system theme is left out because it defines no text colour from which a separator
        // could be derived.
        if (theme.id() != "system") {
            EXPECT_TRUE(theme.palette(false).hasColor(Token::separator)) << qPrintable(theme.id());
        }
    }
}

TEST(PalvenorTheme, ColoursComeFromTheLowTwentyFourBits) {
    const PalvenorPalette solarized = PalvenorTheme::theme("solarized-light").palette(false);
    const QColor accent = solarized.color(Token::accent, false);
    // 0x268BD2 splits into 0x26, 0x8B and 0xD2, which are 38, 139 and 210.
    EXPECT_EQ(accent.red(), 38);
    EXPECT_EQ(accent.green(), 139);
    EXPECT_EQ(accent.blue(), 210);
    EXPECT_FLOAT_EQ(accent.alphaF(), 1.0f);
    // The top byte is dropped and not read as alpha: 0xFF268BD2 gives the same colour as 0x268BD2.
    EXPECT_TRUE(sameColor(colorFromHex(0xFF268BD2), 0x268BD2));
}

TEST(PalvenorTheme, SeparatorIsTheTextColourAtTheSeparatorOpacity) {
    const PalvenorPalette rose = PalvenorTheme::theme("rose-pine").palette(false);
    // Rose Pine's light text colour, 0x464261, at that palette's own opacity of 0.11, where the
    // default is 0.1.
    EXPECT_TRUE(sameColor(rose.color(Token::separator, false), 0x464261, 0.11));
    const PalvenorPalette system = PalvenorTheme::system().palette(false);
    EXPECT_TRUE(sameColor(system.color(Token::separator, false), systemColor(SystemColor::separator, false)));
}

TEST(PalvenorTheme, AThemeNeedsAPalette) {
    // With neither palette there would be nothing to fall back to, so construction fails instead
    // of producing an unusable theme.
    EXPECT_THROW(PalvenorTheme("x", "X", std::nullopt, std::nullopt), std::invalid_argument);
}

TEST(PalvenorTheme, EqualityCoversEveryField) {
    const PalvenorTheme nord = PalvenorTheme::theme("nord");
    EXPECT_EQ(nord, PalvenorTheme::theme("nord"));
    // The first variant differs only in its name. The second only fills nord's missing light
    // palette with a copy of its dark one.
    EXPECT_NE(nord, PalvenorTheme("nord", "Nord 2", nord.light(), nord.dark()));
    EXPECT_NE(nord, PalvenorTheme("nord", "Nord", nord.dark(), nord.dark()));
}

TEST(PalvenorTheme, ModesAndTokensParseTheirExactRawValues) {
    EXPECT_EQ(appearanceModeFromString("dark"), PalvenorAppearanceMode::dark);
    for (const char* text : {"Dark", " dark", ""}) EXPECT_FALSE(appearanceModeFromString(text)) << text;
    EXPECT_EQ(title(PalvenorAppearanceMode::system), "System");
    EXPECT_EQ(tokenFromString("textSecondary"), Token::textSecondary);
    EXPECT_FALSE(tokenFromString("textsecondary"));
    // Writing a token's name and parsing it back must give the same token, so adding one means
    // keeping both directions in step.
    for (Token token : PalvenorThemeColor::kTokens) EXPECT_EQ(tokenFromString(rawValue(token)), token);
}

} // namespace
} // namespace palvenor
