/*
 * Shows one line of feedback, a symbol beside a wrapping label. The kind fixes symbol and colour
 * at construction; afterwards setText alone decides the words and whether the line shows.
 */
#include "app/design/OutcomeLine.hpp"

#include <QHBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

OutcomeLine::OutcomeLine(Kind kind, QWidget* parent) : QWidget(parent) {
    const Paint color = Paint::system(kind == Kind::success ? SystemColor::green : SystemColor::red);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* symbol = new SymbolView(
        kind == Kind::success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.circle"), 14,
        color, this);
    hideFromAccessibility(symbol);
    // Aligned to the top, so that the symbol stays beside the first line when the text wraps.
    row->addWidget(symbol, 0, Qt::AlignTop);
    label_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout), color.asText(), this);
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    // The label starts empty, so the line starts hidden until setText gives it words.
    setVisible(false);
}

void OutcomeLine::setText(const QString& text) {
    label_->setText(text);
    setVisible(!text.isEmpty());
}

}
