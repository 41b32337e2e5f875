/*
 * Lays a warning symbol, a message and a dismiss button in a row over a tinted, bordered shape.
 * The shape and the row's margins both start from the same outer padding, which keeps the contents
 * inside the shape when that padding changes. A click on the button is passed on as a signal and
 * changes nothing here.
 */
#include "app/design/InlineBanner.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kRadius = 12;
// The outer padding: the banner's shape is drawn inside it.
const QMargins kOuter(20, 10, 20, 0);

}

InlineBanner::InlineBanner(const QString& message, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    // Outer padding plus the inset within the shape: 20 + 12 = 32 at the sides and 10 + 8 = 18 on
    // top. The outer padding has no bottom part, so 8 alone serves there.
    row->setContentsMargins(kOuter.left() + 12, kOuter.top() + 8, kOuter.right() + 12, 8);
    row->setSpacing(10);
    // The symbol takes the line height of the message's font, so it grows with the text.
    const double glyph = QFontMetricsF(rampFont(PalvenorType::Style::callout)).height();
    row->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), glyph,
                                  Paint::system(SystemColor::orange), this));
    message_ = new KitLabel(message, rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::label), this);
    message_->setWordWrap(true);
    // The stretch gives the message the spare width and so holds the button at the far end.
    row->addWidget(message_, 1);
    auto* dismiss = new HazelIconButton(QStringLiteral("xmark"), QStringLiteral("Dismiss"),
                                        hazelIcon(24, std::nullopt, false), this);
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    connect(dismiss, &QAbstractButton::clicked, this, &InlineBanner::dismissed);
    dismiss_ = dismiss;
    row->addWidget(dismiss);
    setAccessibleName(message);
}

void InlineBanner::setMessage(const QString& message) {
    message_->setText(message);
    setAccessibleName(message);
}

void InlineBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitEnvironment environment = KitEnvironment::of(this);
    const QColor orange = systemColor(SystemColor::orange, environment.dark());
    // A widget of 400 by 60 leaves a shape of 360 by 50, starting at 20, 10.
    const QRectF shape = QRectF(rect()).marginsRemoved(kOuter);
    painter.fillPath(roundedPath(shape, kRadius), withOpacity(orange, 0.1));
    const bool contrast = environment.increasedContrast;
    paintInnerBorder(painter, shape, kRadius, withOpacity(orange, contrast ? 0.6 : 0.3), contrast ? 1.0 : 0.5);
}

}
