/*
 * Defines the shared value types and constants of the design system, and declares the rules that
 * combine them. A caller picks a role, elevation or surface kind, and the functions in Hazelmere
 * return plain values such as a shadow or a curve, which painting and animation code then applies.
 * The value types compare by content, so two resolved looks can be tested for equality. Several
 * enums double as table indexes, which makes the order of their values significant.
 */
#pragma once

#include <QColor>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace palvenor {

// Channels and opacity run from 0 to 1 and are not premultiplied. The type converts to QColor when
// it is time to paint.
struct HazelRGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    static HazelRGBA hex(std::uint32_t value, double opacity);
    static HazelRGBA black(double opacity) { return {0, 0, 0, opacity}; }
    static HazelRGBA white(double opacity) { return {1, 1, 1, opacity}; }

    QColor color() const;
    bool operator==(const HazelRGBA&) const = default;
};

// Glass and material let the background through, while solid is what reduced transparency asks
// for.
enum class HazelSurfaceKind { liquidGlass, material, solid };

// One width serves both strokes. An absent stroke is not drawn, and a width of 0 draws neither.
struct HazelHairline {
    double width = 0;
    std::optional<HazelRGBA> inner;
    std::optional<HazelRGBA> outer;

    bool operator==(const HazelHairline&) const = default;
};

// The radius is a blur radius, of which the painter takes half as the Gaussian deviation. A
// positive y moves the layer down.
struct HazelShadowLayer {
    double opacity = 0;
    double radius = 0;
    double y = 0;

    static const HazelShadowLayer none;
    bool operator==(const HazelShadowLayer&) const = default;
};

struct HazelShadow {
    HazelShadowLayer contact;
    HazelShadowLayer ambient;

    static const HazelShadow none;
    // Looks at the opacities alone, so a layer with a radius but no opacity counts as invisible
    // and the blur is skipped.
    bool isVisible() const { return contact.opacity > 0 || ambient.opacity > 0; }
    bool operator==(const HazelShadow&) const = default;
};

// A new level also needs an entry in kElevations and a case in shadow; without the case it would
// fall through to no shadow.
enum class HazelElevation { flat, card, panel, floating };
inline constexpr std::array<HazelElevation, 4> kElevations{HazelElevation::flat, HazelElevation::card,
                                                           HazelElevation::panel, HazelElevation::floating};

// The values index the opacity tables in fillOpacity, so reordering them or adding one means
// changing both tables.
enum class HazelFillRole { track, rest, hover, pressed };
inline constexpr std::array<HazelFillRole, 4> kFillRoles{HazelFillRole::track, HazelFillRole::rest,
                                                         HazelFillRole::hover, HazelFillRole::pressed};

// The response is a period in seconds. A damping fraction below 1 overshoots the target, and 1
// reaches it without overshoot.
struct HazelSpring {
    double response = 0;
    double dampingFraction = 0;

    // Seconds until the spring's envelope falls to 0.002, in steps of 0.01 s, at most about 3 s.
    double settleDuration() const;
    bool operator==(const HazelSpring&) const = default;
};

// The values index the tables in curve. Dismiss and press become ease-outs and the rest springs,
// unless motion is reduced.
enum class HazelMotionRole { appear, dismiss, selection, hover, press, pop };
inline constexpr std::array<HazelMotionRole, 6> kMotionRoles{HazelMotionRole::appear,    HazelMotionRole::dismiss,
                                                             HazelMotionRole::selection, HazelMotionRole::hover,
                                                             HazelMotionRole::press,     HazelMotionRole::pop};

// Has the same field as HazelEaseInOut but is a type of its own, so that HazelMotionCurve can tell
// the two apart.
struct HazelEaseOut {
    double duration = 0;
    bool operator==(const HazelEaseOut&) const = default;
};

struct HazelEaseInOut {
    double duration = 0;
    bool operator==(const HazelEaseInOut&) const = default;
};

using HazelMotionCurve = std::variant<HazelSpring, HazelEaseOut, HazelEaseInOut>;

