/*
 * Finds art and gump entries by id and reads their sizes. A static image's size comes from its own
 * data, a gump's from the extra value of its index entry, so no gump header is parsed.
 */
#include "graphics/art.h"

#include "app/byte_reader.h"
#include "app/data_files.h"

const uint8_t* GetArtData(uint32_t id) {
    int32_t length = 0, extra = 0;
    if (id > INT32_MAX) return nullptr;
    return GetIndexedData(kRowArtIdx, kRowArt, static_cast<int32_t>(id), &length, &extra);
}

bool GetArtImageSize(uint32_t id, int32_t& width, int32_t& height) {
    width = height = 0;
    int32_t length = 0, extra = 0;
    if (id > INT32_MAX) return false;
    const uint8_t* data = GetIndexedData(kRowArtIdx, kRowArt, static_cast<int32_t>(id), &length, &extra);
    if (!data || length < 8) return false;
    CByteReader in(data, static_cast<size_t>(length));
    // The size follows 4 bytes that are skipped, hence the minimum of 8 bytes above.
    in.Skip(4);
    width = in.U16LE();
    height = in.U16LE();
    return true;
}

bool GetGumpArtSize(uint32_t id, int32_t& width, int32_t& height) {
    width = height = 0;
    int32_t length = 0, extra = 0;
    if (id > INT32_MAX) return false;
    if (!GetIndexedData(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id), &length, &extra)) return false;
    // The high half is the width, the low half the height: 0x00640032 gives 100 x 50.
    width = static_cast<int32_t>(static_cast<uint32_t>(extra) >> 16);
    height = extra & 0xFFFF;
    return true;
}
