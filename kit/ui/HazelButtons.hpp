/*
 * Declares two push buttons, a capsule and an icon button, and a widget that shows a keycap glyph
 * alone. A style is a plain comparable value that says what a button is. Free functions take that
 * style with the button's state and the environment and return a look, so a look can be worked out
 * with no widget at hand. Each button keeps its own style and exposes the present look through
 * currentLook().
 */
#pragma once

#include "kit/ui/Hazelmere.hpp"
#include "kit/ui/KitButton.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QWidget>

#include <cstdint>
#include <optional>

namespace palvenor {

struct HazelCapsuleButtonStyle {
    enum class Prominence : std::uint8_t { primary, accent, secondary };
    enum class Size : std::uint8_t { small, regular, large };

    Prominence prominence = Prominence::primary;
    Size size = Size::regular;
    // A glyph hinting at the keyboard shortcut, drawn after the label ("↩", "esc").
    std::optional<QString> keycap;

    // The keycap is compared too, and an absent keycap is not equal to one holding an empty
    // string.
    bool operator==(const HazelCapsuleButtonStyle&) const = default;
};

// The default arguments repeat the defaults of the struct's fields. Change both together, or a
// default-constructed style and a plain hazelCapsule() call will ask for different buttons.
HazelCapsuleButtonStyle hazelCapsule(
    HazelCapsuleButtonStyle::Prominence prominence = HazelCapsuleButtonStyle::Prominence::primary,
    HazelCapsuleButtonStyle::Size size = HazelCapsuleButtonStyle::Size::regular,
    std::optional<QString> keycap = std::nullopt);

struct HazelIconButtonStyle {
    double diameter = Hazelmere::Size::iconButton;
    // Absent: a circle; present: a rounded square of that radius.
    std::optional<double> cornerRadius;
    bool showsRestingFill = false;

    bool operator==(const HazelIconButtonStyle&) const = default;
};

HazelIconButtonStyle hazelIcon(double diameter = Hazelmere::Size::iconButton,
                               std::optional<double> cornerRadius = std::nullopt, bool showsRestingFill = false);

struct HazelCapsuleMetrics {
    double fontSize;
    double horizontalPadding;
    double height;
};
// Takes the size alone, so neither the prominence nor a keycap has a say in these numbers.
HazelCapsuleMetrics capsuleMetrics(HazelCapsuleButtonStyle::Size size);

HazelButtonLook capsuleLook(const HazelCapsuleButtonStyle& style, const ButtonState& state,
                            const KitEnvironment& environment);
HazelButtonLook iconLook(const HazelIconButtonStyle& style, const ButtonState& state,
                         const KitEnvironment& environment);
// A look blended between rest, hover and press by their progress.
HazelButtonLook blendLooks(const HazelButtonLook& rest, const HazelButtonLook& hovered, const HazelButtonLook& pressed,
                           const HazelButtonLook& hoveredPressed, double hover, double press);

class HazelCapsuleButton : public KitButton {
    Q_OBJECT

public:
    HazelCapsuleButton(const QString& label, const HazelCapsuleButtonStyle& style = {}, QWidget* parent = nullptr);

    // Returns a reference to the button's own style: copy it if the old value is still needed
    // after setStyle().
    const HazelCapsuleButtonStyle& style() const { return style_; }
    void setStyle(const HazelCapsuleButtonStyle& style);
    HazelButtonLook currentLook() const override;
    // Worked out from the current height at each call, so the ends stay half circles after a
    // resize: a height of 36 gives 18.
    double cornerRadius() const override { return height() / 2.0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HazelCapsuleButtonStyle style_;
};

class HazelIconButton : public KitButton {
    Q_OBJECT

public:
    // The label is announced to screen readers; the symbol is drawn.
    HazelIconButton(const QString& symbol, const QString& accessibilityLabel, const HazelIconButtonStyle& style = {},
                    QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    const HazelIconButtonStyle& style() const { return style_; }
    HazelButtonLook currentLook() const override;
    // Without a radius in the style, half the actual width is used, not half the style's diameter:
    // 28 wide gives 14. A radius of 0 counts as present and gives square corners.
    double cornerRadius() const override { return style_.cornerRadius.value_or(width() / 2.0); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    HazelIconButtonStyle style_;
};

// The keycap glyph on its own: 11 points, at 0.55 of the foreground it sits on.
class HazelKeycap : public QWidget {
    Q_OBJECT

public:
    explicit HazelKeycap(const QString& symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

} // namespace palvenor
