// Handlers of the messages that change how the world looks and sounds: light, time, map
// pins, sound, weather, music, action animations, graphic effects and their sequences.
// Each takes one whole message, id first.
#pragma once

#include <cstdint>

// Message 0x23: a graphic moving from one end to the other.
void HandleDragEffect(const uint8_t* message);
// Message 0x7B: mode 0 starts collecting an effect sequence, n > 0 plays it n times.
void HandleEffectSequence(const uint8_t* message);
// Message 0x70.
void HandleGraphicEffect(const uint8_t* message);
// Message 0xC0.
void HandleHuedEffect(const uint8_t* message);
// Message 0xC7: the particle data is not used.
void HandleParticleEffect(const uint8_t* message);
// Message 0x54.
void HandlePlaySound(const uint8_t* message);
// Message 0x65.
void HandleWeather(const uint8_t* message);
// Message 0x4E: the personal light of an object (only the player keeps one).
void HandlePersonalLight(const uint8_t* message);
// Message 0x56: a pin command for an open course map.
void HandleMapPin(const uint8_t* message);
// Message 0x6D.
void HandlePlayMusic(const uint8_t* message);
// Message 0x6E: an action animation of a mobile.
void HandleMobileAnimation(const uint8_t* message);
// Messages 0x73 and 0xB5: one byte read and dropped.
void HandlePingReply(const uint8_t* message);
