#include "kit/ui/PalvenorColor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace palvenor {
namespace {

TEST(PalvenorColor, ContrastIsWcagsRatio) {
    EXPECT_NEAR(contrastRatio(black(1), white(1)), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(white(1), white(1)), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(colorFromHex(0x767676), white(1)), 4.54, 0.01);
    // A translucent colour counts as it is seen over the background.
    EXPECT_NEAR(contrastRatio(black(0.5), white(1)), contrastRatio(QColor::fromRgbF(0.5f, 0.5f, 0.5f), white(1)), 1e-3);
}

// Text is drawn on the window, the sidebar, controls and text areas, and on cards over the window.
std::vector<std::pair<std::string, QColor>> backgrounds(bool dark) {
    const QColor window = systemColor(SystemColor::windowBackground, dark);
    return {{"window", window},
            {"under page", systemColor(SystemColor::underPageBackground, dark)},
            {"control", systemColor(SystemColor::controlBackground, dark)},
            {"text", systemColor(SystemColor::textBackground, dark)},
            {"card", composited(withOpacity(systemColor(SystemColor::primary, dark), 0.04), window)}};
}

TEST(PalvenorColor, EveryTextColourReadsOnEveryBackground) {
    // The grey labels are text colours themselves; the hues are marks, and text in them takes
    // their text shade.
    const std::pair<const char*, SystemColor> labels[] = {{"label", SystemColor::label},
                                                          {"primary", SystemColor::primary},
                                                          {"secondaryLabel", SystemColor::secondaryLabel},
                                                          {"secondary", SystemColor::secondary},
                                                          {"tertiaryLabel", SystemColor::tertiaryLabel}};
    const std::pair<const char*, SystemColor> hues[] = {
        {"green", SystemColor::green},   {"orange", SystemColor::orange},
        {"yellow", SystemColor::yellow}, {"red", SystemColor::red},
        {"blue", SystemColor::blue},     {"purple", SystemColor::purple},
        {"gray", SystemColor::gray},     {"controlAccent", SystemColor::controlAccent}};
    for (const bool dark : {false, true}) {
        for (const auto& [backgroundName, background] : backgrounds(dark)) {
            const std::string where = std::string(" on the ") + backgroundName + (dark ? ", dark" : ", light");
            for (const auto& [name, role] : labels) {
                EXPECT_GE(contrastRatio(systemColor(role, dark), background), kReadableContrast) << name << where;
            }
            for (const auto& [name, role] : hues) {
                EXPECT_GE(contrastRatio(textShade(systemColor(role, dark), dark), background), kReadableContrast)
                    << name << "'s text shade" << where;
            }
        }
    }
}

TEST(PalvenorColor, MarksKeepThePlatformsBrightHues) {
    // Stars, medals, metric bars and chart lines take the table's hues: a text shade there turns
    // the gold medal olive and the bronze one like it.
    for (const bool dark : {false, true}) {
        for (const SystemColor role :
             {SystemColor::yellow, SystemColor::orange, SystemColor::green, SystemColor::red}) {
            const QColor mark = systemColor(role, dark);
            EXPECT_GE(mark.lightnessF(), 0.45) << int(role) << (dark ? " dark" : " light");
            EXPECT_GE(mark.hslSaturationF(), 0.6) << int(role) << (dark ? " dark" : " light");
        }
    }
}

TEST(PalvenorColor, ReadableShadeKeepsTheHueAndMovesNoFurtherThanNeeded) {
    const struct {
        const char* name;
        QColor color;
        QColor background;
        bool darker;
    } cases[] = {
        {"yellow on a light window", colorFromHex(0xFFCC00), colorFromHex(0xECECEC), true},
        {"green on white", colorFromHex(0x28CD41), white(1), true},
        {"red on a dark window", colorFromHex(0xFF453A), colorFromHex(0x323232), false},
        {"dark blue on black", colorFromHex(0x000080), black(1), false},
    };
    for (const auto& test : cases) {
        const QColor shade = readableOn(test.color, test.background);
        const double contrast = contrastRatio(shade, test.background);
        EXPECT_GE(contrast, kReadableContrast) << test.name;
        EXPECT_LT(contrast, kReadableContrast + 0.15) << test.name << ": darker or lighter than it needs to be";
        EXPECT_NEAR(shade.hslHueF(), test.color.hslHueF(), 0.01) << test.name;
        EXPECT_EQ(shade.lightnessF() < test.color.lightnessF(), test.darker) << test.name;
    }
    // A colour that reads already is left as it is.
    EXPECT_EQ(readableOn(black(0.85), white(1)), black(0.85));
    EXPECT_EQ(textShade(colorFromHex(0xFFD60A), true), colorFromHex(0xFFD60A));
}

} // namespace
} // namespace palvenor
