// The file manager: the installation folder, the search paths and opening files
// by bare name through them.
#pragma once

#include <cstdio>

// Opens a file by bare name through the search paths; the stream or null.
FILE* OpenFileOnSearchPaths(const char* name, const char* mode);
// Closes a stream opened above; null is ignored.
void CloseOpenFile(FILE* stream);
