/*
 * Keeps a focus ring above the content of a scroll area. The ring is a child widget laid over the
 * whole area; the column's event handlers keep it sized, on top and repainted, and it decides for
 * itself while painting whether to show.
 */
#include "app/design/ScrollColumn.hpp"

#include <QPainter>

#include "app/design/DesignKit.hpp"
#include "kit/ui/HazelFocusRing.hpp"

namespace kestravo {

namespace {

// Drawn over the content, where the content cannot cover it.
class FocusRingOverlay : public QWidget {
public:
    explicit FocusRingOverlay(QScrollArea* area) : QWidget(area), area_(area) {
        // The overlay covers the whole area, so without this it would take the clicks meant for
        // the content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!palvenor::showsFocusRing(area_)) return;
        QPainter painter(this);
        palvenor::paintFocusRing(painter, QRectF(rect()), 4, palvenor::KitEnvironment::of(this));
    }

private:
    QScrollArea* area_;
};

}

ScrollColumn::ScrollColumn(const QString& accessibleName, QWidget* parent)
    : QScrollArea(parent), ring_(new FocusRingOverlay(this)) {
    setAccessibleName(accessibleName);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

void ScrollColumn::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    ring_->raise();
    ring_->update();
}

void ScrollColumn::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    ring_->update();
}

void ScrollColumn::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // No layout manages the overlay, so it has to follow the size by hand.
    ring_->setGeometry(rect());
    ring_->raise();
}

}
