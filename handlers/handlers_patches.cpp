/*
 * Applies edits of the installed data sent by the server. Each working handler reads a header,
 * checks what follows against its own bounds, turns big-endian numbers into the little-endian form
 * of the files where that is needed, and hands the result to a single write function. Nothing is
 * written unless g_EditServerAddress is set, and a header cut short writes nothing. The last six
 * handlers have empty bodies.
 */
#include "handlers/handlers_patches.h"

#include <algorithm>
#include <vector>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "graphics/art_patch.h"
#include "net/field_reader.h"
#include "net/transport/traffic_cipher.h"
#include "world/multi_components.h"
#include "world/tile_data.h"

namespace {

constexpr int kMultiIndexRow = 13;
constexpr int kMultiDataRow = 14;
constexpr int kSkillsIndexRow = 15;
constexpr int kSkillsDataRow = 16;
constexpr uint32_t kRemoveArt = 0xFFFFFFFF;
constexpr size_t kMaxArtPatchBytes = 65536;

// The rest of the message from the cursor (at most limit bytes).
std::span<const uint8_t> Rest(FieldReader& in, size_t limit = SIZE_MAX) {
    // An empty span stands for both nothing left and a failed read, so callers judge by its size.
    const size_t size = std::min(in.Remaining(), limit);
    const uint8_t* bytes = nullptr;
    if (size == 0 || !ReadMessageField(in.message, in.cursor, bytes, size)) return {};
    return {bytes, size};
}

void Swap16(uint8_t* p) {
    StoreU16LE(p, LoadU16BE(p));
}
void Swap32(uint8_t* p) {
    StoreU32LE(p, LoadU32BE(p));
}

} // namespace

void HandleTiledataPatch(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t group = in.Dword();
    if (!g_EditServerAddress) return;
    // The comparison is unsigned, so a group number with its top bit set is refused by the next
    // check instead of passing as a negative one.
    const bool land = group < static_cast<uint32_t>(kFirstStaticGroup);
    if (group >= static_cast<uint32_t>(2 * kTiledataGroupCount)) return;
    // A group is checked against its own size: a land group needs 836 bytes, a static one 1188.
    const size_t size = land ? kLandGroupSize : kStaticGroupSize;
    const std::span<const uint8_t> wire = Rest(in, size);
    if (wire.size() < size) return;
    // The message is const, so the swaps below work on a copy.
    std::vector<uint8_t> block(wire.begin(), wire.end());
    // The group opens with one dword of its own; the entries start right after it, hence the 4 in
    // the offsets below.
    Swap32(block.data());
    for (int i = 0; i < kTiledataGroupSize; ++i) {
        if (land) {
            uint8_t* entry = block.data() + 4 + i * kLandTileEntrySize;
            Swap32(entry);
            Swap16(entry + 4);
        } else {
            // Bytes 4 and 5 and those from 16 on stay as they came; only the wider numbers at 0,
            // 6, 10, 12 and 14 change byte order.
            uint8_t* entry = block.data() + 4 + i * kStaticTileEntrySize;
            Swap32(entry);
            Swap32(entry + 6);
            Swap16(entry + 10);
            Swap16(entry + 12);
            Swap16(entry + 14);
        }
    }
    if (land)
        WriteLandTiledataGroup(static_cast<int32_t>(group), block);
    else
        WriteStaticTiledataGroup(static_cast<int32_t>(group), block);
}

void HandleArtPatch(const uint8_t* message) {
    FieldReader in{message};
    // A patch cut short (its header, or fewer image bytes than it declares) is not applied:
    // a partial image would replace a whole one.
    if (!in.Has(12)) return;
    const uint32_t artId = in.Dword();
    const uint32_t extra = in.Dword();
    const uint32_t length = in.Dword();
    std::span<const uint8_t> data;
    if (length != kRemoveArt) {
        if (length > kMaxArtPatchBytes || in.Remaining() < length) return;
        data = Rest(in, length);
    }
    if (!g_EditServerAddress) return;
    // -1 marks a removal, which keeps it distinct from a patch of length 0: that one passes 0 with
    // an empty span.
    const int32_t written = length == kRemoveArt ? -1 : static_cast<int32_t>(data.size());
    ApplyArtPatch(data, artId, written, static_cast<int32_t>(extra));
}

void HandleMultiPatch(const uint8_t* message) {
    FieldReader in{message};
    if (!in.Has(8)) return; // no index and extra value: nothing to write
    const uint32_t index = in.Dword();
    const uint32_t extra = in.Dword();
    const std::span<const uint8_t> data = Rest(in);
    if (!g_EditServerAddress || index > static_cast<uint32_t>(kMaxDataPatchEntry)) return;
    // Only whole records are written.
    const std::vector<uint8_t> buffer = ConvertMultiRecordsToHost(data);
    WriteDataPatch(kMultiIndexRow, kMultiDataRow, static_cast<int32_t>(index), static_cast<int32_t>(extra),
                   buffer, static_cast<int32_t>(buffer.size()));
}

void HandleSkillsPatch(const uint8_t* message) {
    FieldReader in{message};
    if (!in.Has(5)) return; // no index and extra value: nothing to write
    // The index is one byte, so it runs from 0 to 255. Unlike a multi's records, the data is
    // passed on in the byte order it came in.
    const uint8_t index = in.Byte();
    const uint32_t extra = in.Dword();
    const std::span<const uint8_t> data = Rest(in);
    if (!g_EditServerAddress) return;
    WriteDataPatch(kSkillsIndexRow, kSkillsDataRow, index, static_cast<int32_t>(extra), data,
                   static_cast<int32_t>(data.size()));
}

void HandleStaticsBlockPatch(const uint8_t*) {}
void HandleMapBlockPatch(const uint8_t*) {}
void HandleUnusedPatchBlock(const uint8_t*) {}
void HandleIgnoredNineDwords(const uint8_t*) {}
void HandleDiscardedBlock(const uint8_t*) {}
void HandleIgnoredDword(const uint8_t*) {}
