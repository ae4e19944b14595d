/*
 * Turns messages about effects, sound, weather, light and map pins into calls on the graphics,
 * audio, map and world code. A handler wraps its message in a FieldReader and takes the fields
 * strictly in wire order, so the sequence of reads is the message layout and cannot be rearranged.
 * Serials are then looked up, and a handler that needs an object does nothing when none is found,
 * while the effect handlers fall back on tiles. The graphic effect messages share
 * ReadEffectFields. While g_EffectSequencing is set, HandlePlaySound records positional sounds in
 * the sequence instead of playing them.
 */
#include "handlers/handlers_effects.h"

#include "audio/music.h"
#include "audio/sound.h"
#include "base/alias_tables.h"
#include "graphics/effect_sequence.h"
#include "graphics/missile_effects.h"
#include "graphics/weather.h"
#include "net/field_reader.h"
#include "windows/course_map.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr int16_t kMapLeftMargin = 24;
constexpr int16_t kMapTopMargin = 31;
// HandleMapPin tests the kPinAppend to kPinClear range first, so this value and the next must stay
// outside it to be reached.
constexpr uint8_t kPinEditState = 7;
constexpr uint8_t kPinEditRefused = 8;

// The fields that 0x70, 0xC0 and 0xC7 share.
struct EffectFields {
    uint8_t type = 0;
    CMobile* source = nullptr;
    CMobile* target = nullptr;
    uint16_t graphic = 0;
    TilePoint sourceTile;
    TilePoint targetTile;
    uint8_t speed = 0;
    uint8_t duration = 0;
    uint8_t reverse = 0;
    uint8_t pingPong = 0;
    uint8_t fixedDirection = 0;
    uint8_t explodes = 0;
    // Keeps its zero, as renderMode does, when ReadEffectFields is called with hued false.
    uint32_t hue = 0;
    uint32_t renderMode = 0;
};

// Consumes 27 bytes, or 35 when hued adds its two dwords. The reader is taken by reference, so the
// cursor is left just after these fields.
EffectFields ReadEffectFields(FieldReader& in, bool hued) {
    EffectFields f;
    f.type = in.Byte();
    // Only mobiles count: an item or an unknown serial leaves the tile to stand in.
    f.source = FindMobileBySerial(in.Dword());
    f.target = FindMobileBySerial(in.Dword());
    f.graphic = in.Word();
    f.sourceTile.x = static_cast<int16_t>(in.Word());
    f.sourceTile.y = static_cast<int16_t>(in.Word());
    // Heights travel as one signed byte: 0xFB becomes -5. Without the cast it would be 251.
    f.sourceTile.z = static_cast<int8_t>(in.Byte());
    f.targetTile.x = static_cast<int16_t>(in.Word());
    f.targetTile.y = static_cast<int16_t>(in.Word());
    f.targetTile.z = static_cast<int8_t>(in.Byte());
    f.speed = in.Byte();
    f.duration = in.Byte();
    f.reverse = in.Byte();
    f.pingPong = in.Byte();
    f.fixedDirection = in.Byte();
    f.explodes = in.Byte();
    if (hued) {
        f.hue = in.Dword();
        f.renderMode = in.Dword();
    }
    return f;
}

void CreateHuedFromFields(const EffectFields& f) {
    CreateHuedEffect(f.type, f.source, f.target, f.graphic, f.sourceTile, f.targetTile, f.speed, f.duration,
                     f.reverse, f.pingPong, f.fixedDirection, f.explodes, f.hue, f.renderMode);
}

} // namespace

// Each end is resolved by itself: a mobile if its serial names one, otherwise the tile sent with
// it. The two lookups together pick one of the four CreateDragEffect functions.
void HandleDragEffect(const uint8_t* message) {
    FieldReader in{message};
    const uint16_t graphic = in.Word();
    const uint8_t offset = in.Byte();
    // This word and the next are dropped, but they must be read: without them the source serial
    // would be taken four bytes too early.
    in.Word();
    in.Word();
    const uint32_t sourceSerial = in.Dword();
    TilePoint source;
    source.x = static_cast<int16_t>(in.Word());
    source.y = static_cast<int16_t>(in.Word());
    source.z = static_cast<int8_t>(in.Byte());
    const uint32_t targetSerial = in.Dword();
    TilePoint target;
    target.x = static_cast<int16_t>(in.Word());
    target.y = static_cast<int16_t>(in.Word());
    target.z = static_cast<int8_t>(in.Byte());
    // The sum wraps at 16 bits, so graphic 0xFFFF with offset 2 gives art 1.
    const auto art = static_cast<uint16_t>((graphic + offset) & 0xFFFF);
    CMobile* from = FindMobileBySerial(sourceSerial);
    CMobile* to = FindMobileBySerial(targetSerial);
    if (from && to)
        CreateDragEffectObjToObj(art, from, to);
    else if (from)
        CreateDragEffectObjToLoc(art, from, target);
    else if (to)
        CreateDragEffectLocToObj(art, source, to);
    else
        CreateDragEffectLocToLoc(art, source, target);
}

void HandlePersonalLight(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    // Signed, so a sent 0xFF arrives as -1.
    const auto level = static_cast<int8_t>(in.Byte());
    if (CItem* object = FindObjectBySerial(serial)) object->SetPersonalLight(level);
}

