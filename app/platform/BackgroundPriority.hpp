#pragma once

// Work that no screen waits for runs behind the screens' own: the calling thread gives way to
// every other thread of the program. For the thread a background task owns, never the GUI thread.

namespace kestravo {

// Lowers the calling thread's scheduling priority for the rest of its life; where that cannot be
// done, nothing changes.
void lowerThisThreadsPriority();

}
