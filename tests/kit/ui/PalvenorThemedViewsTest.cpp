/*
 * Tests how theme colours reach widgets: through an environment value, through the Qt palette
 * built from it, and through windows tied to a theme store. The first group needs no store and
 * resolves colours directly, including contrast checks over the whole set of theme appearances.
 * The second group ties a window or the settings pane to a store on a temporary file, changes the
 * store, the system or a control, and reads the result back from the others. The swatch tests then
 * check the small previews, partly by reading pixels.
 */
#include "kit/ui/PalvenorThemedViews.hpp"

#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/PalvenorAppearanceSettings.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"

#include "KitTestSupport.hpp"
#include "ThemeAppearances.hpp"

#include <QAccessible>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace palvenor {
namespace {

using Token = PalvenorThemeColor::Token;
using testing::sameColor;

// Builds an environment without a widget or a current theme. The id is stored as given, so an
// unknown one is resolved only when a colour is asked for.
KitEnvironment environmentWith(const QString& themeID, bool dark) {
    KitEnvironment environment;
    environment.themeID = themeID;
    environment.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
    return environment;
}

TEST(PalvenorThemedViews, ThemeColoursResolveInTheEnvironment) {
    struct Case {
        const char* theme;
        bool dark;
        Token token;
        QColor expected;
    };
    // The rows cover each route a colour can take: a theme's own value, a separator derived from
    // its text, a platform colour where the theme defines none, an unknown id treated as the
    // system theme, and nord's dark palette used although light was asked for.
    const Case cases[] = {
        {"graphite", false, Token::surface, colorFromHex(0xFFFFFF)},
        {"graphite", false, Token::separator, colorFromHex(0x1D1D1F, 0.1)},
        {"graphite", true, Token::surface, colorFromHex(0x26262A)},
        {"graphite", true, Token::separator, colorFromHex(0xECECEE, 0.1)},
        {"system", true, Token::text, systemColor(SystemColor::label, true)},
        {"system", false, Token::background, systemColor(SystemColor::windowBackground, false)},
        {"no-such-theme", false, Token::accent, systemColor(SystemColor::controlAccent, false)},
        {"nord", false, Token::surface, colorFromHex(0x343B49)},
    };
    for (const Case& row : cases) {
        EXPECT_TRUE(
            sameColor(PalvenorThemeColor{row.token}.resolve(environmentWith(row.theme, row.dark)), row.expected))
            << row.theme << " " << qPrintable(rawValue(row.token));
    }
}

TEST(PalvenorThemedViews, FallbackReplacesOnlyTheSystemColour) {
    // Red is in neither theme's palette, so seeing it proves that the fallback was used, and
    // 0x343B49 proves that it was not.
    const PalvenorThemeFallback surface{Token::surface, Paint::fixed(Qt::red)};
    for (bool dark : {false, true}) {
        EXPECT_TRUE(sameColor(surface.resolve(environmentWith("system", dark)), QColor(Qt::red)));
        EXPECT_TRUE(sameColor(surface.resolve(environmentWith("nord", dark)), 0x343B49));
    }
}

TEST(PalvenorThemedViews, OutsideAnyThemedWindowTheDefaultThemeHolds) {
    QWidget window;
    auto* child = new QWidget(&window);
    const KitEnvironment environment = KitEnvironment::of(child);
    EXPECT_EQ(environment.themeID, "system");
    EXPECT_EQ(environment.palette(), PalvenorTheme::system().palette(false));
    // A child finds the id set on its window. As the id is unknown, the palette is still the
    // system theme's light one.
    setPalvenorThemeID(&window, "not-a-theme");
    EXPECT_EQ(KitEnvironment::of(child).palette(), PalvenorTheme::system().palette(false));
}

// The theme's own text colours are drawn as the theme gives them wherever they read at 3:1 on the
// background under them; below that they are lifted, in their own hue, to 4.5:1 (Graphite's dark
// placeholder, 2.91:1 on its fields, is one).
TEST(PalvenorThemedViews, ThemeTextStaysAsGivenFromThreeToOneAndIsLiftedBelow) {
    // A row pairs a text role with the background it is drawn on, and names the theme token that
    // the text colour should come from.
    struct Drawn {
        const char* name;
        QPalette::ColorGroup group;
        QPalette::ColorRole text;
        Token given;
        QPalette::ColorRole background;
    };
    const Drawn drawn[] = {
        {"window text", QPalette::Active, QPalette::WindowText, Token::text, QPalette::Window},
        {"field text", QPalette::Active, QPalette::Text, Token::text, QPalette::Base},
        {"button text", QPalette::Active, QPalette::ButtonText, Token::text, QPalette::Button},
        {"tooltip text", QPalette::Active, QPalette::ToolTipText, Token::text, QPalette::ToolTipBase},
        {"placeholder", QPalette::Active, QPalette::PlaceholderText, Token::textTertiary, QPalette::Base},
        {"disabled window text", QPalette::Disabled, QPalette::WindowText, Token::textTertiary, QPalette::Window},
        {"disabled field text", QPalette::Disabled, QPalette::Text, Token::textTertiary, QPalette::Base},
        {"disabled button text", QPalette::Disabled, QPalette::ButtonText, Token::textTertiary, QPalette::Button},
    };
    std::vector<std::string> lifted;
    for (const KitEnvironment& environment : testing::everyThemeAppearance()) {
        const QPalette palette = kitPalette(environment);
        for (const Drawn& text : drawn) {
            const std::string where = std::string(text.name) + ", " + testing::describe(environment);
            const QColor given = PalvenorThemeColor{text.given}.resolve(environment);
            const QColor under = palette.color(text.group, text.background);
            const QColor shown = palette.color(text.group, text.text);
            // Exactly at the 3:1 limit the theme's colour is still left alone. Only pairs below it
            // go on to the checks for lifted text.
            if (contrastRatio(given, under) >= kLegibleContrast) {
                EXPECT_TRUE(sameColor(shown, given)) << where;
                continue;
            }
            lifted.push_back(where);
            EXPECT_GE(contrastRatio(shown, under), kReadableContrast) << where;
            // The upper limit keeps the lift as small as it can be: a lifted colour has to land in
            // a band 0.15 wide just above the readable ratio, not jump to black or white.
            EXPECT_LT(contrastRatio(shown, under), kReadableContrast + 0.15) << where << ": lifted further than needed";
            // Hue runs from 0 to 1 around the colour wheel, so 0.01 allows a drift of about 3.6
            // degrees from rounding.
            EXPECT_NEAR(shown.hslHueF(), given.hslHueF(), 0.01) << where;
        }
    }
    // The full list is compared, in loop order, so a palette change that pushes another pair below
    // 3:1, or raises one of these above it, fails here. Both entries put graphite's tertiary text
    // on the dark field background. The same text on the window and button backgrounds stays above
    // the limit.
    EXPECT_EQ(lifted, (std::vector<std::string>{"placeholder, graphite dark", "disabled field text, graphite dark"}));
}

// A colour the theme gives at 3:1 or more is the theme's, even under 4.5:1: Rosé Pine's light
// secondary text reads at 4.31:1 on its sidebar.
TEST(PalvenorThemedViews, ThemeColoursOverThreeToOneAreTheThemesOwn) {
    // A real pair between the two limits, above 3:1 and below 4.5:1, where lifting by mistake
    // would change the theme's own colour.
    const KitEnvironment rose = environmentWith("rose-pine", false);
    const QColor secondary = PalvenorThemeColor::textSecondary.resolve(rose);
    EXPECT_TRUE(sameColor(secondary, 0x6E6A86));
    EXPECT_NEAR(contrastRatio(secondary, PalvenorThemeColor::sidebar.resolve(rose)), 4.31, 0.01);
}

// What the kit derives itself reads at 4.5:1 on every background a theme draws text on (the
// window, the sidebar, controls and text areas): white on the selection (the accent darkened in
// its own hue where white would not read on it), links, and the secondary greys. The tertiary grey
// stays above the 3:1 floor.
TEST(PalvenorThemedViews, DerivedColoursReadAtFourAndAHalfUnderEveryTheme) {
    // One button serves for all the themes, because its colour is resolved afresh for each
    // environment in the loop.
    const PalvenorLinkButton link(QStringLiteral("Help"), QFont());
    for (const KitEnvironment& environment : testing::everyThemeAppearance()) {
        const std::string theme = testing::describe(environment);
        const QPalette palette = kitPalette(environment);
        const QColor selection = palette.color(QPalette::Highlight);
        const QColor accent = PalvenorThemeColor::accent.resolve(environment);
        EXPECT_GE(contrastRatio(palette.color(QPalette::HighlightedText), selection), kReadableContrast) << theme;
        // The selection may be darker than the accent so that its text can be read, but it must
        // still be recognisable as the same hue.
        EXPECT_NEAR(selection.hslHueF(), accent.hslHueF(), 0.01) << theme;

        // The two secondary greys depend only on light or dark and not on the theme, so a single
        // value has to be readable on the backgrounds of all the themes sharing that appearance.
        const std::pair<const char*, QColor> texts[] = {
            {"the palette's link", palette.color(QPalette::Link)},
            {"a link button", link.color().resolve(environment)},
            {"secondary label", systemColor(SystemColor::secondaryLabel, environment.dark())},
            {"secondary", systemColor(SystemColor::secondary, environment.dark())},
        };
        const QColor tertiary = systemColor(SystemColor::tertiaryLabel, environment.dark());
        for (const Token background : {Token::background, Token::sidebar, Token::surface, Token::elevated}) {
            const QColor under = PalvenorThemeColor{background}.resolve(environment);
            const std::string where = std::string(" on ") + qPrintable(rawValue(background)) + ", " + theme;
            for (const auto& [name, color] : texts) {
                EXPECT_GE(contrastRatio(color, under), kReadableContrast) << name << where;
            }
            EXPECT_GE(contrastRatio(tertiary, under), kLegibleContrast) << "tertiary label" << where;
        }
    }
}

class ThemedWindowTest : public ::testing::Test {
protected:
    // Besides the appearance and the current theme, one test replaces the system environment with
    // a dark one. That is shared too, so a default one is put back for the tests that expect a
    // light system.
    void TearDown() override {
        setApplicationAppearance(std::nullopt);
        setSystemEnvironment(KitEnvironment());
        setCurrentTheme(PalvenorTheme::system());
    }

