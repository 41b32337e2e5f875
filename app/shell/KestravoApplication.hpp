#pragma once

namespace kestravo {

// The program: the application object, then either snapshot mode or the main window.
int runKestravo(int argc, char* argv[]);

}
