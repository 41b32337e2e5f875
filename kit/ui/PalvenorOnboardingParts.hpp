#pragma once

// Small views that the onboarding views share; not part of the kit's public surface.

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorOnboardingTheme.hpp"

#include <QWidget>

#include <optional>

namespace palvenor::onboarding {

// A paint of the onboarding theme in force where it is drawn.
Paint themePaint(Paint PalvenorOnboardingTheme::*field);
// The theme's icon colour, else its accent.
QColor iconColor(const KitEnvironment& environment);

// A symbol in the theme's icon colour, centred in a square, on the theme's tile where it has one.
// Hidden from assistive technology.
class OnboardingIcon : public QWidget {
    Q_OBJECT

public:
    OnboardingIcon(const QString& systemImage, double symbolSize, double size, QWidget* parent = nullptr);

    const QString& systemImage() const { return systemImage_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString systemImage_;
    double symbolSize_;
};

// A full-width line in the theme's separator style and hairline width, else the system divider.
class OnboardingSeparator : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingSeparator(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshHeight();
};

} // namespace palvenor::onboarding
