#include "graphics/art.h"

#include "app/data_files.h"

const uint8_t* GetArtData(uint32_t id) {
    int32_t length = 0, extra = 0;
    if (id > INT32_MAX) return nullptr;
    return GetIndexedData(kRowArtIdx, kRowArt, static_cast<int32_t>(id), &length, &extra);
}
