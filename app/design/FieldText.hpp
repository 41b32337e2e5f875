#pragma once

// A one-line field tied to its model both ways.

#include <QString>

#include <functional>

class QLineEdit;

namespace kestravo {

// Hands every change of the field's text to `write`, however it was made: typing, a paste, an
// undo, an input method or assistive technology (which sets the text whole, so that listening
// for edits alone would miss it). While `write` runs, the model's answer does not rewrite the
// field it came from, so a half-typed value and the cursor stay.
void bindFieldText(QLineEdit* field, std::function<void(const QString&)> write);

// Puts the model's text into the field where it differs, without handing it back to `write`.
void showFieldText(QLineEdit* field, const QString& text);

}
