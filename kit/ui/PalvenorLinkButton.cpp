#include "kit/ui/PalvenorLinkButton.hpp"

#include "kit/ui/PalvenorWorkspace.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace palvenor {

PalvenorLinkButton::PalvenorLinkButton(const QString& title, const QUrl& url, const QFont& font, QWidget* parent)
    : PalvenorLinkButton(title, font, parent) {
    url_ = url;
    connect(this, &QAbstractButton::clicked, this, [this] { PalvenorWorkspace::open(url_); });
}

PalvenorLinkButton::PalvenorLinkButton(const QString& title, const QFont& font, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PalvenorLinkButton::setColor(Paint color) {
    color_ = std::move(color);
    update();
}

QSize PalvenorLinkButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height()))};
}

void PalvenorLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = color_.resolve(KitEnvironment::of(this));
    if (!isEnabled()) color = withOpacity(color, 0.4);
    if (isDown()) color = withOpacity(color, 0.6);
    QFont font = this->font();
    font.setUnderline(underMouse() || hasFocus());
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace palvenor