void HandleMapPin(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint8_t action = in.Byte();
    const uint8_t pin = in.Byte();
    // Pin positions are sent relative to the chart and shifted by the margins: a sent 100, 50
    // becomes 124, 81.
    const auto x = static_cast<int16_t>(in.Word() + kMapLeftMargin);
    const auto y = static_cast<int16_t>(in.Word() + kMapTopMargin);
    CItem* object = FindObjectBySerial(serial);
    // The IsMapItem test is what makes the static_cast below valid.
    if (!object || !object->IsMapItem()) return;
    auto* map = static_cast<CMapItem*>(object);
    // Pin commands apply only while the item's map window is open; otherwise they are dropped.
    if (!map->m_MapGump) return;
    if (action >= CMapItem::kPinAppend && action <= CMapItem::kPinClear) {
        // A drag in progress ends before the pins change under it, and the chart is drawn last so
        // that it shows the result of the edit.
        EndCourseMapDrag(map->m_MapGump);
        map->EditPin(action, pin, x, y);
        RenderCourseMap(map->m_MapGump);
    } else if (action == kPinEditState) {
        // For this action the pin byte is no pin number but a switch: 1 turns editing on, any
        // other value turns it off.
        SetCourseMapEditing(map->m_MapGump, pin == 1);
    } else if (action == kPinEditRefused) {
        ShowSystemMessage(0, 3, "Request to edit denied.");
    }
}

void HandlePlaySound(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t mode = in.Byte();
    uint16_t id = in.Word();
    in.Word(); // read and not used
    // Elements in braces are evaluated left to right, so the reads take x, y and z in wire order.
    // As arguments of an ordinary function call their order would not be guaranteed. Here z is a
    // whole word, not the byte that the effect messages use.
    const SoundPosition position{static_cast<int16_t>(in.Word()), static_cast<int16_t>(in.Word()),
                                 static_cast<int16_t>(in.Word())};
    if (mode == 0) {
        // The ambient sound takes no alias and no limit: 0xFFFF is how the server stops it, and
        // the sound code itself turns away an id that names no sound.
        SetAmbientSound(id);
        return;
    }
    // A sound missing from the installation plays its alias; only then is the id held to the
    // sound table (1386 itself passes here, and the sound code turns it away).
    if (const CAliasTable* aliases = g_AliasTables.Get(CAliasTables::kSound);
        aliases && aliases->HasAlias(id))
        id = aliases->ResolveAlias(id, 0);
    if (id > kSoundIdCount) return;
    // During sequencing the sound is never played here: it is appended if a sequence object exists
    // and dropped if not.
    if (g_EffectSequencing) {
        if (g_EffectSequence) {
            // The record holds unsigned words, so a coordinate of -1 is stored as 0xFFFF with its
            // bits unchanged.
            const SoundRecord record{id, static_cast<uint16_t>(position.x), static_cast<uint16_t>(position.y),
                                     static_cast<uint16_t>(position.z)};
            g_EffectSequence->Append(kRecordSound, &record, sizeof record);
        }
        return;
    }
    PlayPositionalSound(id, &position, 1.0f, 0, 0, 0);
}

void HandleWeather(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t type = in.Byte();
    const uint8_t count = in.Byte();
    const auto temperature = static_cast<int8_t>(in.Byte());
    SetWeather(type, count, temperature);
}

void HandlePlayMusic(const uint8_t* message) {
    FieldReader in{message};
    PlayRequestedMusic(in.Word());
}

void HandleMobileAnimation(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t action = in.Word();
    const uint16_t frameCount = in.Word();
    const uint16_t repeatCount = in.Word();
    const uint8_t backward = in.Byte();
    const uint8_t reverseAtEnd = in.Byte();
    const uint8_t frameDelay = in.Byte();
    // PlayAction takes frameDelay before repeatCount, unlike the message. All these values are
    // integers, so a swap would compile without an error.
    if (CMobile* mobile = FindMobileBySerial(serial))
        mobile->PlayAction(action, frameCount, frameDelay, repeatCount, backward, reverseAtEnd);
}

void HandleGraphicEffect(const uint8_t* message) {
    FieldReader in{message};
    const EffectFields f = ReadEffectFields(in, false);
    CreateGraphicEffect(f.type, f.source, f.target, f.graphic, f.sourceTile, f.targetTile, f.speed,
                        f.duration, f.reverse, f.pingPong, f.fixedDirection, f.explodes);
}

void HandleHuedEffect(const uint8_t* message) {
    FieldReader in{message};
    CreateHuedFromFields(ReadEffectFields(in, true));
}

// Differs from HandleHuedEffect in one rule: graphics 0 and 1 create no effect, whatever the type.
void HandleParticleEffect(const uint8_t* message) {
    FieldReader in{message};
    const EffectFields f = ReadEffectFields(in, true);
    // The particle values that follow are read and not used.
    if (f.graphic <= 1) return;
    CreateHuedFromFields(f);
}

void HandleEffectSequence(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t mode = in.Byte();
    if (mode == 0)
        StartEffectSequence();
    else
        EndEffectSequence(mode);
}

void HandlePingReply(const uint8_t* message) {
    FieldReader in{message};
    in.Byte();
}
