// The open connections and the poll the main loop runs once per pass.
#pragma once

// While set (the program is quitting), a closed socket raises no disconnect; the world
// objects' destructors read it as the quitting flag.
extern bool g_SuppressDisconnect;
