/*
 * Shows plain text that can be selected with the mouse but not edited, and that grows with its
 * content instead of scrolling. Its height follows from its width through heightForWidth, so each
 * change of text or width may need a new layout pass. The colour is resolved again whenever the
 * environment changes.
 */
#include "app/design/SelectableText.hpp"

#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace kestravo {

using namespace palvenor;

SelectableText::SelectableText(const QFont& font, Paint color, QWidget* parent)
    : QTextEdit(parent), color_(std::move(color)) {
    setFont(font);
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag a layout would not ask heightForWidth, and wrapped text would be cut.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refreshColor();
}

void SelectableText::setText(const QString& text) {
    // Setting the same text again would drop the reader's selection.
    if (text == toPlainText()) return;
    setPlainText(text);
    // It takes focus to be selected from, so a screen reader needs a name for it: the text is it.
    setAccessibleName(text);
    updateGeometry();
}

int SelectableText::heightForWidth(int width) const {
    // Measured on a copy, because setting the width on the live document would lay out the text on
    // screen again from within a const query.
    const std::unique_ptr<QTextDocument> laidOut(document()->clone());
    laidOut->setTextWidth(width);
    return int(std::ceil(laidOut->size().height()));
}

QSize SelectableText::sizeHint() const {
    return {int(std::ceil(document()->idealWidth())), heightForWidth(width())};
}

QSize SelectableText::minimumSizeHint() const { return {fontMetrics().maxWidth(), fontMetrics().height()}; }

bool SelectableText::event(QEvent* event) {
    if (takesEnvironmentAgain(event)) refreshColor();
    return QTextEdit::event(event);
}

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // The layout asked for the height at this width already; a text laid out taller asks again.
    if (height() != heightForWidth(width())) updateGeometry();
}

// An ignored wheel event goes on to the parent, so a page still scrolls with the pointer over the
// text.
void SelectableText::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SelectableText::refreshColor() {
    QPalette palette = this->palette();
    const QColor color = color_.resolve(KitEnvironment::of(this));
    // Set for each group, so that the text keeps its colour when the window is inactive or the
    // widget disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::Base, Qt::transparent);
    }
    setPalette(palette);
}

}
