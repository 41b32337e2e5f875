/*
 * Covers the store that keeps the chosen theme and appearance mode in a settings file and pushes
 * them to the application. Tests prepare the file through a QSettings object and hand the store a
 * separate object on the same path, so values have to travel through the file's keys in both
 * directions. Setting a new value on the store saves it and applies it in one step. The last two
 * tests leave the store out and resolve dynamic colours directly against the current theme.
 */
#include "kit/ui/PalvenorThemeStore.hpp"

#include "kit/ui/KitEnvironment.hpp"

#include "KitTestSupport.hpp"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace palvenor {
namespace {

using Token = PalvenorThemeColor::Token;
using testing::sameColor;

class ThemeStoreTest : public ::testing::Test {
protected:
    // The forced appearance and the current theme are shared by the whole process, so both go back
    // to their defaults here. Otherwise the next test would start with this one's colours.
    void TearDown() override {
        setApplicationAppearance(std::nullopt);
        setCurrentTheme(PalvenorTheme::system());
    }

    // An empty argument leaves its key untouched and does not remove it, so a second call within
    // one test still sees what the first one wrote. QSettings objects on the same path within a
    // process see each other's changes without a sync.
    std::unique_ptr<QSettings> settings(const QString& theme = {}, const QString& appearance = {}) {
        auto result = std::make_unique<QSettings>(folder_.filePath("defaults.ini"), QSettings::IniFormat);
        if (!theme.isEmpty()) result->setValue(PalvenorThemeStore::themeKey, theme);
        if (!appearance.isEmpty()) result->setValue(PalvenorThemeStore::appearanceKey, appearance);
        return result;
    }

    // The store's view of the same file.
    std::shared_ptr<PalvenorDefaults> file() const {
        return std::make_shared<PalvenorSettingsFile>(folder_.filePath("defaults.ini"));
    }

