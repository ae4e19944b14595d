#include "net/handlers_effects.h"

#include "net/field_reader.h"
#include "world/mobile.h"
#include "world/pending_steps.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace {

// A mobile end of the flight, or null when the serial names none.
CMobile* FlightMobile(uint32_t serial) {
    if (!serial) return nullptr;
    CItem* object = FindObjectBySerial(serial);
    return object && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
}

} // namespace

void HandleDragEffect(const uint8_t* message) {
    FieldReader in{message};
    const uint16_t graphic = in.Word();
    const uint8_t offset = in.Byte();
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
    const auto art = static_cast<uint16_t>((graphic + offset) & 0xFFFF);
    CMobile* from = FlightMobile(sourceSerial);
    CMobile* to = FlightMobile(targetSerial);
    if (from && to)
        CreateDragEffectObjToObj(art, from, to);
    else if (from)
        CreateDragEffectObjToLoc(art, from, target);
    else if (to)
        CreateDragEffectLocToObj(art, source, to);
    else
        CreateDragEffectLocToLoc(art, source, target);
}
void HandleEffectSequence(const uint8_t*) {
    // stand-in: the effect sequence handler (message 0x7B)
}
void HandleGraphicEffect(const uint8_t*) {
    // stand-in: the graphic effect handler (message 0x70)
}
void HandleHuedEffect(const uint8_t*) {
    // stand-in: the hued effect handler (message 0xC0)
}
void HandleParticleEffect(const uint8_t*) {
    // stand-in: the particle effect handler (message 0xC7)
}
void HandlePlaySound(const uint8_t*) {
    // stand-in: the sound effect handler (message 0x54)
}
void HandleWeather(const uint8_t*) {
    // stand-in: the weather handler (message 0x65)
}
void HandleSeasonChange(const uint8_t*) {
    // stand-in: the season change handler (message 0xBC)
}
void HandleArtPatch(const uint8_t*) {
    // stand-in: the art patch handler (message 0x42)
}
