/*
 * Stacks a symbol, a title and a description in one column between two stretches, which share the
 * spare height and so keep the group in the middle. The constructor builds the whole column. Later
 * calls only replace the title or slip a control in ahead of the closing stretch.
 */
#include "app/design/EmptyStateView.hpp"

#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

EmptyStateView::EmptyStateView(const QString& symbol, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(24, 24, 24, 24);
    column_->setSpacing(8);
    column_->addStretch();
    auto* glyph = new SymbolView(symbol, 36, Paint::system(SystemColor::tertiaryLabel), this);
    hideFromAccessibility(glyph);
    column_->addWidget(glyph, 0, Qt::AlignHCenter);
    title_ = new KitLabel(title, rampFont(PalvenorType::Style::title3), Paint::system(SystemColor::label), this);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column_->addWidget(title_);
    auto* line = new KitLabel(description, rampFont(PalvenorType::Style::callout),
                              Paint::system(SystemColor::secondaryLabel), this);
    line->setObjectName(QStringLiteral("emptyStateDescription"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setMaximumWidth(420);
    column_->addWidget(line, 0, Qt::AlignHCenter);
    column_->addStretch();
    setAccessibleName(title);
}

void EmptyStateView::setTitle(const QString& title) {
    title_->setText(title);
    // The accessible name is a separate copy of the title, so both must change together.
    setAccessibleName(title);
}

void EmptyStateView::addAction(QWidget* action) {
    // The closing stretch is the last item: of the first 5 items it has index 4, so the first
    // action goes in there and a second one at 5, below it.
    column_->insertWidget(column_->count() - 1, action, 0, Qt::AlignHCenter);
}

}
