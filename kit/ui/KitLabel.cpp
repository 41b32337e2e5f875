/*
 * Shows plain text in a colour that depends on where the label sits, by resolving its Paint and
 * writing the result into the label's own palette. That copy goes stale when the environment
 * changes, so event() renews it on the events that takesEnvironmentAgain names. With eliding on,
 * the label paints a shortened string itself, while text() stays whole.
 */
#include "kit/ui/KitLabel.hpp"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>

namespace palvenor {

KitLabel::KitLabel(const QString& text, const QFont& font, Paint color, QWidget* parent)
    : QLabel(parent), color_(std::move(color)) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    refreshColor();
}

void KitLabel::setColor(Paint color) {
    color_ = std::move(color);
    refreshColor();
}

void KitLabel::setElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    // Eliding works on a single line. Wrapping stays off even if the mode is later set back to
    // ElideNone.
    setWordWrap(false);
    updateGeometry();
    update();
}

QString KitLabel::shownText() const {
    if (elideMode_ == Qt::ElideNone) return text();
    return fontMetrics().elidedText(text(), elideMode_, contentsRect().width());
}

// With a maximum width of 300 and a layout asking for 500, the height for 500 could be too few
// lines for the text as wrapped at 300.
int KitLabel::heightForWidth(int width) const { return QLabel::heightForWidth(std::min(width, maximumWidth())); }

QSize KitLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    if (elideMode_ == Qt::ElideNone) return whole;
    // Room for the ellipsis alone.
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + margins.left() + margins.right(), whole.height()};
}

void KitLabel::paintEvent(QPaintEvent* event) {
    if (elideMode_ == Qt::ElideNone) return QLabel::paintEvent(event);
    QPainter painter(this);
    // visualAlignment swaps left and right in right-to-left layouts, which drawItemText leaves to
    // its caller.
    style()->drawItemText(&painter, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

bool KitLabel::event(QEvent* event) {
    if (takesEnvironmentAgain(event)) refreshColor();
    return QLabel::event(event);
}

void KitLabel::refreshColor() {
    QPalette palette = this->palette();
    const QColor color = color_.resolve(KitEnvironment::of(this));
    // The disabled group gets the same colour, so disabling the label does not switch it to
    // another palette colour. The PaletteChange that setPalette may send is not among the events
    // that lead back here, so there is no loop.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
    }
    setPalette(palette);
}

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return text;
    // Marked as rich text, so that the escaped characters show as the characters they stand for;
    // rich text folds line breaks into blanks, so they are written as breaks.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u2028\u2029]"));
    // Escaping comes first, or the inserted breaks would be escaped as well. The pattern tries the
    // pair \r\n before single characters, so "a<b\r\nc" becomes "a&lt;b<br>c" with one break.
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(lineBreak, QStringLiteral("<br>")) +
           QStringLiteral("</qt>");
}

} // namespace palvenor
