/*
 * Builds a window that is filled edge to edge by one read-only text box, with the same title for
 * the window and for assistive technology.
 */
#include "kit/ui/PalvenorAcknowledgementsView.hpp"

#include "kit/ui/PalvenorAccessibleRole.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace palvenor {

PalvenorAcknowledgementsView::PalvenorAcknowledgementsView(const QString& text, QWidget* parent)
    : QWidget(parent), text_(new QPlainTextEdit(this)) {
    const QString title = QStringLiteral("Acknowledgements");
    setWindowTitle(title);
    setAccessibleRole(this, QAccessible::Window);
    setAccessibleName(title);
    text_->setAccessibleName(title);
    text_->setReadOnly(true);
    // This has to follow setReadOnly, which resets the interaction flags and would drop selection
    // by keyboard.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFrameShape(QFrame::NoFrame);
    // Licence texts are laid out in fixed columns.
    text_->setFont(kitFont(11, PalvenorFontWeight::regular, PalvenorFontDesign::monospaced));
    text_->setPlainText(text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    // Focus given to the window goes to the text, so the keys scroll it at once.
    setFocusProxy(text_);
}

} // namespace palvenor
