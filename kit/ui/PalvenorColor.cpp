#include "kit/ui/PalvenorColor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace palvenor {

QColor colorFromHex(std::uint32_t hex, double opacity) {
    return QColor::fromRgbF(float(((hex >> 16) & 0xFF) / 255.0), float(((hex >> 8) & 0xFF) / 255.0),
                            float((hex & 0xFF) / 255.0), float(opacity));
}

QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor brightened(const QColor& color, double amount) {
    auto lift = [amount](float channel) { return float(std::clamp(channel + amount, 0.0, 1.0)); };
    return QColor::fromRgbF(lift(color.redF()), lift(color.greenF()), lift(color.blueF()), color.alphaF());
}

namespace {

struct SystemPair {
    QColor light;
    QColor dark;
};

// Values chosen once to resemble the platform the family was designed on. The grey labels read at
// 4.5:1 or more on the table's backgrounds, and the secondary greys on every theme's too (the
// tertiary at 3:1 or more); the hues keep the platform's bright shades for marks, and text takes
// their textShade.
const std::array<SystemPair, 22>& systemTable() {
    static const std::array<SystemPair, 22> table{{
        {colorFromHex(0xECECEC), colorFromHex(0x323232)}, // windowBackground
        {colorFromHex(0xE3E3E3), colorFromHex(0x282828)}, // underPageBackground
        {colorFromHex(0xFFFFFF), colorFromHex(0x1E1E1E)}, // controlBackground
        {colorFromHex(0xFFFFFF), colorFromHex(0x1E1E1E)}, // textBackground
        {black(0.85), white(0.85)}, // label
        {black(0.62), white(0.57)}, // secondaryLabel
        {black(0.56), white(0.53)}, // tertiaryLabel
        {black(0.1), white(0.1)}, // separator
        {colorFromHex(0x007AFF), colorFromHex(0x0A84FF)}, // controlAccent
        {black(0.85), white(0.85)}, // primary
        {black(0.62), white(0.57)}, // secondary
        {colorFromHex(0xFFCC00), colorFromHex(0xFFD60A)}, // yellow
        {colorFromHex(0xFF9500), colorFromHex(0xFF9F0A)}, // orange
        {colorFromHex(0x28CD41), colorFromHex(0x32D74B)}, // green
        {colorFromHex(0x8E8E93), colorFromHex(0x8E8E93)}, // gray
        {colorFromHex(0xF6F6F6, 0.8), colorFromHex(0x282828, 0.8)}, // materialRegular
        {colorFromHex(0xF6F6F6, 0.65), colorFromHex(0x282828, 0.65)}, // materialThin
        {colorFromHex(0xF6F6F6, 0.5), colorFromHex(0x282828, 0.5)}, // materialUltraThin
        {colorFromHex(0xFF3B30), colorFromHex(0xFF453A)}, // red
        {black(0.1), white(0.1)}, // quaternaryLabel
        {colorFromHex(0x007AFF), colorFromHex(0x0A84FF)}, // blue
        {colorFromHex(0xAF52DE), colorFromHex(0xBF5AF2)}, // purple
    }};
    return table;
}

} // namespace

QColor systemColor(SystemColor role, bool dark) {
    const SystemPair& pair = systemTable()[std::size_t(role)];
    return dark ? pair.dark : pair.light;
}

namespace {

// WCAG 2's relative luminance of an opaque sRGB colour.
double luminance(const QColor& color) {
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// Below this luminance white reads better than black.
constexpr double kMiddleLuminance = 0.179;

// A colour as it is drawn: eight bits a channel.
QColor drawn(const QColor& color) { return QColor::fromRgba(color.rgba()); }

} // namespace

QColor composited(const QColor& top, const QColor& bottom) {
    const double alpha = top.alphaF();
    auto blend = [alpha](double over, double under) { return float(over * alpha + under * (1 - alpha)); };
    return QColor::fromRgbF(blend(top.redF(), bottom.redF()), blend(top.greenF(), bottom.greenF()),
                            blend(top.blueF(), bottom.blueF()));
}

double contrastRatio(const QColor& color, const QColor& background) {
    const double a = luminance(composited(color, background));
    const double b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& color, const QColor& background) {
    if (contrastRatio(color, background) >= kReadableContrast) return color;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    color.getHslF(&hue, &saturation, &lightness, &alpha);
    auto shade = [&](double value) { return drawn(QColor::fromHslF(hue, saturation, float(value), alpha)); };
    // Halve the way between a lightness that reads (black or white) and one that does not, so
    // the shade is the lightest (or darkest) that still reads.
    double reads = luminance(background) > kMiddleLuminance ? 0.0 : 1.0;
    double fails = lightness;
    for (int step = 0; step < 16; ++step) {
        const double middle = (reads + fails) / 2;
        if (contrastRatio(shade(middle), background) >= kReadableContrast) {
            reads = middle;
        } else {
            fails = middle;
        }
    }
    return shade(reads);
}

QColor legibleOn(const QColor& color, const QColor& background) {
    return contrastRatio(color, background) >= kLegibleContrast ? color : readableOn(color, background);
}

QColor textShade(const QColor& color, bool dark) {
    const QColor window = systemColor(SystemColor::windowBackground, dark);
    const QColor backgrounds[] = {window, systemColor(SystemColor::underPageBackground, dark),
                                  systemColor(SystemColor::controlBackground, dark),
                                  systemColor(SystemColor::textBackground, dark),
                                  composited(withOpacity(systemColor(SystemColor::primary, dark), 0.04), window)};
    QColor shade = color;
    for (const QColor& background : backgrounds) shade = readableOn(shade, background);
    return shade;
}

} // namespace palvenor

namespace palvenor {

QColor mix(const QColor& a, const QColor& b, double t) {
    // Springs overshoot their ends; a colour cannot go past either of its own.
    const double within = std::clamp(t, 0.0, 1.0);
    auto blend = [within](float x, float y) { return float(std::lerp(double(x), double(y), within)); };
    return QColor::fromRgbF(blend(a.redF(), b.redF()), blend(a.greenF(), b.greenF()), blend(a.blueF(), b.blueF()),
                            blend(a.alphaF(), b.alphaF()));
}

} // namespace palvenor
