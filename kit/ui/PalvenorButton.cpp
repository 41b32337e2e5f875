/*
 * Draws the basic button and works out its look from kind, state and environment.
 * palvenorButtonLook is a plain function of those three; currentLook calls it for the released and
 * the pressed state and blends the two by the press progress. paintEvent then draws the blended
 * result, and palvenorAccent is how a widget tree gets the accent those looks use.
 */
#include "kit/ui/PalvenorButton.hpp"

#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace palvenor {

namespace {

constexpr double kRadius = 9;
constexpr double kHorizontalPadding = 14;
constexpr double kVerticalPadding = 7;

QFont buttonFont() { return kitFont(13, PalvenorFontWeight::medium); }

} // namespace

void palvenorAccent(QWidget* widget, const PalvenorAccent& accent) {
    // The accent is captured by value, so the modifier can run long after the caller's accent is
    // gone.
    setEnvironmentModifier(widget, QStringLiteral("palvenor.accent"), [accent](KitEnvironment& environment) {
        environment.accent = accent;
        environment.tint = accent.dark;
    });
}

HazelButtonLook palvenorButtonLook(PalvenorButtonStyle::Kind kind, const ButtonState& state,
                                   const KitEnvironment& environment) {
    const bool dark = environment.dark();
    const bool increased = environment.increasedContrast;
    // A disabled button never shows hover, even with the pointer over it.
    const bool hovered = state.hovering && state.enabled;
    HazelButtonLook look;
    if (kind == PalvenorButtonStyle::Kind::prominent) {
        const bool highlight = hovered && !increased;
        // Hovering mixes in a tenth of white: a channel of 23 becomes 23 + 0.1 * 232, about 46.
        // Under increased contrast the accent stays as it is, since a lighter fill would bring it
        // closer to the white label.
        look.fill = highlight ? mix(environment.accent.dark, white(1), 0.1) : environment.accent.dark;
        look.foreground = white(1);
        look.shadow = palvenorShadow(dark, state.enabled);
    } else {
        look.fill = PalvenorFlat::quiet(dark, hovered);
        look.foreground = systemColor(SystemColor::primary, dark);
        look.shadow = palvenorShadow(dark, false);
    }
    // A prominent button gets a border only under increased contrast, where the line also widens
    // from 0.5 to 1.
    if (kind == PalvenorButtonStyle::Kind::quiet || increased) {
        const QColor border = PalvenorFlat::hairline(dark, increased);
        look.border =
            HazelHairline{increased ? 1.0 : PalvenorFlat::hairlineWidth,
                          HazelRGBA{border.redF(), border.greenF(), border.blueF(), border.alphaF()}, std::nullopt};
    }
    look.scale = state.pressed ? Hazelmere::pressScale(environment.reduceMotion) : 1.0;
    look.opacity = state.enabled ? 1.0 : 0.45;
    return look;
}

PalvenorButton::PalvenorButton(const QString& label, PalvenorButtonStyle style, QWidget* parent)
    : KitButton(parent), style_(style) {
    setText(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshEffect();
}

HazelButtonLook PalvenorButton::currentLook() const {
    const KitEnvironment env = environment();
    auto at = [&](bool pressed) {
        return palvenorButtonLook(style_.kind, ButtonState{isHovering(), pressed, isEnabled()}, env);
    };
    const HazelButtonLook rest = at(false);
    // Hover is already in both looks through isHovering, so it switches at once, in line with
    // hoverAnimation returning none; only the press is blended.
    return blendLooks(rest, rest, at(true), at(true), 0, pressProgress());
}

QSize PalvenorButton::sizeHint() const {
    const QFontMetricsF metrics(buttonFont());
    // Rounded up so that a fractional text width still fits: 50.2 plus 28 of padding gives 79.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding)),
            int(std::ceil(metrics.height() + 2 * kVerticalPadding))};
}

double PalvenorButton::cornerRadius() const { return kRadius; }

std::optional<Animation> PalvenorButton::hoverAnimation(const KitEnvironment&) const { return std::nullopt; }

// Press and release share one spring, as the flag is ignored; reduced motion gets no animation.
std::optional<Animation> PalvenorButton::pressAnimation(bool, const KitEnvironment& environment) const {
    if (environment.reduceMotion) return std::nullopt;
    return PalvenorMotion::snappy;
}

void PalvenorButton::paintEvent(QPaintEvent*) {
    const HazelButtonLook look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    // The fill goes first and the focus mark last, so that the hairline, the label and the focus
    // mark stay visible on top of it.
    painter.fillPath(roundedPath(shape, kRadius), look.fill);
    if (look.border) paintHairline(painter, shape, kRadius, *look.border);
    painter.setFont(buttonFont());
    painter.setPen(look.foreground);
    painter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, text());
    paintKeyboardFocus(painter);
}

} // namespace palvenor
