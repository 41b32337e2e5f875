#pragma once

#include "kit/ui/KitEnvironment.hpp"

#include <QRectF>

class QPainter;
class QStyleOption;
class QWidget;

namespace palvenor {

// Whether a control shows where the keyboard is: it has the focus, and its window last moved
// the focus by keyboard (a click gives focus without a ring, as on the desktop's own controls).
bool showsFocusRing(const QWidget* widget);
// The same for an item an item view draws: the current item of a focused view.
bool showsFocusRing(const QStyleOption& option);

// The kit's focus ring: a ring in the accent just inside the control's rounded shape, wider with
// increased contrast, and a thin line of the window's background inside it so that it also reads
// on a control filled with the accent.
void paintFocusRing(QPainter& painter, const QRectF& shape, double radius, const KitEnvironment& environment);

} // namespace palvenor
