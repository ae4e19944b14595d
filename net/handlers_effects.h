// Handlers of the graphic-effect, sound and weather messages.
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
