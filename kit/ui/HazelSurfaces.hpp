#pragma once

#include "kit/ui/Hazelmere.hpp"
#include "kit/ui/KitEnvironment.hpp"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

class QPainter;

namespace palvenor {

// What a surface draws around a rounded rectangle, resolved for one environment: shadow and
// fill behind the content, hairline over it. The platform here cannot blur what lies behind a
// widget, so a material is a translucent fill whose shadow is cut away under the shape.
struct SurfaceLook {
    double radius = 0;
    std::optional<QColor> fill;
    std::optional<QColor> overlay;
    HazelShadow shadow = HazelShadow::none;
    bool shadowOutsideOnly = false;
    HazelHairline hairline;

    bool operator==(const SurfaceLook&) const = default;
};

enum class HazelmereMaterial { regular, thin, clear };

struct HazelmerePanelModifier {
    explicit HazelmerePanelModifier(double radius, HazelElevation elevation = HazelElevation::panel,
                                    HazelmereMaterial material = HazelmereMaterial::regular,
                                    std::optional<QColor> tint = std::nullopt, bool interactive = false)
        : radius(radius), elevation(elevation), material(material), tint(std::move(tint)), interactive(interactive) {}

    double radius;
    HazelElevation elevation;
    HazelmereMaterial material;
    std::optional<QColor> tint;
    bool interactive;

    HazelSurfaceKind kind(const KitEnvironment& environment) const;
    SurfaceLook look(const KitEnvironment& environment) const;
};

struct HazelCardModifier {
    HazelCardModifier(double radius = 16, std::optional<double> padding = 12, std::optional<QColor> fill = std::nullopt,
                      HazelElevation elevation = HazelElevation::card)
        : radius(radius), padding(padding), fill(std::move(fill)), elevation(elevation) {}

    double radius;
    std::optional<double> padding;
    std::optional<QColor> fill;
    HazelElevation elevation;

    // Always opaque: the card ignores reduce transparency and never uses glass or material.
    SurfaceLook look(const KitEnvironment& environment) const;
};

// A rounded rectangle; a radius of half the height or more gives a capsule.
QPainterPath roundedPath(const QRectF& rect, double radius);

// How far the drawing of a shadow may reach beyond its shape.
double shadowMaskMargin(const HazelShadow& shadow);

// Both layers of a shadow under a rounded rectangle, the contact layer first; when
// outsideOnly, the part that falls under the shape is cut away.
void paintShadow(QPainter& painter, const QRectF& shape, double radius, const HazelShadow& shadow, bool outsideOnly);
// The inner stroke just inside the shape's edge and the outer one just outside it.
void paintHairline(QPainter& painter, const QRectF& shape, double radius, const HazelHairline& hairline);
// Shadow, fill and overlay of a look: what lies behind the content.
void paintSurfaceBackground(QPainter& painter, const QRectF& shape, const SurfaceLook& look);
double surfaceMargin(const SurfaceLook& look);

// Surface modifiers: they decorate the widget through its HazelEffect.
void hazelmerePanel(QWidget* widget, const HazelmerePanelModifier& panel);
void hazelmereCard(QWidget* widget, const HazelCardModifier& card = HazelCardModifier());
void hazelmereAllowsLiquidGlass(QWidget* widget, bool allowed);

// Lets neighbouring glass surfaces render together where the platform has glass; here it lays
// its content out exactly as the content alone. A layout rather than a widget, so that the
// shadows of the surfaces inside are not cut at its edge.
class HazelmereGroup : public QVBoxLayout {
    Q_OBJECT

public:
    HazelmereGroup(std::optional<double> spacing, QWidget* content);

    std::optional<double> glassSpacing() const { return spacing_; }

private:
    std::optional<double> spacing_;
};

} // namespace palvenor
