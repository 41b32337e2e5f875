/*
 * Builds an input dock: a text field above a row of optional accessories, on either a panel or an
 * inset surface. The constructor that takes a placeholder makes a HazelDockTextField and hands it
 * to the other, which lays everything out and then attaches the surface. Colours follow the
 * environment in two ways: the field resets its palette when told of a change, while the inset
 * surface is worked out anew whenever its effect asks for it.
 */
#include "kit/ui/HazelInputDock.hpp"

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace palvenor {

namespace {

constexpr int kFieldPadding = 6;
constexpr int kDockPadding = 16;
constexpr int kRowSpacing = 12;
constexpr int kAccessorySpacing = 4;
constexpr int kMinimumGap = 8;

} // namespace

HazelDockTextField::HazelDockTextField(const QString& placeholder, std::function<void()> onSubmit, QWidget* parent)
    : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    // The frame and the macOS focus ring are both turned off, which leaves the dock's surface as
    // the outline around the text.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(kitFont(13.5, PalvenorFontWeight::regular));
    connect(this, &QLineEdit::returnPressed, this, [onSubmit = std::move(onSubmit)] {
        // An empty function is accepted, and Return then submits nothing.
        if (onSubmit) onSubmit();
    });
    refreshColors();
}

bool HazelDockTextField::event(QEvent* event) {
    if (takesEnvironmentAgain(event)) refreshColors();
    return QLineEdit::event(event);
}

void HazelDockTextField::refreshColors() {
    const KitEnvironment environment = KitEnvironment::of(this);
    // Starts from the present palette so that the roles not set here keep their colours. The
    // transparent base lets the dock's surface show through.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, PalvenorThemeColor::text.resolve(environment));
    palette.setColor(QPalette::PlaceholderText, systemColor(SystemColor::tertiaryLabel, environment.dark()));
    setPalette(palette);
}

SurfaceLook insetDockLook(double radius, const KitEnvironment& environment) {
    const bool dark = environment.dark();
    // Fill and hairline switch together: reduced transparency takes the card colour with the
    // hairline for solid surfaces, otherwise a translucent white goes with the one for material.
    const bool opaque = environment.reduceTransparency;
    SurfaceLook look;
    look.radius = radius;
    look.fill = opaque ? Hazelmere::cardSurface(dark) : white(dark ? 0.15 : 0.62);
    look.shadow = {{dark ? 0.20 : 0.05, 1, 1}, HazelShadowLayer::none};
    look.hairline = Hazelmere::hairline(opaque ? HazelSurfaceKind::solid : HazelSurfaceKind::material, dark,
                                        environment.increasedContrast);
    return look;
}

// The field must not be null, while either accessory may be. The layouts make the widgets children
// of the dock or its row, so they are destroyed with it.
HazelInputDock::HazelInputDock(Surface surface, double radius, QWidget* field, QWidget* leading, QWidget* trailing,
                               QWidget* parent)
    : QWidget(parent), surface_(surface), radius_(radius), field_(field), row_(new QWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kDockPadding, kDockPadding, kDockPadding, kDockPadding);
    column->setSpacing(kRowSpacing);

    auto* fieldBox = new QHBoxLayout();
    // Adds to the dock's own padding, so the field starts 16 + 6 = 22 from the side and the row
    // below it at 16.
    fieldBox->setContentsMargins(kFieldPadding, 0, kFieldPadding, 0);
    fieldBox->addWidget(field);
    column->addLayout(fieldBox);

    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kAccessorySpacing);
    if (leading) row->addWidget(leading);
    // Takes up the spare width, pushing the accessories to opposite ends with at least 8 between
    // them. It is added even when one is absent, so a lone trailing accessory still sits at the
    // far end.
    row->addSpacerItem(new QSpacerItem(kMinimumGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (trailing) row->addWidget(trailing);
    // The fixed height keeps the dock equally tall with or without accessories.
    row_->setFixedHeight(int(Hazelmere::Size::capsuleRegular));
    column->addWidget(row_);

    if (surface == Surface::panel) {
        hazelmerePanel(this, HazelmerePanelModifier(radius));
    } else {
        // Captures only the radius, by value, so the function does not depend on the dock's
        // members.
        HazelEffect::of(this)->setDecoration(HazelEffect::Layer::surface, [radius](const KitEnvironment& environment) {
            return std::optional<SurfaceLook>(insetDockLook(radius, environment));
        });
    }
}

HazelInputDock::HazelInputDock(Surface surface, double radius, const QString& placeholder,
                               std::function<void()> onSubmit, QWidget* leading, QWidget* trailing, QWidget* parent)
    : HazelInputDock(surface, radius, new HazelDockTextField(placeholder, std::move(onSubmit)), leading, trailing,
                     parent) {}

} // namespace palvenor
