// The table of memory-mapped data files and the lookups into them.
#pragma once

#include <cstdint>

// Entry n of an index/data file pair: the entry's data (null when there is none)
// with its length and the extra word of the index entry.
const uint8_t* GetIndexedData(int32_t indexRow, int32_t dataRow, int32_t entry, int32_t* length, int32_t* extra);
// Writes one entry and its data into an index/data pair.
bool WriteDataPatch(int32_t indexRow, int32_t dataRow, int32_t entry, int32_t extra, const uint8_t* data,
                    int32_t length);
