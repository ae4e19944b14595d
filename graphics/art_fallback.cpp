/*
 * Finds art by the id's low 15 bits: 0x8001 reads art 1.
 */
#include "graphics/art_fallback.h"

ArtData GetArtOrDefault(int32_t id) {
    ArtData art = GetArtData(id & 0x7FFF);
    return art.empty() ? GetArtData(0) : art;
}
