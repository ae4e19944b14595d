#include "app/file_manager.h"

void InitFileManager() {}
void ShutdownFileManager() {}
