#include "net/handlers_effects.h"

void HandleDragEffect(const uint8_t*) {}
void HandleEffectSequence(const uint8_t*) {}
void HandleGraphicEffect(const uint8_t*) {}
void HandleHuedEffect(const uint8_t*) {}
void HandleParticleEffect(const uint8_t*) {}
void HandlePlaySound(const uint8_t*) {}
void HandleWeather(const uint8_t*) {}
void HandleSeasonChange(const uint8_t*) {}
void HandleArtPatch(const uint8_t*) {}
