// Art images (land and static art) and gump art.
#pragma once

#include <cstdint>

// The data of art id, or null when the art files hold none.
const uint8_t* GetArtData(uint32_t id);
// The width and height of a static art image; false and 0 x 0 when there is none.
bool GetArtImageSize(uint32_t id, int32_t& width, int32_t& height);
// The size of gump art id from its index entry; false and 0 x 0 when it does not exist.
bool GetGumpArtSize(uint32_t id, int32_t& width, int32_t& height);
