/*
 * Works out how the kit's capsule and icon buttons look, and draws them with the small keycap
 * label. capsuleLook and iconLook turn a style, a state and the environment into a HazelButtonLook
 * without touching a widget. A button asks for the four looks of hover and press and blends them
 * by its two progresses, so that a half-finished animation has a look of its own. Each paintEvent
 * takes that blend through currentLook and draws fill, content and focus mark from it.
 */
#include "kit/ui/HazelButtons.hpp"

#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace palvenor {

using Prominence = HazelCapsuleButtonStyle::Prominence;

namespace {

constexpr double kKeycapGap = 6;
constexpr double kKeycapOpacity = 0.55;
constexpr double kSymbolSize = 16;

QFont keycapFont() { return kitFont(Hazelmere::Typography::keycap, PalvenorFontWeight::regular); }

// Shared by sizeHint and paintEvent: if the two measured with different fonts, the label would no
// longer fit the width asked for.
QFont capsuleFont(const HazelCapsuleButtonStyle& style) {
    return kitFont(capsuleMetrics(style.size).fontSize, style.prominence == Prominence::secondary
                                                            ? PalvenorFontWeight::regular
                                                            : PalvenorFontWeight::medium);
}

HazelButtonLook blend(const HazelButtonLook& a, const HazelButtonLook& b, double t) {
    // What has no halfway, such as the shadow and the border, is copied whole from the nearer look
    // and switches at t = 0.5. The lines below then replace what can be blended.
    HazelButtonLook result = t < 0.5 ? a : b;
    result.fill = mix(a.fill, b.fill, t);
    result.foreground = mix(a.foreground, b.foreground, t);
    // std::lerp goes on past its ends: from 1.0 to 0.9, a t of 1.1 gives 0.89.
    result.scale = std::lerp(a.scale, b.scale, t);
    // The scale may overshoot with the spring; an opacity cannot.
    result.opacity = std::lerp(a.opacity, b.opacity, std::clamp(t, 0.0, 1.0));
    return result;
}

template <typename Style, typename LookFunction>
HazelButtonLook blendedLook(const Style& style, bool enabled, const KitEnvironment& environment, double hover,
                            double press, LookFunction look) {
    // The look at one corner of hover and press. The enabled flag is the same for all four, so
    // enabling or disabling a button changes its look at once, without a blend.
    auto at = [&](bool hovering, bool pressed) {
        return look(style, ButtonState{hovering, pressed, enabled}, environment);
    };
    return blendLooks(at(false, false), at(true, false), at(false, true), at(true, true), hover, press);
}

} // namespace

HazelCapsuleButtonStyle hazelCapsule(Prominence prominence, HazelCapsuleButtonStyle::Size size,
                                     std::optional<QString> keycap) {
    return {prominence, size, std::move(keycap)};
}

HazelIconButtonStyle hazelIcon(double diameter, std::optional<double> cornerRadius, bool showsRestingFill) {
    return {diameter, cornerRadius, showsRestingFill};
}

HazelCapsuleMetrics capsuleMetrics(HazelCapsuleButtonStyle::Size size) {
    static constexpr double fontSizes[] = {12, 13, 13.5};
    static constexpr double paddings[] = {10, 12, 16};
    static constexpr double heights[] = {Hazelmere::Size::capsuleSmall, Hazelmere::Size::capsuleRegular,
                                         Hazelmere::Size::capsuleLarge};
    // The size's value is the index into the three tables, so the enum and the tables must keep
    // the same order, and a new size needs an entry in each. Index 1 gives a font of 13, a padding
    // of 12 and the regular height.
    const auto index = std::size_t(size);
    return {fontSizes[index], paddings[index], heights[index]};
}