    // Writes both keys on each call, then opens the store on the same file through a separate
    // object. Calling it again replaces the QSettings object kept from the call before.
    std::unique_ptr<PalvenorThemeStore> store(const QString& theme, const QString& mode) {
        settings_ = std::make_unique<QSettings>(folder_.filePath("defaults.ini"), QSettings::IniFormat);
        settings_->setValue(PalvenorThemeStore::themeKey, theme);
        settings_->setValue(PalvenorThemeStore::appearanceKey, mode);
        return std::make_unique<PalvenorThemeStore>(
            std::make_shared<PalvenorSettingsFile>(folder_.filePath("defaults.ini")));
    }

    QTemporaryDir folder_;
    // Kept after the store is made so that tests can read what it saved, or remove a key to prove
    // that a later action writes it again.
    std::unique_ptr<QSettings> settings_;
};

TEST_F(ThemedWindowTest, SingleAppearanceThemesHoldTheWindowToTheirScheme) {
    auto paper = store("paper", "dark");
    QWidget window;
    auto* child = new QWidget(&window);
    // The window is tied to the store from here on, so the later theme change reaches it, and its
    // child, without a second call.
    palvenorThemed(&window, *paper);
    KitEnvironment environment = KitEnvironment::of(child);
    // The stored mode is dark, but paper has only a light palette, and that wins.
    EXPECT_EQ(environment.colorScheme, ColorScheme::light);
    EXPECT_EQ(environment.themeID, "paper");
    ASSERT_TRUE(environment.tint);
    EXPECT_TRUE(sameColor(*environment.tint, 0xB4572E));
    EXPECT_TRUE(sameColor(window.palette().color(QPalette::Window), 0xFBF8F1));

    // Rose Pine has both palettes, so the stored dark mode takes over. The environment is a value
    // read at one moment and must be read again to see the change.
    paper->setThemeID("rose-pine");
    environment = KitEnvironment::of(child);
    EXPECT_EQ(environment.colorScheme, ColorScheme::dark);
    EXPECT_TRUE(sameColor(*environment.tint, 0xC4A7E7));
}

TEST_F(ThemedWindowTest, TwoPaletteThemesInSystemModeFollowTheSystem) {
    auto graphite = store("graphite", "system");
    QWidget window;
    palvenorThemed(&window, *graphite);
    EXPECT_EQ(KitEnvironment::of(&window).colorScheme, ColorScheme::light);
    KitEnvironment system;
    system.colorScheme = ColorScheme::dark;
    // Neither the store nor the window is touched. A theme with both palettes in system mode must
    // pick up the new scheme by itself, in the Qt palette as well as in the environment.
    setSystemEnvironment(system);
    EXPECT_EQ(KitEnvironment::of(&window).colorScheme, ColorScheme::dark);
    EXPECT_TRUE(sameColor(window.palette().color(QPalette::Window), 0x1A1A1C));
}

TEST_F(ThemedWindowTest, TheDefaultThemeLeavesTheTintAlone) {
    auto system = store("system", "system");
    QWidget window;
    palvenorThemed(&window, *system);
    // The system theme defines no accent, so there is no colour to set as the tint, and the
    // optional stays empty.
    EXPECT_FALSE(KitEnvironment::of(&window).tint.has_value());
}

TEST_F(ThemedWindowTest, SettingsPaneForALightOnlyTheme) {
    auto paper = store("paper", "dark");
    PalvenorAppearanceSettings pane(*paper);
    EXPECT_FALSE(pane.modePicker()->isEnabled());
    // The disabled picker still shows the saved choice and not the light appearance in force, so
    // the user can see what will return with another theme.
    EXPECT_EQ(pane.modePicker()->selection().toInt(), int(PalvenorAppearanceMode::dark));
    EXPECT_EQ(pane.footer()->text(), "Paper is a light-only theme.");
    // Plain text format means that a theme name containing markup would appear as written.
    EXPECT_EQ(pane.footer()->textFormat(), Qt::PlainText);
    QStringList checked;
    for (ThemeSwatch* swatch : pane.swatches()) {
        if (swatch->isChecked()) checked << swatch->theme().id();
    }
    EXPECT_EQ(checked, QStringList{"paper"});
    EXPECT_EQ(appearanceFooter(PalvenorTheme::theme("nord")), "Nord is a dark-only theme.");
}

TEST_F(ThemedWindowTest, SettingsPaneForAnUnknownTheme) {
    auto unknown = store("no-such-theme", "system");
    PalvenorAppearanceSettings pane(*unknown);
    // An unknown id resolves to the system theme, which has both palettes, so the mode can be
    // chosen and there is no single-appearance note to show.
    EXPECT_TRUE(pane.modePicker()->isEnabled());
    // The pane itself is never shown, so a visibility check would be false in any case. This asks
    // whether the footer was explicitly hidden.
    EXPECT_TRUE(pane.footer()->isHidden());
    // Swatches compare with the stored id and not the resolved theme, so even the system swatch
    // stays unchecked.
    for (ThemeSwatch* swatch : pane.swatches()) EXPECT_FALSE(swatch->isChecked());
}

TEST_F(ThemedWindowTest, SettingsPaneChoicesGoThroughTheStore) {
    auto graphite = store("graphite", "system");
    // The mode starts out as system and its key is removed, so finding "dark" later can only come
    // from the click.
    settings_->remove(PalvenorThemeStore::appearanceKey);
    PalvenorAppearanceSettings pane(*graphite);
    pane.resize(600, 400);
    // Clicks land at the centre of a widget by default, so the controls need their real size and
    // place first.
    testing::render(&pane);
    QTest::mouseClick(pane.modePicker()->segments().at(2), Qt::LeftButton);
    EXPECT_EQ(graphite->mode(), PalvenorAppearanceMode::dark);
    EXPECT_EQ(settings_->value(PalvenorThemeStore::appearanceKey).toString(), "dark");

    // Clicking the theme already in use must not save it again, so the removed key stays missing.
    // The swatch also has to stay checked, where a plain checkable button would switch off on a
    // second click.
    settings_->remove(PalvenorThemeStore::themeKey);
    ThemeSwatch* graphiteSwatch = pane.swatches().at(1);
    QTest::mouseClick(graphiteSwatch, Qt::LeftButton);
    EXPECT_FALSE(settings_->contains(PalvenorThemeStore::themeKey));
    EXPECT_TRUE(graphiteSwatch->isChecked());

    // Position 6 in the catalog is nord. It is dark-only, so choosing it also disables the mode
    // picker.
    QTest::mouseClick(pane.swatches().at(6), Qt::LeftButton);
    EXPECT_EQ(graphite->themeID(), "nord");
    EXPECT_EQ(settings_->value(PalvenorThemeStore::themeKey).toString(), "nord");
    EXPECT_FALSE(pane.modePicker()->isEnabled());
}

// A screen reader's Toggle on a swatch is its click: the theme applies, and only that swatch is
// checked.
TEST_F(ThemedWindowTest, AScreenReadersToggleOnASwatchAppliesItsTheme) {
    auto graphite = store("graphite", "system");
    PalvenorAppearanceSettings pane(*graphite);
    pane.resize(600, 400);
    testing::render(&pane);
    ThemeSwatch* midnight = nullptr;
    // Found by id and not by position, so a change in the catalog's order does not affect this
    // test.
    for (ThemeSwatch* swatch : pane.swatches()) {
        if (swatch->theme().id() == QLatin1String("midnight")) midnight = swatch;
    }
    ASSERT_NE(midnight, nullptr);
    QAccessible::queryAccessibleInterface(midnight)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    // Lets work queued by the action run before the store and the swatches are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(graphite->themeID(), "midnight");
    int checked = 0;
    for (const ThemeSwatch* swatch : pane.swatches()) checked += swatch->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(midnight->isChecked());
}

TEST(ThemeSwatch, ShowsSystemColoursOfThePalettesAppearance) {
    // The second argument picks the appearance of the preview. With no colours in the system
    // theme, dark asks for the platform's dark colours whatever the application itself is showing.
    const ThemeSwatchColors dark = themeSwatchColors(PalvenorTheme::system(), true);
    EXPECT_TRUE(sameColor(dark.background, systemColor(SystemColor::windowBackground, true)));
    EXPECT_TRUE(sameColor(dark.accent, systemColor(SystemColor::controlAccent, true)));
    const ThemeSwatchColors light = themeSwatchColors(PalvenorTheme::system(), false);
    EXPECT_TRUE(sameColor(light.surface, systemColor(SystemColor::controlBackground, false)));
    // Light is asked for, but nord has only a dark palette, so the preview shows that one.
    const ThemeSwatchColors nord = themeSwatchColors(PalvenorTheme::theme("nord"), false);
    EXPECT_TRUE(sameColor(nord.background, 0x2E3440));
    EXPECT_TRUE(sameColor(nord.text, 0xECEFF4));
}

// The grid gives each tile the height it asks for: its name's descenders ("Graphite", "Paper") show.
TEST_F(ThemedWindowTest, EveryTileHoldsItsWholeName) {
    auto system = store("system", "system");
    PalvenorAppearanceSettings pane(*system);
    // A narrow and a wide pane, so that the tiles are measured with different amounts of room.
    for (const int width : {300, 600}) {
        // The pane gets exactly the height it asks for at this width, with nothing to spare, so an
        // estimate that is too small shows up as a squeezed tile.
        pane.resize(width, pane.heightForWidth(width));
        testing::render(&pane);
        for (ThemeSwatch* swatch : pane.swatches()) {
            EXPECT_GE(swatch->height(), swatch->sizeHint().height()) << swatch->theme().id().toStdString();
        }
    }
}

TEST(ThemeSwatch, SelectedSwatchHasAnAccentBorderAndItsNameAsAccessibleName) {
    ThemeSwatch swatch(PalvenorTheme::theme("paper"));
    swatch.resize(120, 80);
    swatch.setChecked(true);
    // Red is not paper's own accent, 0xB4572E, so a red border shows that it follows the
    // environment's tint.
    setEnvironmentModifier(&swatch, "tint", [](KitEnvironment& environment) { environment.tint = QColor(Qt::red); });
    const QImage image = testing::render(&swatch);
    EXPECT_EQ(swatch.accessibleName(), "Paper");
    // The preview sits inside the room kept around it for the focus ring.
    EXPECT_TRUE(sameColor(image.pixelColor(3, 29), QColor(Qt::red)));
    // Halfway across the 120 wide swatch and 5 down, just inside the border, the preview shows
    // paper's window background.
    EXPECT_TRUE(sameColor(image.pixelColor(60, 5), 0xFBF8F1));
}

} // namespace
} // namespace palvenor
