#pragma once

#include <QAccessible>

class QWidget;

namespace palvenor {

// The role assistive technology announces for a widget Qt knows only as a generic element: a
// top-level QWidget as a window (a "frame") or a dialog, a painted chart as a chart. For widgets
// whose class has no accessibility interface of its own beyond the generic one, as the widget is
// then described by that alone; set before the widget is first shown or asked about, since its
// interface is made once.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

}
