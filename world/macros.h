// Macros and key names.
#pragma once

// Reads "keynames.txt" and "macros.txt"; 0 when no macro file could be read.
int LoadMacros();
// Frees the macros and key names.
void FreeMacros();
