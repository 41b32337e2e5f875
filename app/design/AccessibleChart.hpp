#pragma once

// A chart as assistive technology meets it: one element of the chart role with a name, and a
// description that the chart keeps up to date with what it shows. It takes no keyboard focus: a
// chart has nothing to do with keys, and its description reaches a screen reader without it.

#include <QString>

class QWidget;

namespace kestravo::AccessibleChart {

void setUp(QWidget* chart, const QString& name);

}