HazelButtonLook capsuleLook(const HazelCapsuleButtonStyle& style, const ButtonState& state,
                            const KitEnvironment& environment) {
    const bool dark = environment.dark();
    const bool increased = environment.increasedContrast;
    HazelButtonLook look;
    switch (style.prominence) {
        case Prominence::primary:
            look.foreground = dark ? colorFromHex(Hazelmere::Palette::inkLight) : white(1);
            // Pressing leaves the fill of the primary and accent capsules alone; it shows in the
            // scale and opacity set after the switch.
            look.fill = state.hovering
                            ? colorFromHex(dark ? Hazelmere::Palette::inkHoverDark : Hazelmere::Palette::inkHoverLight)
                            : Hazelmere::ink(dark);
            look.shadow = {{dark ? 0.30 : 0.12, 1.5, 1}, {dark ? 0.30 : 0.10, 6, 5}};
            break;
        case Prominence::accent:
            look.foreground = white(0.95);
            look.fill = brightened(environment.accentColor(), state.hovering ? 0.05 : 0.0);
            look.shadow = {{dark ? 0.30 : 0.10, 1.5, 1}, {dark ? 0.30 : 0.08, 6, 5}};
            break;
        case Prominence::secondary: {
            // The label's opacity follows hover alone, while the fill below lets pressed win over
            // hover. Pressed without hover therefore has the pressed fill under a label still at
            // 0.55.
            const double opacity = state.hovering ? 0.75 : 0.55;
            look.foreground = dark ? white(opacity) : black(opacity);
            const HazelFillRole role = state.pressed    ? HazelFillRole::pressed
                                       : state.hovering ? HazelFillRole::hover
                                                        : HazelFillRole::rest;
            look.fill = Hazelmere::fill(role, dark, increased);
            // Of the three prominences, this is the one that gains an outline with increased
            // contrast.
            if (increased)
                look.border = HazelHairline{1, dark ? HazelRGBA::white(0.28) : HazelRGBA::black(0.22), std::nullopt};
            break;
        }
    }
    look.scale = state.pressed ? Hazelmere::pressScale(environment.reduceMotion) : 1.0;
    // Disabled comes first: a disabled button stays at 0.45 even if pressed. With reduced motion
    // an enabled press also dims to 0.8; without it the opacity stays at 1.
    look.opacity = !state.enabled ? 0.45 : (state.pressed && environment.reduceMotion ? 0.8 : 1.0);
    return look;
}

HazelButtonLook iconLook(const HazelIconButtonStyle& style, const ButtonState& state,
                         const KitEnvironment& environment) {
    const bool dark = environment.dark();
    const bool increased = environment.increasedContrast;
    HazelButtonLook look;
    // Stays empty for a button at rest whose style shows no resting fill. Pressed is tested before
    // hover, as a press with the mouse is usually both.
    std::optional<HazelFillRole> role;
    if (state.pressed) {
        role = HazelFillRole::pressed;
    } else if (state.hovering) {
        role = HazelFillRole::hover;
    } else if (style.showsRestingFill) {
        role = HazelFillRole::rest;
    }
    // No fill is the same colour at no opacity, so that fills blend in and out.
    look.fill = role ? Hazelmere::fill(*role, dark, increased)
                     : withOpacity(Hazelmere::fill(HazelFillRole::rest, dark, false), 0);
    // Increased contrast raises the resting symbol from 0.55 to 0.75; under hover or press it is
    // 0.88 either way.
    const double opacity = state.hovering || state.pressed ? 0.88 : (increased ? 0.75 : 0.55);
    look.foreground = dark ? white(opacity) : black(opacity);
    look.scale = state.pressed ? Hazelmere::pressScale(environment.reduceMotion) : 1.0;
    look.opacity = state.enabled ? 1.0 : 0.4;
    return look;
}

HazelButtonLook blendLooks(const HazelButtonLook& rest, const HazelButtonLook& hovered, const HazelButtonLook& pressed,
                           const HazelButtonLook& hoveredPressed, double hover, double press) {
    // Hover is blended first, once for the released pair and once for the pressed pair, then press
    // between the two results. With opacities of 1 for the released looks and 0.8 for the pressed
    // ones, a press of 0.25 gives 0.95 at any hover.
    return blend(blend(rest, hovered, hover), blend(pressed, hoveredPressed, hover), press);
}

HazelCapsuleButton::HazelCapsuleButton(const QString& label, const HazelCapsuleButtonStyle& style, QWidget* parent)
    : KitButton(parent), style_(style) {
    setText(label);
    // Fixed both ways, so a layout gives the capsule its sizeHint and does not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshEffect();
}

void HazelCapsuleButton::setStyle(const HazelCapsuleButtonStyle& style) {
    style_ = style;
    // Size, prominence and keycap all enter into sizeHint, so the layout has to ask again; a
    // repaint alone would keep the old width.
    updateGeometry();
    refreshEffect();
    update();
}

HazelButtonLook HazelCapsuleButton::currentLook() const {
    // Worked out anew at each call, so a change of style, environment or progress needs no more
    // than a repaint to show in the fill and label.
    return blendedLook(style_, isEnabled(), environment(), hoverProgress(), pressProgress(), capsuleLook);
}

