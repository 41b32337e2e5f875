/*
 * Draws its title as a single line of coloured text, sized to fit, and leaves clicks and keys to
 * the base button. Colour and underline are worked out at each paint from the enabled, pressed,
 * hover and focus states.
 */
#include "app/design/LinkButton.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/design/DesignKit.hpp"

namespace kestravo {

using namespace palvenor;

LinkButton::LinkButton(const QString& title, const QFont& font, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Requests a repaint when the pointer enters or leaves, without which the underline could lag
    // behind.
    setAttribute(Qt::WA_Hover);
    // Focus comes by Tab and not by a click, so a clicked link does not stay underlined.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounded up so the text is not cut, with 2 to spare in width: an advance of 57.3 gives 60.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height()))};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = appAccentColor().resolve(KitEnvironment::of(this));
    if (!isEnabled()) color = withOpacity(color, 0.4);
    if (isDown()) color = withOpacity(color, 0.6);
    QFont font = this->font();
    font.setUnderline(underMouse() || hasFocus());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}
