/*
 * Program entry: runs runKestravo() and returns its result as exit code.
 */
#include "app/shell/KestravoApplication.hpp"

int main(int argc, char* argv[]) { return kestravo::runKestravo(argc, argv); }
