#pragma once

// A widget as assistive technology meets it through the accessibility interface (what AT-SPI
// reads and calls): the name it announces, and text it puts into a field.

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace kestravo::testing {

inline QString announcedName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Replaces the field's whole text, as a screen reader's or a dictation tool's EditableText does;
// false when the field offers no editable text.
inline bool fillThroughAccessibility(QWidget* field, const QString& text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QAccessibleEditableTextInterface* editable = accessible ? accessible->editableTextInterface() : nullptr;
    if (!editable) return false;
    editable->replaceText(0, accessible->textInterface()->characterCount(), text);
    return true;
}

}
