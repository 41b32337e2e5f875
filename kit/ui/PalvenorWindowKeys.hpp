#pragma once

class QWidget;

namespace palvenor {

// A secondary window (About, Settings, Acknowledgements) closes on Escape and on the desktop's
// close key (Ctrl+W), as the desktop's own programs do.
void closeOnEscapeOrCtrlW(QWidget* window);

}
