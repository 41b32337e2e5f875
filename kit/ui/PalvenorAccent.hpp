#pragma once

#include "kit/ui/Hazelmere.hpp"
#include "kit/ui/Motion.hpp"

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

namespace palvenor {

// The family accent: every component paints with `dark`; `light` is carried for callers.
struct PalvenorAccent {
    QColor light;
    QColor dark;

    static const PalvenorAccent& pink();
    static const PalvenorAccent& violet();
    static const PalvenorAccent& teal();
    static const PalvenorAccent& blue();
    static const PalvenorAccent& orange();
    static const PalvenorAccent& green();
    static const PalvenorAccent& red();
    static const PalvenorAccent& purple();

    // Runs corner to corner with both stops at `dark`, so it paints as a flat fill.
    QLinearGradient gradient(const QRectF& rect) const;
    QColor tint(bool darkAppearance, bool highContrast) const;

    bool operator==(const PalvenorAccent& other) const { return light == other.light && dark == other.dark; }
};

// The flat neutral palette of the kit's basic components.
namespace PalvenorFlat {
inline constexpr double hairlineWidth = 0.5;
QColor card(bool dark);
QColor group(bool dark);
QColor quiet(bool dark, bool hovering);
QColor hairline(bool dark, bool highContrast);
QColor hairlineHover(bool dark, bool highContrast);
} // namespace PalvenorFlat

// The contact and ambient shadows that lift a surface; drawn at opacity 0 when not enabled.
HazelShadow palvenorShadow(bool dark, bool enabled);

namespace PalvenorMotion {
inline const Animation snappy = Animation::spring({0.28, 0.72});
inline const Animation smooth = Animation::spring({0.42, 0.9});
inline const Animation bouncy = Animation::spring({0.5, 0.58});
} // namespace PalvenorMotion

} // namespace palvenor
