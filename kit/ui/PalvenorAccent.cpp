/*
 * Supplies the kit's colour values: the accent pairs, the neutral fills and hairlines of the flat
 * components, and the shadow under raised surfaces. Each named accent is built on its first call
 * and returned as a reference to that one static value, so the reference stays good between calls.
 * The neutral functions hold no state: they choose by appearance first, then by hover or contrast.
 */
#include "kit/ui/PalvenorAccent.hpp"

#include "kit/ui/PalvenorColor.hpp"

namespace palvenor {

namespace {

PalvenorAccent accent(std::uint32_t light, std::uint32_t dark) { return {colorFromHex(light), colorFromHex(dark)}; }

} // namespace

const PalvenorAccent& PalvenorAccent::pink() {
    static const PalvenorAccent value = accent(0xFF86B8, 0xE62E72);
    return value;
}

const PalvenorAccent& PalvenorAccent::violet() {
    static const PalvenorAccent value = accent(0x9384FF, 0x5636E6);
    return value;
}

const PalvenorAccent& PalvenorAccent::teal() {
    static const PalvenorAccent value = accent(0x45E3D3, 0x0B92AE);
    return value;
}

const PalvenorAccent& PalvenorAccent::blue() {
    static const PalvenorAccent value = accent(0x6FC3FF, 0x2457E6);
    return value;
}

const PalvenorAccent& PalvenorAccent::orange() {
    static const PalvenorAccent value = accent(0xFFB547, 0xFF6417);
    return value;
}

const PalvenorAccent& PalvenorAccent::green() {
    static const PalvenorAccent value = accent(0x8AE36E, 0x17A653);
    return value;
}

const PalvenorAccent& PalvenorAccent::red() {
    static const PalvenorAccent value = accent(0xFF6B6B, 0xD81E5B);
    return value;
}

const PalvenorAccent& PalvenorAccent::purple() {
    static const PalvenorAccent value = accent(0xD77BFF, 0x8F25DB);
    return value;
}

QLinearGradient PalvenorAccent::gradient(const QRectF& rect) const {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, dark);
    gradient.setColorAt(1, dark);
    return gradient;
}

QColor PalvenorAccent::tint(bool darkAppearance, bool highContrast) const {
    const double opacity = highContrast ? (darkAppearance ? 0.35 : 0.2) : (darkAppearance ? 0.25 : 0.12);
    return withOpacity(dark, opacity);
}

namespace PalvenorFlat {

QColor card(bool dark) { return colorFromHex(dark ? 0x27272A : 0xFFFFFF); }

QColor group(bool dark) { return colorFromHex(dark ? 0x27272A : 0xF4F4F5); }

// Hovering moves the fill away from the background, so it lightens in dark and darkens in light.
QColor quiet(bool dark, bool hovering) {
    if (dark) return colorFromHex(hovering ? 0x52525B : 0x3F3F46);
    return colorFromHex(hovering ? 0xE4E4E7 : 0xF4F4F5);
}

QColor hairline(bool dark, bool highContrast) {
    if (dark) return white(highContrast ? 0.3 : 0.08);
    return black(highContrast ? 0.25 : 0.07);
}

QColor hairlineHover(bool dark, bool highContrast) {
    if (dark) return white(highContrast ? 0.45 : 0.14);
    return black(highContrast ? 0.4 : 0.12);
}

} // namespace PalvenorFlat

HazelShadow palvenorShadow(bool dark, bool enabled) {
    // A disabled shadow keeps both layers and loses just their opacity: in dark, 0.2 and 0.35 both
    // become 0.
    const double scale = enabled ? 1.0 : 0.0;
    return {{(dark ? 0.2 : 0.04) * scale, 2, 1}, {(dark ? 0.35 : 0.09) * scale, 32, 12}};
}

} // namespace palvenor
