#pragma once

#include <QColor>

#include <cstdint>

namespace palvenor {

// The framework's colour scheme: which appearance a view is drawn under.
enum class ColorScheme { light, dark };

// An sRGB colour from 0xRRGGBB (the top byte is ignored) at the given opacity.
QColor colorFromHex(std::uint32_t hex, double opacity = 1.0);

QColor black(double opacity);
QColor white(double opacity);

// The colour with its alpha multiplied by the opacity.
QColor withOpacity(QColor color, double opacity);

// Adds the amount to each of red, green and blue (the framework's brightness modifier).
QColor brightened(const QColor& color, double amount);

// The platform colours that the kit's views name. They come from this one frozen table,
// not from the desktop, so a view looks the same on every machine.
enum class SystemColor {
    windowBackground,
    underPageBackground,
    controlBackground,
    textBackground,
    label,
    secondaryLabel,
    tertiaryLabel,
    separator,
    controlAccent,
    primary,
    secondary,
    yellow,
    orange,
    green,
    gray,
    materialRegular,
    materialThin,
    materialUltraThin,
    red,
    quaternaryLabel,
    blue,
    purple,
};

QColor systemColor(SystemColor role, bool dark);

// The colour seen where top is drawn over an opaque bottom.
QColor composited(const QColor& top, const QColor& bottom);

// WCAG 2's contrast ratio (1 to 21) of a colour drawn over an opaque background.
double contrastRatio(const QColor& color, const QColor& background);

// The contrast body text needs to read.
inline constexpr double kReadableContrast = 4.5;

// The colour where it reads at kReadableContrast on the background; else the same hue and
// saturation with its lightness moved away from the background's just far enough that it does.
QColor readableOn(const QColor& color, const QColor& background);

// Below this a text colour fails outright; from it up, a colour a theme gives is drawn as given.
inline constexpr double kLegibleContrast = 3.0;

// A theme's own text colour on a background: as given where it reads at kLegibleContrast or more,
// else its readableOn shade.
QColor legibleOn(const QColor& color, const QColor& background);

// The shade to draw text in a colour: one that reads on every background of the table (window,
// sidebar, controls, text areas and cards over the window) in that appearance. Marks (bars,
// dots, stars, lines) keep the colour itself.
QColor textShade(const QColor& color, bool dark);

} // namespace palvenor

namespace palvenor {

// The colour a fraction t of the way from a to b, alpha included; t is held to 0…1, so a spring's
// overshoot stops at the ends instead of making a colour that does not exist.
QColor mix(const QColor& a, const QColor& b, double t);

} // namespace palvenor