// The design system's numbers and the pure rules built on them.
namespace Hazelmere {

namespace Radius {
// Radii for concentric shapes can be derived with concentric instead of adding a value: a dock of
// 18 with an inset of 6 gives 12.
inline constexpr double control = 8;
inline constexpr double group = 12;
inline constexpr double field = 14;
inline constexpr double card = 16;
inline constexpr double dock = 18;
inline constexpr double panel = 22;
inline constexpr double hud = 28;
} // namespace Radius

namespace Spacing {
inline constexpr double xxs = 2;
inline constexpr double xs = 4;
inline constexpr double s = 8;
inline constexpr double m = 12;
inline constexpr double l = 16;
inline constexpr double xl = 20;
inline constexpr double xxl = 24;
} // namespace Spacing

namespace Size {
inline constexpr double iconButton = 28;
inline constexpr double iconGlyph = 13;
inline constexpr double capsuleSmall = 24;
inline constexpr double capsuleRegular = 28;
inline constexpr double capsuleLarge = 33;
// HazelSegmented adds a margin of 3 above and below, which makes the whole control 32 high.
inline constexpr double segmentHeight = 26;
// In logical units, so the line is one device pixel wide at a ratio of 2.
inline constexpr double hairline = 0.5;
inline constexpr double hairlineIncreasedContrast = 1;
} // namespace Size

namespace Typography {
inline constexpr double body = 13;
inline constexpr double meta = 11;
inline constexpr double timestamp = 12;
inline constexpr double keycap = 11;
} // namespace Typography

namespace Palette {
// Colours are 0xRRGGBB without an alpha byte.
inline constexpr std::uint32_t surfaceLight = 0xF6F6F5;
inline constexpr std::uint32_t surfaceDark = 0x282827;
inline constexpr std::uint32_t cardLight = 0xFFFFFF;
inline constexpr std::uint32_t cardDark = 0x2A2A29;
inline constexpr std::uint32_t inkLight = 0x151515;
inline constexpr std::uint32_t inkDark = 0xECECEA;
inline constexpr std::uint32_t inkHoverLight = 0x262626;
inline constexpr std::uint32_t inkHoverDark = 0xDBDBD9;
inline constexpr std::uint32_t activeLight = 0x34C759;
inline constexpr std::uint32_t activeDark = 0x30D158;
} // namespace Palette

namespace Motion {
// These springs and the two durations below match the tables in curve, which holds its own copies.
inline constexpr HazelSpring appear{0.4, 0.86};
inline constexpr HazelSpring selection{0.3, 0.85};
inline constexpr HazelSpring hover{0.35, 0.75};
inline constexpr HazelSpring pop{0.3, 0.7};
inline constexpr double dismissDuration = 0.2;
inline constexpr double pressDuration = 0.12;
// Replaces the duration of every role in curve when motion is reduced.
inline constexpr double reducedDuration = 0.15;
inline constexpr double stagger = 0.06;
inline constexpr double appearScale = 0.96;
inline constexpr double pressScale = 0.97;
inline constexpr double dismissScale = 0.97;
// The upper bound in hoverScale, whatever scale the caller requests.
inline constexpr double maxHoverScale = 1.02;
} // namespace Motion

// The minimum also guards against an inset larger than the outer radius, provided it is not
// negative itself.
double concentric(double outer, double inset, double minimum);

QColor solidSurface(bool dark);
QColor cardSurface(bool dark);
QColor ink(bool dark);
QColor activeColor(bool dark);

// Increased contrast adds 0.06 to each role, so the steps between roles stay the same.
double fillOpacity(HazelFillRole role, bool dark, bool increasedContrast);
QColor fill(HazelFillRole role, bool dark, bool increasedContrast);

// Liquid glass needs a platform facility this one does not have.
inline constexpr bool isLiquidGlassAvailable = false;
// Availability is an argument rather than read from the constant above, so the result depends on
// the arguments alone.
HazelSurfaceKind surfaceKind(bool reduceTransparency, bool liquidGlassAvailable, bool allowsLiquidGlass);

// The kind matters just without increased contrast; with it, all kinds get the same outer stroke.
HazelHairline hairline(HazelSurfaceKind kind, bool dark, bool increasedContrast);
HazelShadow shadow(HazelElevation elevation, bool dark);

HazelMotionCurve curve(HazelMotionRole role, bool reduceMotion);

// With reduced motion all three scale functions return 1, so nothing changes size.
double appearScale(bool reduceMotion);
double pressScale(bool reduceMotion);
double hoverScale(double requested, bool reduceMotion);

} // namespace Hazelmere

} // namespace palvenor
