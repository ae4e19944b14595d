// The table of memory-mapped data files.
#pragma once

#include <cstdint>

void BuildCacheFilePath();
void OpenDataFiles();
void CloseDataFiles();

const uint8_t* GetIndexedData(int32_t indexRow, int32_t dataRow, int32_t entry, int32_t* length, int32_t* extra);
// Writes one entry and its data into an index/data pair.
bool WriteDataPatch(int32_t indexRow, int32_t dataRow, int32_t entry, int32_t extra, const uint8_t* data,
                    int32_t length);
