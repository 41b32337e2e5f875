/*
 * Paints a symbol over its whole area, resolving the colour at each paint so that it follows the
 * environment.
 */
#include "app/design/SymbolView.hpp"

#include <QPainter>

#include <cmath>

#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

SymbolView::SymbolView(const QString& symbol, double size, palvenor::Paint color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), color_(std::move(color)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolView::sizeHint() const {
    // Rounded up to whole units, so a size of 16.5 asks for a square of 17.
    const int side = int(std::ceil(size_));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    palvenor::PalvenorSymbols::paint(painter, symbol_, rect(), color_.resolve(palvenor::KitEnvironment::of(this)));
}

}