    // The test framework builds a new fixture for each test, so each one starts in an empty folder
    // with no defaults.ini.
    QTemporaryDir folder_;
};

TEST_F(ThemeStoreTest, ReadsTheStoredChoiceWithoutWritingIt) {
    auto defaults = settings();
    PalvenorThemeStore empty(file());
    EXPECT_EQ(empty.themeID(), "system");
    EXPECT_EQ(empty.mode(), PalvenorAppearanceMode::system);
    // Falling back to "system" on an empty file must not save that choice, so that "never chosen"
    // stays distinct from "chose system".
    EXPECT_FALSE(defaults->contains(PalvenorThemeStore::themeKey));

    // Both values are invalid. The unknown id is kept as stored and only resolves to the system
    // theme. "Dark" fails the exact match with "dark", so the mode reads as system while the file
    // keeps its text.
    auto odd = settings("grafite", "Dark");
    PalvenorThemeStore store(file());
    EXPECT_EQ(store.themeID(), "grafite");
    EXPECT_EQ(store.theme().id(), "system");
    EXPECT_EQ(store.mode(), PalvenorAppearanceMode::system);
    EXPECT_EQ(odd->value(PalvenorThemeStore::appearanceKey).toString(), "Dark");
    EXPECT_EQ(currentTheme().id(), "system");
}

TEST_F(ThemeStoreTest, ForcedAppearanceFollowsSingleAppearanceThemesFirst) {
    struct Case {
        const char* theme;
        const char* mode;
        std::optional<ColorScheme> forced;
    };
    // Midnight has only a dark palette and paper only a light one, so they override the opposite
    // mode. Graphite and rose-pine have both, so the mode decides, and system mode forces nothing.
    // An unknown id resolves to the system theme, which also has both, so "dark" holds.
    for (const Case& row : {Case{"midnight", "light", ColorScheme::dark}, Case{"paper", "dark", ColorScheme::light},
                            Case{"graphite", "system", std::nullopt}, Case{"graphite", "light", ColorScheme::light},
                            Case{"rose-pine", "dark", ColorScheme::dark}, Case{"unknown", "dark", ColorScheme::dark}}) {
        auto defaults = settings(row.theme, row.mode);
        PalvenorThemeStore store(file());
        EXPECT_EQ(store.forcedAppearance(), row.forced) << row.theme << " " << row.mode;
    }
}

TEST_F(ThemeStoreTest, ApplyHoldsTheApplicationToTheForcedAppearance) {
    auto defaults = settings("midnight", "light");
    PalvenorThemeStore store(file());
    store.apply();
    EXPECT_EQ(applicationAppearance(), ColorScheme::dark);
    // Forcing dark does not overwrite the user's choice of light, which comes back into effect
    // with the next theme.
    EXPECT_EQ(store.mode(), PalvenorAppearanceMode::light);
    EXPECT_TRUE(sameColor(QApplication::palette().color(QPalette::Window), 0x0B0E14));

    // No call to apply is needed here. Graphite has both palettes, so the stored light mode now
    // decides.
    store.setThemeID("graphite");
    EXPECT_EQ(applicationAppearance(), ColorScheme::light);
    EXPECT_EQ(currentTheme().id(), "graphite");
    EXPECT_TRUE(sameColor(QApplication::palette().color(QPalette::Window), 0xF5F5F6));

    // With two palettes and system mode the forced appearance is cleared, not left at its last
    // value.
    store.setMode(PalvenorAppearanceMode::system);
    EXPECT_EQ(applicationAppearance(), std::nullopt);
}

TEST_F(ThemeStoreTest, AssigningTheSameValueDoesNothing) {
    auto defaults = settings();
    PalvenorThemeStore store(file());
    QSignalSpy themeSpy(&store, &PalvenorThemeStore::themeIDChanged);
    QSignalSpy modeSpy(&store, &PalvenorThemeStore::modeChanged);
    store.setThemeID("system");
    store.setMode(PalvenorAppearanceMode::system);
    EXPECT_EQ(themeSpy.count(), 0);
    EXPECT_EQ(modeSpy.count(), 0);
    // Both keys are still missing, so assigning the value already in force neither signals nor
    // saves the default.
    EXPECT_FALSE(defaults->contains(PalvenorThemeStore::themeKey));
    EXPECT_FALSE(defaults->contains(PalvenorThemeStore::appearanceKey));
}

TEST_F(ThemeStoreTest, NewValuesAreWrittenAsAssignedAndApplied) {
    auto defaults = settings("paper");
    PalvenorThemeStore store(file());
    QSignalSpy modeSpy(&store, &PalvenorThemeStore::modeChanged);
    store.setMode(PalvenorAppearanceMode::dark);
    EXPECT_EQ(modeSpy.count(), 1);
    EXPECT_EQ(defaults->value(PalvenorThemeStore::appearanceKey).toString(), "dark");
    // The dark choice has been saved and signalled, yet paper has no dark palette, so the
    // application stays light.
    EXPECT_EQ(applicationAppearance(), ColorScheme::light);

    // The unknown id is saved exactly as given. It resolves to the system theme, which is not held
    // to one scheme, so the dark mode chosen above finally shows.
    store.setThemeID("no-such-theme");
    EXPECT_EQ(defaults->value(PalvenorThemeStore::themeKey).toString(), "no-such-theme");
    EXPECT_EQ(currentTheme().id(), "system");
    EXPECT_EQ(applicationAppearance(), ColorScheme::dark);

    // A second store on the same file shows that the values were saved and not just held in the
    // first one.
    PalvenorThemeStore reread(file());
    EXPECT_EQ(reread.themeID(), "no-such-theme");
    EXPECT_EQ(reread.mode(), PalvenorAppearanceMode::dark);
}

TEST_F(ThemeStoreTest, DynamicColoursFollowTheCurrentThemeAndTheAppearanceDrawn) {
    struct Case {
        const char* theme;
        Token token;
        ColorScheme drawnUnder;
        QColor expected;
    };
    // Nord has one palette, so its surface is the same under light and dark. The system theme
    // defines no colours, so its rows give the platform colour for the appearance drawn.
    // Graphite's separator is its text colour at 0.1 opacity.
    const Case cases[] = {
        {"nord", Token::surface, ColorScheme::dark, colorFromHex(0x343B49)},
        {"nord", Token::surface, ColorScheme::light, colorFromHex(0x343B49)},
        {"system", Token::surface, ColorScheme::light, systemColor(SystemColor::controlBackground, false)},
        {"system", Token::surface, ColorScheme::dark, systemColor(SystemColor::controlBackground, true)},
        {"graphite", Token::separator, ColorScheme::light, colorFromHex(0x1D1D1F, 0.1)},
        {"system", Token::separator, ColorScheme::light, systemColor(SystemColor::separator, false)},
    };
    for (const Case& row : cases) {
        setCurrentTheme(PalvenorTheme::theme(row.theme));
        const PalvenorDynamicColor color = PalvenorDynamicColor::forToken(row.token);
        EXPECT_EQ(color.name(), "Palvenor." + rawValue(row.token));
        EXPECT_TRUE(sameColor(color.resolve(row.drawnUnder), row.expected)) << row.theme;
    }
}

TEST_F(ThemeStoreTest, FallbackColourReplacesOnlyTheSystemColour) {
    const auto assetAccent = PalvenorDynamicColor(QString(), [](ColorScheme drawnUnder) {
        return colorFromHex(drawnUnder == ColorScheme::dark ? 0x111111 : 0x222222);
    });
    // This one colour is made before the theme changes below and is used throughout, so it must
    // look up the current theme each time it resolves.
    const auto accent = PalvenorDynamicColor::forToken(Token::accent, assetAccent);
    setCurrentTheme(PalvenorTheme::system());
    EXPECT_TRUE(sameColor(accent.resolve(ColorScheme::dark), 0x111111));
    EXPECT_TRUE(sameColor(accent.resolve(ColorScheme::light), 0x222222));
    setCurrentTheme(PalvenorTheme::theme("paper"));
    // Paper's own accent wins over the fallback, even drawn dark, because its light palette serves
    // both appearances.
    EXPECT_TRUE(sameColor(accent.resolve(ColorScheme::dark), 0xB4572E));
    setCurrentTheme(PalvenorTheme::theme("graphite"));
    EXPECT_TRUE(sameColor(accent.resolve(ColorScheme::light), 0x5B5B66));
    EXPECT_TRUE(sameColor(accent.resolve(ColorScheme::dark), 0xA8A8B3));
}

} // namespace
} // namespace palvenor
