// The state every base module holds, back to what it was at program start in one call: the
// client that starts over, and the tests between their cases.
#pragma once

// Closes the data files (their patches and cache file go too) and clears the exit flag, shuts
// the file manager down, forgets the languages, cliloc and string tables, the alias tables and
// the patch lists, and puts the text settings back. The command line, the tick source and the
// report sink are set by whoever runs the client and stay as they are.
void ResetBaseState();
