#include "net/handlers_effects.h"

void HandleDragEffect(const uint8_t*) {
    // stand-in: the drag effect handler (message 0x23)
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
