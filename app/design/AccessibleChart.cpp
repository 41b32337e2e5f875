#include "app/design/AccessibleChart.hpp"

#include <QWidget>

#include "kit/ui/PalvenorAccessibleRole.hpp"

namespace kestravo::AccessibleChart {

void setUp(QWidget* chart, const QString& name) {
    palvenor::setAccessibleRole(chart, QAccessible::Chart);
    chart->setFocusPolicy(Qt::NoFocus);
    chart->setAccessibleName(name);
}

}
