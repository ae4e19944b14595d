#include "app/file_manager.h"

// Least bodies until the file manager lands: nothing is found on the search paths.
FILE* OpenFileOnSearchPaths(const char*, const char*) { return nullptr; }

void CloseOpenFile(FILE* stream) {
    if (stream) std::fclose(stream);
}
