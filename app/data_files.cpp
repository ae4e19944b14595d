/*
 * Lookups give null and patch writes report false, leaving the length and extra outputs untouched.
 */
#include "app/data_files.h"

void BuildCacheFilePath() {}
void OpenDataFiles() {}
void CloseDataFiles() {}

const uint8_t* GetIndexedData(int32_t, int32_t, int32_t, int32_t*, int32_t*) { return nullptr; }

bool WriteDataPatch(int32_t, int32_t, int32_t, int32_t, const uint8_t*, int32_t) { return false; }
