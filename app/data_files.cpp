#include "app/data_files.h"

// Least bodies until the data-file table lands: no file is mapped.
const uint8_t* GetIndexedData(int32_t, int32_t, int32_t, int32_t*, int32_t*) { return nullptr; }

bool WriteDataPatch(int32_t, int32_t, int32_t, int32_t, const uint8_t*, int32_t) { return false; }
