/*
 * Turns server requests for a target into the game's target cursor state, kept in globals that
 * hold one request at a time. Three of the handlers read a type and a request id and pass them
 * through one helper; two of these then hand a house or boat shape to the preview, if one exists.
 * Fields must be read in message order, since each read moves the reader on.
 */
#include "handlers/handlers_target.h"

#include <algorithm>
#include <vector>

#include "net/field_reader.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "world/game_state.h"
#include "world/multi_preview.h"
#include "world/player.h"
#include "world/world_objects.h"

namespace {

constexpr uint8_t kTargetCancelFlag = 3;
// Five 16-bit values per piece of a 0xB4 list.
constexpr size_t kComponentBytes = 10;

// A later request overwrites the id and type of an earlier one, as there is no queue.
void EnterTargetMode(uint8_t type, uint32_t id) {
    BeginTargetCursor();
    g_TargetRequestId = id;
    g_TargetType = type;
    g_TargetCallback = SendTargetObject;
}

} // namespace

void HandleTargetCursor(const uint8_t* message) {
    FieldReader fields{message};
    const uint8_t type = fields.Byte();
    const uint32_t id = fields.Dword();
    const uint8_t flags = fields.Byte();
    // Tested before EnterTargetMode, so the cancel's own type and id never replace those of the
    // pending request.
    if (flags == kTargetCancelFlag) {
        // The cancel answers the request that is pending, with its own id and flags.
        SendTargetCancel();
        return;
    }
    EnterTargetMode(type, id);
    g_TargetCriminalKind = flags;
}

void HandleMultiPlacement(const uint8_t* message) {
    FieldReader fields{message};
    const uint8_t type = fields.Byte();
    const uint32_t id = fields.Dword();
    EnterTargetMode(type, id);
    // These reads skip 12 bytes (4 + 4 * 2) to bring the reader to the multi's id.
    fields.Dword(); // not used
    for (int i = 0; i < 4; ++i)
        fields.Word(); // not used
    const uint16_t multiId = fields.Word();
    // The cast restores the sign: 0xFFFF is an offset of -1, not 65535.
    const int16_t dx = static_cast<int16_t>(fields.Word());
    const int16_t dy = static_cast<int16_t>(fields.Word());
    const int16_t dz = static_cast<int16_t>(fields.Word());
    if (g_MultiPreview) BuildMultiPreviewFromMulti(multiId, dx, dy, dz);
}

void HandleMultiTargetComponents(const uint8_t* message) {
    FieldReader fields{message};
    const uint8_t type = fields.Byte();
    const uint32_t id = fields.Dword();
    EnterTargetMode(type, id);
    const int16_t dx = static_cast<int16_t>(fields.Word());
    const int16_t dy = static_cast<int16_t>(fields.Word());
    const int16_t dz = static_cast<int16_t>(fields.Word());
    uint16_t count = fields.Word();
    // No more pieces than the message holds; the preview takes 32-bit values, the message
    // carries 16-bit ones (offsets signed).
    count = static_cast<uint16_t>(std::min<size_t>(count, fields.Remaining() / kComponentBytes));
    // With a count of 5 but 34 bytes left, 34 / 10 gives 3 records, and the last 4 bytes stay
    // unread.
    std::vector<MultiPreviewRecord> records(count);
    for (MultiPreviewRecord& record : records) {
        record.graphic = fields.Word();
        record.hue = fields.Word();
        record.x = static_cast<int16_t>(fields.Word());
        record.y = static_cast<int16_t>(fields.Word());
        record.z = static_cast<int16_t>(fields.Word());
    }
    // Without a preview object the target request still stands; only the shape is dropped.
    if (g_MultiPreview) BuildMultiPreviewFromList(records, dx, dy, dz);
}

void HandleIgnoredTwoBytes(const uint8_t* message) {
    FieldReader fields{message};
    fields.Word();
}
