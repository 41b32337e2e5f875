#include "kit/ui/PalvenorColor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace palvenor {
namespace {

// WCAG 2's relative luminance of an opaque sRGB colour.
double luminance(const QColor& color) {
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The colour drawn over an opaque background, as the eye sees it.
QColor over(const QColor& color, const QColor& background) {
    const double alpha = color.alphaF();
    auto blend = [alpha](double top, double bottom) { return float(top * alpha + bottom * (1 - alpha)); };
    return QColor::fromRgbF(blend(color.redF(), background.redF()), blend(color.greenF(), background.greenF()),
                            blend(color.blueF(), background.blueF()));
}

double contrast(const QColor& text, const QColor& background) {
    const double a = luminance(over(text, background));
    const double b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(PalvenorColor, ContrastIsWcagsRatio) {
    EXPECT_NEAR(contrast(black(1), white(1)), 21.0, 1e-9);
    EXPECT_NEAR(contrast(white(1), white(1)), 1.0, 1e-9);
    EXPECT_NEAR(contrast(colorFromHex(0x767676), white(1)), 4.54, 0.01);
    EXPECT_NEAR(contrast(black(0.5), white(1)), contrast(QColor::fromRgbF(0.5f, 0.5f, 0.5f), white(1)), 1e-3);
}

// Text is drawn on the window, the sidebar, controls and text areas, and on cards over the window.
std::vector<std::pair<std::string, QColor>> backgrounds(bool dark) {
    const QColor window = systemColor(SystemColor::windowBackground, dark);
    return {{"window", window},
            {"under page", systemColor(SystemColor::underPageBackground, dark)},
            {"control", systemColor(SystemColor::controlBackground, dark)},
            {"text", systemColor(SystemColor::textBackground, dark)},
            {"card", over(withOpacity(systemColor(SystemColor::primary, dark), 0.04), window)}};
}

TEST(PalvenorColor, EveryTextColourReadsOnEveryBackground) {
    // 4.5:1 is the minimum for body text. Blue, purple, the accent and the dark red keep the
    // platform's shade: they read at 3:1 or more everywhere (the minimum for large text and for
    // marks) and tint links, tags and status words; only shades below that were darkened.
    const struct {
        SystemColor role;
        const char* name;
        double lightMinimum;
        double darkMinimum;
    } textColors[] = {
        {SystemColor::label, "label", 4.5, 4.5},
        {SystemColor::primary, "primary", 4.5, 4.5},
        {SystemColor::secondaryLabel, "secondaryLabel", 4.5, 4.5},
        {SystemColor::secondary, "secondary", 4.5, 4.5},
        {SystemColor::tertiaryLabel, "tertiaryLabel", 4.5, 4.5},
        {SystemColor::green, "green", 4.5, 4.5},
        {SystemColor::orange, "orange", 4.5, 4.5},
        {SystemColor::yellow, "yellow", 4.5, 4.5},
        {SystemColor::red, "red", 4.5, 3.0},
        {SystemColor::blue, "blue", 3.0, 3.0},
        {SystemColor::purple, "purple", 3.0, 3.0},
        {SystemColor::controlAccent, "controlAccent", 3.0, 3.0},
    };
    for (const bool dark : {false, true}) {
        for (const auto& [backgroundName, background] : backgrounds(dark)) {
            for (const auto& text : textColors) {
                const double minimum = dark ? text.darkMinimum : text.lightMinimum;
                EXPECT_GE(contrast(systemColor(text.role, dark), background), minimum)
                    << text.name << " on the " << backgroundName << " background, " << (dark ? "dark" : "light");
            }
        }
    }
}

} // namespace
} // namespace palvenor
