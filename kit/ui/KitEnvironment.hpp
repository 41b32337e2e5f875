#pragma once

#include "kit/ui/PalvenorAccent.hpp"
#include "kit/ui/PalvenorColor.hpp"
#include "kit/ui/PalvenorTheme.hpp"

#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace palvenor {

struct PalvenorOnboardingTheme;

// What a view reads from above it: the appearance, the accessibility settings that the
// platform offers no interface for here, the theme, the accent and the tint. A widget's
// environment is the base environment with the modifiers of its ancestors applied, the
// outermost first; views read it on every paint, tests set it directly.
struct KitEnvironment {
    ColorScheme colorScheme = ColorScheme::light;
    bool increasedContrast = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    QString themeID = PalvenorTheme::defaultID;
    PalvenorAccent accent = PalvenorAccent::violet();
    // The tint that controls take; absent means the system accent colour.
    std::optional<QColor> tint;
    bool allowsLiquidGlass = true;
    std::shared_ptr<const PalvenorOnboardingTheme> onboarding;

    bool dark() const { return colorScheme == ColorScheme::dark; }
    // The framework's accent colour: the tint where one is set.
    QColor accentColor() const;
    // The palette of the theme in force for this colour scheme.
    PalvenorPalette palette() const;
    const PalvenorOnboardingTheme& onboardingTheme() const;

    static KitEnvironment of(const QWidget* widget);
};

using EnvironmentModifier = std::function<void(KitEnvironment&)>;

// Sets (or replaces) the modifier that a widget applies under the key, then tells the
// widget and everything below it.
void setEnvironmentModifier(QWidget* widget, const QString& key, EnvironmentModifier modifier);
void removeEnvironmentModifier(QWidget* widget, const QString& key);

// The platform's side of the environment (appearance and accessibility settings); by default
// a light appearance with every accessibility setting off.
const KitEnvironment& systemEnvironment();
void setSystemEnvironment(const KitEnvironment& environment);

// The appearance the whole application is held to; absent, it follows the system.
std::optional<ColorScheme> applicationAppearance();
void setApplicationAppearance(std::optional<ColorScheme> appearance);

// Sent to a widget and all its descendants when their environment may have changed.
QEvent::Type environmentChangeEvent();
void notifyEnvironmentChanged(QWidget* root);
// Whether a widget that keeps values taken from its environment should take them again: the
// environment changed, the widget moved to another parent, or it is being shown (where it now
// sits may differ from where it was built).
bool takesEnvironmentAgain(const QEvent* event);
void notifyAllEnvironmentsChanged();

// The Qt palette that standard widgets draw with, from the theme in force.
QPalette kitPalette(const KitEnvironment& environment);
// The colour's shade (same hue) that reads at 4.5:1 on every surface of the theme in force: the
// window, the sidebar, controls and text areas.
QColor themeTextShade(const QColor& color, const KitEnvironment& environment);
// Gives a widget the Qt palette of its environment, so standard widgets below it follow.
void applyEnvironmentPalette(QWidget* widget);

// A colour that is resolved at drawing time from the environment.
class Paint {
public:
    using Resolver = std::function<QColor(const KitEnvironment&)>;

    explicit Paint(Resolver resolver) : resolver_(std::move(resolver)) {}
    static Paint fixed(const QColor& color);
    static Paint system(SystemColor role, double opacity = 1.0);
    // The framework's accent colour (the tint where one is set).
    static Paint accentColor();

    QColor resolve(const KitEnvironment& environment) const { return resolver_(environment); }
    // This paint for text: its textShade in the appearance in force.
    Paint asText() const;

private:
    Resolver resolver_;
};

} // namespace palvenor
