/*
 * Runs the server's targeting requests. A request message goes through EnterTargetMode, which
 * stores its id and type in globals and installs SendTargetObject as the callback for the pick.
 * The pick or a cancel then builds the answer from that stored state through SendAnswer and ends
 * the cursor. The last-target globals keep what was picked.
 */
#include "net/handlers_target.h"

#include <vector>

#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "world/game_state.h"
#include "world/multi_preview.h"
#include "world/player.h"
#include "world/world_objects.h"

namespace {

constexpr uint8_t kTargetCancelFlag = 3;

// Reads the request id and the criminal kind from the globals, so callers must send the answer
// before they clear either.
void SendAnswer(uint8_t type, uint32_t serial, uint16_t x, uint16_t y, int16_t z, uint16_t graphic) {
    // The 19 bytes are the id 1, type 1, request id 4, kind 1, serial 4 and four words 8.
    uint8_t message[19] = {};
    SendTargetResponse(message, type, g_TargetRequestId, static_cast<uint8_t>(g_TargetCriminalKind), serial,
                       x, y, z, graphic);
    SendGameMessage(message);
}

void EnterTargetMode(uint8_t type, uint32_t id) {
    BeginTargetCursor();
    g_TargetRequestId = id;
    g_TargetType = type;
    g_TargetCallback = SendTargetObject;
}

} // namespace

// Answers with serial 0 and both coordinates 0xFFFF, then clears the targeting state. The order
// matters, because the answer carries the kind that is cleared below.
void SendTargetCancel() {
    SendAnswer(0, 0, 0xFFFF, 0xFFFF, 0, 0);
    EndTargetCursor();
    g_TargetCriminalKind = 0;
    g_TargetingInput = nullptr;
}

// Null is ignored and leaves the cursor active. Land and statics are answered as type 1 with a
// place and serial 0, dynamic objects as type 0 with their serial.
void SendTargetObject(CSceneObject* object) {
    if (!object) return;
    const uint16_t x = static_cast<uint16_t>(object->m_X);
    const uint16_t y = static_cast<uint16_t>(object->m_Y);
    const int16_t z = object->m_Z;
    if (object->IsLand()) {
        g_LastTargetKind = 2;
        g_LastTargetX = x;
        g_LastTargetY = y;
        g_LastTargetZ = z;
        SendAnswer(1, 0, x, y, z, 0);
    } else if (object->IsDynamic()) {
        auto* item = static_cast<CItem*>(object);
        // Picking the player still sends an answer, but leaves the previous last target in place.
        if (!object->IsPlayer()) {
            if (object->IsMobile() && item->GetSerial() != g_LastTargetSerial) {
                // stand-in: the mobile's target bar is shown
            }
            g_LastTargetKind = 1;
            g_LastTargetSerial = item->GetSerial();
        }
        SendAnswer(0, item->GetSerial(), x, y, z, item->m_Graphic);
    } else {
        // An object that is not a world object has no graphic to read here, so 0 is sent and
        // remembered.
        const uint16_t graphic = object->IsWorldObject() ? static_cast<CStaticObject*>(object)->m_Graphic : 0;
        g_LastTargetKind = 3;
        g_LastTargetX = x;
        g_LastTargetY = y;
        g_LastTargetZ = z;
        g_LastTargetGraphic = graphic;
        SendAnswer(1, 0, x, y, z, graphic);
    }
    EndTargetCursor();
    g_TargetCriminalKind = 0;
}

void HandleTargetCursor(const uint8_t* message) {
    int32_t cursor = 0;
    uint8_t type = 0;
    uint32_t id = 0;
    uint8_t flags = 0;
    ReadMessageByte(message, cursor, type);
    ReadMessageDword(message, cursor, id);
    ReadMessageByte(message, cursor, flags);
    if (flags == kTargetCancelFlag) {
        // The cancel answers the request that is pending, with its own id and flags.
        SendTargetCancel();
        return;
    }
    EnterTargetMode(type, id);
    // Kept for SendAnswer, which returns these flags to the server with the answer.
    g_TargetCriminalKind = flags;
}

void HandleMultiPlacement(const uint8_t* message) {
    int32_t cursor = 0;
    uint8_t type = 0;
    uint32_t id = 0;
    ReadMessageByte(message, cursor, type);
    ReadMessageDword(message, cursor, id);
    EnterTargetMode(type, id);
    // These reads only move the cursor: 4 bytes and four words of 2 skip 12 bytes, which puts the
    // multi id at payload offset 17.
    uint32_t unused32 = 0;
    uint16_t unused16 = 0;
    ReadMessageDword(message, cursor, unused32);
    for (int i = 0; i < 4; ++i)
        ReadMessageWord(message, cursor, unused16);
    uint16_t multiId = 0;
    uint16_t dx = 0;
    uint16_t dy = 0;
    uint16_t dz = 0;
    ReadMessageWord(message, cursor, multiId);
    ReadMessageWord(message, cursor, dx);
    ReadMessageWord(message, cursor, dy);
    ReadMessageWord(message, cursor, dz);
    if (g_MultiPreview) {
        // stand-in: the preview is built from the multi's components at the offsets
    }
}

void HandleMultiTargetComponents(const uint8_t* message) {
    int32_t cursor = 0;
    uint8_t type = 0;
    uint32_t id = 0;
    ReadMessageByte(message, cursor, type);
    ReadMessageDword(message, cursor, id);
    EnterTargetMode(type, id);
    uint16_t dx = 0;
    uint16_t dy = 0;
    uint16_t dz = 0;
    uint16_t count = 0;
    ReadMessageWord(message, cursor, dx);
    ReadMessageWord(message, cursor, dy);
    ReadMessageWord(message, cursor, dz);
    ReadMessageWord(message, cursor, count);
    // Components past the end of the message read as zeros, as every short field does.
    std::vector<uint16_t> values(static_cast<size_t>(count) * 5);
    // Five words are read for each component, so a count of 3 reads 15 words.
    for (uint16_t& value : values)
        ReadMessageWord(message, cursor, value);
    if (g_MultiPreview) {
        // stand-in: the preview is built from the component list at the offsets
    }
}

void HandleIgnoredTwoBytes(const uint8_t* message) {
    int32_t cursor = 0;
    uint16_t dropped = 0;
    ReadMessageWord(message, cursor, dropped);
}
