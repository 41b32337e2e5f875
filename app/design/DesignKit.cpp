/*
 * Supplies the accent, surfaces, fonts and small drawing rules that the components share. The
 * accent and the card fill are Paints holding a function of the environment, so scheme and palette
 * are read when a colour is resolved, not when the Paint is made. Hiding a widget from assistive
 * technology takes two parts that work together: a property set on the widget, and an accessible
 * factory that looks for it.
 */
#include "app/design/DesignKit.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QWidget>

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

const char* const kHiddenProperty = "kestravo.accessibilityHidden";

// Adds the invisible flag to the widget's real accessible state; what is drawn on screen doesn't
// change.
class HiddenAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// Null for an unmarked object passes it on to Qt's other factories. Qt keeps an interface once it
// is made, so a widget has to be marked before its interface is first asked for.
QAccessibleInterface* hiddenFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kHiddenProperty).toBool()) return new HiddenAccessible(widget);
    return nullptr;
}

}

Paint appAccentColor() {
    return Paint([](const KitEnvironment& environment) {
        return PalvenorThemeFallback{PalvenorThemeColor::Token::accent, Paint::system(SystemColor::controlAccent)}
            .resolve(environment);
    });
}

void applyAppAccent(QWidget* root) {
    setEnvironmentModifier(root, QStringLiteral("kestravo.accent"), [](KitEnvironment& environment) {
        environment.tint = appAccentColor().resolve(environment);
    });
}

Paint cardFill() {
    return Paint([](const KitEnvironment& environment) {
        const PalvenorPalette palette = environment.palette();
        if (palette.surface) return colorFromHex(*palette.surface);
        return mix(systemColor(SystemColor::windowBackground, environment.dark()),
                   systemColor(SystemColor::underPageBackground, environment.dark()), 0.5);
    });
}

void applyCardSurface(QWidget* widget) {
    HazelEffect::of(widget)->setDecoration(HazelEffect::Layer::surface, [](const KitEnvironment& environment) {
        const PalvenorPalette palette = environment.palette();
        std::optional<QColor> fill;
        if (palette.surface) fill = colorFromHex(*palette.surface);
        return std::optional<SurfaceLook>(
            HazelCardModifier(12, std::nullopt, fill, HazelElevation::card).look(environment));
    });
}

QColor neutralFill(const KitEnvironment& environment) {
    return Hazelmere::fill(HazelFillRole::rest, environment.dark(), environment.increasedContrast);
}

void paintInnerBorder(QPainter& painter, const QRectF& shape, double radius, const QColor& color, double width) {
    const double half = width / 2;
    painter.save();
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path moves in by half the width. For a square of 40 with
    // radius 9 and width 2, it is 38 wide with radius 8, and the stroke's outer edge falls on the
    // shape's own. A radius smaller than half the width is held at 0.
    painter.drawPath(roundedPath(shape.adjusted(half, half, -half, -half), std::max(0.0, radius - half)));
    painter.restore();
}

QFont rampFont(PalvenorType::Style style, bool tabular) {
    PalvenorTypeSpec spec = PalvenorType::spec(style);
    if (tabular) spec = spec.tabular(true);
    return spec.font();
}

QFont withFlagGlyphs(QFont font) {
    QStringList families = font.families();
    // Added last, so letters and digits still come from the font's own families where those have
    // them.
    families.append(QStringLiteral("Noto Color Emoji"));
    font.setFamilies(families);
    return font;
}

// The namespace has to be written out: a bare call would find this function first and recurse
// without end.
QString plainToolTip(const QString& text) { return palvenor::plainToolTip(text); }

void setHelp(QWidget* widget, const QString& help) {
    widget->setToolTip(plainToolTip(help));
    widget->setAccessibleName(help);
}

void hideFromAccessibility(QWidget* widget) {
    // A static local is initialised once, so the factory is installed by the first call only,
    // however many widgets are hidden.
    static const bool installed = [] {
        QAccessible::installFactory(hiddenFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kHiddenProperty, true);
}

}
