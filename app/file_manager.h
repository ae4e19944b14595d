// The installation folder, search paths and opening files through them.
#pragma once

#include <cstdio>

void InitFileManager();
void ShutdownFileManager();

FILE* OpenFileOnSearchPaths(const char* name, const char* mode);
// Closes a stream opened above; null is ignored.
void CloseOpenFile(FILE* stream);
