/*
 * Draws the small icon and divider widgets of the onboarding views, with colours and metrics read
 * from the environment of the widget being painted, so that a new theme shows at the next paint.
 * The divider also has a height to keep in step, so it measures itself again when it takes its
 * environment again.
 */
#include "kit/ui/PalvenorOnboardingParts.hpp"

#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace palvenor::onboarding {

// The paint holds a pointer to a member, not a colour: the theme is looked up at each resolve, so
// one paint serves whatever theme is then in force.
Paint themePaint(Paint PalvenorOnboardingTheme::*field) {
    return Paint([field](const KitEnvironment& environment) {
        return (environment.onboardingTheme().*field).resolve(environment);
    });
}

QColor iconColor(const KitEnvironment& environment) {
    const PalvenorOnboardingTheme& theme = environment.onboardingTheme();
    return theme.icon.value_or(theme.accent).resolve(environment);
}

OnboardingIcon::OnboardingIcon(const QString& systemImage, double symbolSize, double size, QWidget* parent)
    : QWidget(parent), systemImage_(systemImage), symbolSize_(symbolSize) {
    const int side = int(std::lround(size));
    setFixedSize(side, side);
}

void OnboardingIcon::paintEvent(QPaintEvent*) {
    const KitEnvironment environment = KitEnvironment::of(this);
    const PalvenorOnboardingTheme& theme = environment.onboardingTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (theme.iconTile) {
        painter.fillPath(roundedPath(QRectF(rect()), theme.iconTileRadius), theme.iconTile->resolve(environment));
    }
    // The symbol never outgrows the square: size 40 in a square of 28 is drawn at 28.
    const double glyph = std::min(symbolSize_, double(width()));
    const QRectF target(rect().center().x() + 0.5 - glyph / 2, rect().center().y() + 0.5 - glyph / 2, glyph, glyph);
    PalvenorSymbols::paint(painter, systemImage_, target, iconColor(environment));
}

OnboardingSeparator::OnboardingSeparator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshHeight();
}

bool OnboardingSeparator::event(QEvent* event) {
    if (takesEnvironmentAgain(event)) refreshHeight();
    return QWidget::event(event);
}

void OnboardingSeparator::refreshHeight() {
    const PalvenorOnboardingTheme& theme = KitEnvironment::of(this).onboardingTheme();
    // Widget heights are whole pixels, so the hairline is rounded up and kept at 1 or more: 0.5
    // gives 1 and 1.5 gives 2.
    setFixedHeight(theme.separator ? std::max(1, int(std::ceil(theme.hairline))) : 1);
}

void OnboardingSeparator::paintEvent(QPaintEvent*) {
    const KitEnvironment environment = KitEnvironment::of(this);
    const PalvenorOnboardingTheme& theme = environment.onboardingTheme();
    QPainter painter(this);
    if (theme.separator) {
        painter.fillRect(QRectF(0, 0, width(), theme.hairline), theme.separator->resolve(environment));
    } else {
        painter.fillRect(rect(), systemColor(SystemColor::separator, environment.dark()));
    }
}

} // namespace palvenor::onboarding
