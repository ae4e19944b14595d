#include "app/data_files.h"

void BuildCacheFilePath() {}
void OpenDataFiles() {}
void CloseDataFiles() {}
