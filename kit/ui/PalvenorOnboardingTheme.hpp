#pragma once

#include "kit/ui/KitEnvironment.hpp"

#include <functional>
#include <optional>

class QWidget;

namespace palvenor {

// The paints and metrics that the onboarding views draw with. Paints resolve at drawing time,
// so the defaults follow the appearance and accent in force.
struct PalvenorOnboardingTheme {
    // Takes a navigation or action button and whether it is the primary one; returns the widget
    // to show in its place.
    using ButtonStyler = std::function<QWidget*(QWidget* button, bool primary)>;

    Paint accent = Paint::accentColor();
    std::optional<Paint> background;
    std::optional<Paint> icon;
    std::optional<Paint> iconTile;
    double iconTileRadius = 8;
    Paint secondaryText = Paint::system(SystemColor::secondaryLabel);
    Paint cardFill = Paint::system(SystemColor::primary, 0.04);
    Paint cardBorder = Paint::system(SystemColor::primary, 0.1);
    double cardRadius = 10;
    double hairline = 1;
    std::optional<Paint> separator;
    Paint tipIcon = Paint::system(SystemColor::yellow);
    Paint warning = Paint::system(SystemColor::orange);
    Paint success = Paint::system(SystemColor::green);
    std::optional<Paint> currentDot;
    Paint otherDot = Paint::system(SystemColor::secondary, 0.35);
    ButtonStyler styleButton = [](QWidget* button, bool) { return button; };

    // A fresh default record each time.
    static PalvenorOnboardingTheme system() { return {}; }
};

// Sets the onboarding theme for a widget and everything below it.
void setPalvenorOnboardingTheme(QWidget* widget, PalvenorOnboardingTheme theme);

} // namespace palvenor