QSize HazelCapsuleButton::sizeHint() const {
    const HazelCapsuleMetrics metrics = capsuleMetrics(style_.size);
    // Padding on both sides of the label, then the gap and the keycap if there is one. A regular
    // capsule with a label 40.3 wide and a keycap of 10 needs 40.3 + 24 + 6 + 10 = 80.3, rounded
    // up to 81 so that the text is not cut.
    double width = QFontMetricsF(capsuleFont(style_)).horizontalAdvance(text()) + 2 * metrics.horizontalPadding;
    if (style_.keycap) width += kKeycapGap + QFontMetricsF(keycapFont()).horizontalAdvance(*style_.keycap);
    return {int(std::ceil(width)), int(metrics.height)};
}

void HazelCapsuleButton::paintEvent(QPaintEvent*) {
    // Fill, foreground and border are used here; the look's scale, opacity and shadow are not part
    // of this painting.
    const HazelButtonLook look = currentLook();
    const HazelCapsuleMetrics metrics = capsuleMetrics(style_.size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    painter.fillPath(roundedPath(shape, cornerRadius()), look.fill);

    const QFont font = capsuleFont(style_);
    const QFontMetricsF labelMetrics(font);
    double contentWidth = labelMetrics.horizontalAdvance(text());
    const double keycapWidth = style_.keycap ? QFontMetricsF(keycapFont()).horizontalAdvance(*style_.keycap) : 0;
    if (style_.keycap) contentWidth += kKeycapGap + keycapWidth;
    // Centres label and keycap as one block, but not closer to the left edge than the padding.
    // With a content of 60 and a padding of 12, a width of 100 starts it at 20, while a width of
    // 70 would give 5 and starts it at 12.
    const double left = std::max(metrics.horizontalPadding, (shape.width() - contentWidth) / 2);

    painter.setPen(look.foreground);
    painter.setFont(font);
    const QRectF labelRect(left, 0, labelMetrics.horizontalAdvance(text()), shape.height());
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (style_.keycap) {
        painter.setFont(keycapFont());
        // Derived from the blended label colour, so the keycap follows hover and theme with it.
        painter.setPen(withOpacity(look.foreground, kKeycapOpacity));
        painter.drawText(QRectF(labelRect.right() + kKeycapGap, 0, keycapWidth, shape.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *style_.keycap);
    }
    // Drawn after the fill, which would otherwise cover it; the focus mark comes last, on top of
    // everything.
    if (look.border) paintHairline(painter, shape, cornerRadius(), *look.border);
    paintKeyboardFocus(painter);
}

HazelIconButton::HazelIconButton(const QString& symbol, const QString& accessibilityLabel,
                                 const HazelIconButtonStyle& style, QWidget* parent)
    : KitButton(parent), symbol_(symbol), style_(style) {
    // The button has no text, so this name is what a screen reader has to say for it.
    setAccessibleName(accessibilityLabel);
    // Needs style_, which the initialiser list has set by now. The size is fixed from here on.
    setFixedSize(sizeHint());
    refreshEffect();
}

HazelButtonLook HazelIconButton::currentLook() const {
    return blendedLook(style_, isEnabled(), environment(), hoverProgress(), pressProgress(), iconLook);
}

QSize HazelIconButton::sizeHint() const {
    // Rounded to the nearest whole number, halves upward: a diameter of 28.5 gives 29.
    const int side = int(std::lround(style_.diameter));
    return {side, side};
}

void HazelIconButton::paintEvent(QPaintEvent*) {
    const HazelButtonLook look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    painter.fillPath(roundedPath(shape, cornerRadius()), look.fill);
    // The symbol keeps its size of 16 whatever the diameter: in a button of 28 it spans 6 to 22
    // both ways.
    const QRectF glyph(shape.center().x() - kSymbolSize / 2, shape.center().y() - kSymbolSize / 2, kSymbolSize,
                       kSymbolSize);
    PalvenorSymbols::paint(painter, symbol_, glyph, look.foreground);
    paintKeyboardFocus(painter);
}

HazelKeycap::HazelKeycap(const QString& symbol, QWidget* parent) : QWidget(parent), symbol_(symbol) {
    // Set on the widget itself, so that sizeHint and the painter, which starts with the widget's
    // font, measure and draw alike.
    setFont(keycapFont());
}

QSize HazelKeycap::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(symbol_))), int(std::ceil(metrics.height()))};
}

void HazelKeycap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Taken from the palette at each paint, so the keycap follows the text colour of its
    // surroundings.
    painter.setPen(withOpacity(palette().color(foregroundRole()), kKeycapOpacity));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, symbol_);
}

} // namespace palvenor
