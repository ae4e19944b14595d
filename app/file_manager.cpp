#include "app/file_manager.h"

void InitFileManager() {}
void ShutdownFileManager() {}

FILE* OpenFileOnSearchPaths(const char*, const char*) { return nullptr; }

// The test is needed because fclose must not be given a null stream.
void CloseOpenFile(FILE* stream) {
    if (stream) std::fclose(stream);
}
