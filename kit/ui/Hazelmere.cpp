/*
 * Computes colours, hairlines, shadows and motion curves from a role or level plus the dark,
 * contrast and reduced-motion flags. The functions hold no state, so equal arguments give equal
 * results, and callers pass the environment's flags in. Fill opacities and motion curves are read
 * from tables indexed by the enum value, which ties the order of those enums to the tables here.
 */
#include "kit/ui/Hazelmere.hpp"

#include "kit/ui/PalvenorColor.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace palvenor {

// Must stay above HazelShadow::none, which copies it during initialisation.
const HazelShadowLayer HazelShadowLayer::none{0, 0, 0};
const HazelShadow HazelShadow::none{HazelShadowLayer::none, HazelShadowLayer::none};

// Takes 0xRRGGBB and ignores higher bits, as opacity comes separately. 0x34C759 gives 52, 199 and
// 89, each divided by 255.
HazelRGBA HazelRGBA::hex(std::uint32_t value, double opacity) {
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, opacity};
}

QColor HazelRGBA::color() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity)); }

double HazelSpring::settleDuration() const {
    // The response must be above zero, since it is the divisor here.
    const double omega = 2 * std::numbers::pi / response;
    // The search starts at the response, so the result is never shorter than that. With response
    // 0.3 and damping 0.85 the envelope is about 0.0048 at the start and passes below 0.002 at
    // about 0.35 s.
    double t = response;
    while (t < 3) {
        const double envelope =
            dampingFraction < 1 ? std::exp(-dampingFraction * omega * t) : (omega * t + 1) * std::exp(-omega * t);
        if (envelope <= 0.002) return t;
        t += 0.01;
    }
    return t;
}

namespace Hazelmere {

// Gives a nested shape the radius that keeps its corners parallel to the outer ones: 22 with an
// inset of 8 gives 14. A deep inset stops at the minimum.
double concentric(double outer, double inset, double minimum) { return std::max(outer - inset, minimum); }

QColor solidSurface(bool dark) { return colorFromHex(dark ? Palette::surfaceDark : Palette::surfaceLight); }
QColor cardSurface(bool dark) { return colorFromHex(dark ? Palette::cardDark : Palette::cardLight); }
QColor ink(bool dark) { return colorFromHex(dark ? Palette::inkDark : Palette::inkLight); }
QColor activeColor(bool dark) { return colorFromHex(dark ? Palette::activeDark : Palette::activeLight); }

double fillOpacity(HazelFillRole role, bool dark, bool increasedContrast) {
    // Light and dark opacity per role, in the order track, rest, hover, pressed.
    static constexpr double light[] = {0.05, 0.068, 0.10, 0.14};
    static constexpr double darkValues[] = {0.07, 0.08, 0.12, 0.16};
    const auto index = std::size_t(role);
    // A dark fill in the rest role is 0.08, and 0.14 with increased contrast.
    return (dark ? darkValues[index] : light[index]) + (increasedContrast ? 0.06 : 0.0);
}

QColor fill(HazelFillRole role, bool dark, bool increasedContrast) {
    const double opacity = fillOpacity(role, dark, increasedContrast);
    return dark ? white(opacity) : black(opacity);
}

HazelSurfaceKind surfaceKind(bool reduceTransparency, bool liquidGlassAvailable, bool allowsLiquidGlass) {
    // Tested first, so reduced transparency wins even where glass is available and allowed.
    if (reduceTransparency) return HazelSurfaceKind::solid;
    if (liquidGlassAvailable && allowsLiquidGlass) return HazelSurfaceKind::liquidGlass;
    return HazelSurfaceKind::material;
}

HazelHairline hairline(HazelSurfaceKind kind, bool dark, bool increasedContrast) {
    // Increased contrast overrides the kind: one stroke, twice the usual width, outside the edge.
    if (increasedContrast) {
        return {Size::hairlineIncreasedContrast, std::nullopt, dark ? HazelRGBA::white(0.28) : HazelRGBA::black(0.22)};
    }
    switch (kind) {
        case HazelSurfaceKind::liquidGlass: return {Size::hairline, std::nullopt, std::nullopt};
        case HazelSurfaceKind::material:
            return {Size::hairline, HazelRGBA::white(dark ? 0.16 : 0.6), HazelRGBA::black(dark ? 0.3 : 0.05)};
        case HazelSurfaceKind::solid:
            return {Size::hairline, dark ? HazelRGBA::white(0.09) : HazelRGBA::black(0.08), std::nullopt};
    }
    return {};
}

HazelShadow shadow(HazelElevation elevation, bool dark) {
    switch (elevation) {
        case HazelElevation::flat: return HazelShadow::none;
        // The contact layer comes first, then the ambient one, each as opacity, blur radius and
        // downward offset.
        case HazelElevation::card: return {{dark ? 0.16 : 0.06, 0.75, 0.5}, {dark ? 0.2 : 0.08, 7, 4}};
        case HazelElevation::panel: return {{dark ? 0.2 : 0.05, 1, 1}, {dark ? 0.35 : 0.12, 12, 8}};
        case HazelElevation::floating: return {{dark ? 0.2 : 0.04, 3, 2}, {dark ? 0.4 : 0.12, 18, 12}};
    }
    return HazelShadow::none;
}

HazelMotionCurve curve(HazelMotionRole role, bool reduceMotion) {
    // Reduced motion replaces all springs and ease-outs with the same short curve, whatever the
    // role.
    if (reduceMotion) return HazelEaseInOut{Motion::reducedDuration};
    // Response (or duration) and damping fraction per role; 0 damping marks the ease-out rows.
    static constexpr double first[] = {0.4, 0.2, 0.3, 0.35, 0.12, 0.3};
    static constexpr double damping[] = {0.86, 0, 0.85, 0.75, 0, 0.7};
    // Both tables follow the order of HazelMotionRole and repeat the figures in Motion, so a
    // change belongs in both places.
    const auto index = std::size_t(role);
    if (role == HazelMotionRole::dismiss || role == HazelMotionRole::press) return HazelEaseOut{first[index]};
    return HazelSpring{first[index], damping[index]};
}

double appearScale(bool reduceMotion) { return reduceMotion ? 1.0 : Motion::appearScale; }

double pressScale(bool reduceMotion) { return reduceMotion ? 1.0 : Motion::pressScale; }

double hoverScale(double requested, bool reduceMotion) {
    // Hovering never shrinks and grows by 2 percent at most: 1.05 becomes 1.02 and 0.9 becomes 1.
    return reduceMotion ? 1.0 : std::clamp(requested, 1.0, Motion::maxHoverScale);
}

} // namespace Hazelmere

} // namespace palvenor
