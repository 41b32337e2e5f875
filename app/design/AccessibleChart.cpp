#include "app/design/AccessibleChart.hpp"

#include <QAbstractScrollArea>
#include <QWidget>

#include "kit/ui/PalvenorAccessibleRole.hpp"

namespace kestravo::AccessibleChart {

void setUp(QWidget* chart, const QString& name) {
    palvenor::setAccessibleRole(chart, QAccessible::Chart);
    chart->setFocusPolicy(Qt::NoFocus);
    // A graphics view's drawing surface takes the focus of its own accord.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(chart)) view->viewport()->setFocusPolicy(Qt::NoFocus);
    chart->setAccessibleName(name);
}

}
