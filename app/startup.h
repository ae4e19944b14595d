// The program's start-up and shutdown sequence.
#pragma once

#include <cstdint>

// Runs the client: start-up in its fixed order, the main loop, the shutdown.
// Returns the process exit code.
int WinMain(int argc, char** argv);

// Set by the first exit handler: from then on data-file lookups give nothing and music
// requests are ignored.
extern uint8_t g_AppExiting;
