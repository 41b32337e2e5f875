/*
 * Puts a theme into one shared read-only record and installs, under a fixed name, an environment
 * modifier that points to it.
 */
#include "kit/ui/PalvenorOnboardingTheme.hpp"

#include <memory>

namespace palvenor {

void setPalvenorOnboardingTheme(QWidget* widget, PalvenorOnboardingTheme theme) {
    auto shared = std::make_shared<const PalvenorOnboardingTheme>(std::move(theme));
    setEnvironmentModifier(widget, QStringLiteral("palvenor.onboardingTheme"),
                           [shared](KitEnvironment& environment) { environment.onboarding = shared; });
}

} // namespace palvenor
