#include "kit/ui/PalvenorAcknowledgementsView.hpp"

#include "kit/ui/PalvenorType.hpp"

namespace palvenor {

PalvenorAcknowledgementsView::PalvenorAcknowledgementsView(const QString& text, QWidget* parent)
    : QPlainTextEdit(parent) {
    setWindowTitle(QStringLiteral("Acknowledgements"));
    setAccessibleName(QStringLiteral("Acknowledgements"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Licence texts are laid out in fixed columns.
    setFont(kitFont(11, PalvenorFontWeight::regular, PalvenorFontDesign::monospaced));
    setPlainText(text);
}

} // namespace palvenor
