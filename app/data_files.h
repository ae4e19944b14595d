// The table of memory-mapped data files.
#pragma once

void BuildCacheFilePath();
void OpenDataFiles();
void CloseDataFiles();
