#pragma once

class QWidget;

namespace kestravo {

// A secondary window (About, Settings) closes on Escape and on the desktop's close key (Ctrl+W),
// as the desktop's own programs' do.
void closeOnEscapeOrCtrlW(QWidget* window);

}
