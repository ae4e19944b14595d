// The program's start-up and shutdown sequence.
#pragma once

#include <cstdint>

// Runs the client: start-up in its fixed order, the main loop, the shutdown.
// Returns the process exit code.
int WinMain(int argc, char** argv);
