/*
 * Writes or removes one art entry, then refreshes the world objects that show it. The refresh
 * comes last because it must see the new data, and it runs after a removal too.
 */
#include "graphics/art_patch.h"

#include <algorithm>

#include "base/data_files.h"
#include "graphics/pixel/art.h"
#include "world/cell_grid.h"

namespace {
constexpr int32_t kLandArtPatchLength = 2048;
} // namespace

int32_t ArtPatchLength(int64_t artId, std::span<const uint8_t> data) {
    if (artId < 0 || artId > 0xFFFF) return -1;
    // The image's own header could claim any size: the message's length bounds it.
    const size_t carried = std::min<size_t>(data.size(), 0x7FFFFFFF);
    // Land art is cut at 2048 bytes: a 3000-byte message writes 2048, a 100-byte one writes 100.
    if (artId < kFirstStaticArtId)
        return static_cast<int32_t>(std::min<size_t>(carried, kLandArtPatchLength));
    return static_cast<int32_t>(carried);
}

void ApplyArtPatch(std::span<const uint8_t> data, int64_t artId, int32_t length, int32_t extra) {
    if (artId < 0 || artId > 0xFFFF) return;
    const int32_t id = static_cast<int32_t>(artId);
    if (length == -1) {
        WriteDataPatch(kRowArtIdx, kRowArt, id, extra, {}, 0);
    } else {
        // A negative length other than -1 becomes 0, so data.first never receives a negative size
        // or one beyond the span.
        const int32_t size = std::min(ArtPatchLength(artId, data), std::max(length, 0));
        WriteDataPatch(kRowArtIdx, kRowArt, id, extra, data.first(static_cast<size_t>(size)), size);
    }
    if (id < kFirstStaticArtId)
        InvalidateLandTiles(static_cast<uint16_t>(id));
    else
        RelinkObjectsByGraphic(static_cast<uint16_t>(id - kFirstStaticArtId));
}
