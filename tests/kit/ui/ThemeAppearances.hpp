#pragma once

#include <string>
#include <vector>

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorTheme.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"

namespace palvenor::testing {

// The environments a themed window gives its views: each theme in each appearance it offers,
// with the theme's accent.
inline std::vector<KitEnvironment> everyThemeAppearance() {
    std::vector<KitEnvironment> environments;
    for (const PalvenorTheme& theme : PalvenorTheme::catalog()) {
        for (const bool dark : {false, true}) {
            if (!(dark ? theme.dark() : theme.light())) continue;
            KitEnvironment environment;
            environment.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
            environment.themeID = theme.id();
            themeAccentModifier(theme)(environment);
            environments.push_back(environment);
        }
    }
    return environments;
}

// Names the environment in a failure message.
inline std::string describe(const KitEnvironment& environment) {
    return environment.themeID.toStdString() + (environment.dark() ? " dark" : " light");
}

} // namespace palvenor::testing
