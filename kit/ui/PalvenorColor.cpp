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

// Values chosen once to resemble the platform the family was designed on. Text colours read at
// 4.5:1 or more on the table's backgrounds: the shades that read under 3:1 there (the tertiary
// label, yellow, orange, green and the light red) are darker shades of the platform's hues, and
// the light secondary label is raised to match.
const std::array<SystemPair, 22>& systemTable() {
    static const std::array<SystemPair, 22> table{{
        {colorFromHex(0xECECEC), colorFromHex(0x323232)}, // windowBackground
        {colorFromHex(0xE3E3E3), colorFromHex(0x282828)}, // underPageBackground
        {colorFromHex(0xFFFFFF), colorFromHex(0x1E1E1E)}, // controlBackground
        {colorFromHex(0xFFFFFF), colorFromHex(0x1E1E1E)}, // textBackground
        {black(0.85), white(0.85)}, // label
        {black(0.62), white(0.55)}, // secondaryLabel
        {black(0.56), white(0.53)}, // tertiaryLabel
        {black(0.1), white(0.1)}, // separator
        {colorFromHex(0x007AFF), colorFromHex(0x0A84FF)}, // controlAccent
        {black(0.85), white(0.85)}, // primary
        {black(0.62), white(0.55)}, // secondary
        {colorFromHex(0x7A6200), colorFromHex(0xFFD60A)}, // yellow
        {colorFromHex(0x945600), colorFromHex(0xFF9F0A)}, // orange
        {colorFromHex(0x177325), colorFromHex(0x32D74B)}, // green
        {colorFromHex(0x8E8E93), colorFromHex(0x8E8E93)}, // gray
        {colorFromHex(0xF6F6F6, 0.8), colorFromHex(0x282828, 0.8)}, // materialRegular
        {colorFromHex(0xF6F6F6, 0.65), colorFromHex(0x282828, 0.65)}, // materialThin
        {colorFromHex(0xF6F6F6, 0.5), colorFromHex(0x282828, 0.5)}, // materialUltraThin
        {colorFromHex(0xCC0B00), colorFromHex(0xFF453A)}, // red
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
