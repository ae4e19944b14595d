// Art images (land and static art).
#pragma once

#include <cstdint>

// The data of art id, or null when the art files hold none.
const uint8_t* GetArtData(uint32_t id);
