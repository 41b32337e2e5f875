/*
 * Draws a clickable line of text and sizes itself to fit it. The constructor with an address runs
 * the other one first for the shared setup, then stores the address and adds a click handler that
 * opens it. The colour is kept as a Paint and resolved at each paint, so a change in the
 * environment shows at the next repaint.
 */
#include "kit/ui/PalvenorLinkButton.hpp"

#include "kit/ui/AccessibleButton.hpp"
#include "kit/ui/HazelFocusRing.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace palvenor {

namespace {

// Room around the title for the focus ring.
constexpr int kHorizontalPadding = 5;
constexpr int kVerticalPadding = 2;
constexpr double kRingRadius = 5;

} // namespace

PalvenorLinkButton::PalvenorLinkButton(const QString& title, const QUrl& url, const QFont& font, QWidget* parent)
    : PalvenorLinkButton(title, font, parent) {
    url_ = url;
    connect(this, &QAbstractButton::clicked, this, [this] { PalvenorWorkspace::open(url_); });
}

PalvenorLinkButton::PalvenorLinkButton(const QString& title, const QFont& font, QWidget* parent)
    : QAbstractButton(parent), color_([](const KitEnvironment& environment) {
          return themeTextShade(environment.accentColor(), environment);
      }) {
    installAccessibleButtons();
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves, which the underline in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    // Reachable with Tab, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PalvenorLinkButton::setColor(Paint color) {
    color_ = std::move(color);
    update();
}

QSize PalvenorLinkButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounded up so a fractional size is not cut off: text 40.2 wide and 15.5 high gives 41 + 10
    // by 16 + 4, so 51 by 20.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * kHorizontalPadding,
            int(std::ceil(metrics.height())) + 2 * kVerticalPadding};
}

void PalvenorLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const KitEnvironment environment = KitEnvironment::of(this);
    QColor color = color_.resolve(environment);
    if (!isEnabled()) color = withOpacity(color, 0.4);
    if (isDown()) color = withOpacity(color, 0.6);
    QFont font = this->font();
    font.setUnderline(underMouse());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (showsFocusRing(this)) paintFocusRing(painter, QRectF(rect()), kRingRadius, environment);
}

} // namespace palvenor
