// Mobile actions, notoriety and footsteps: what makes creatures look alive between server
// messages.
#pragma once

#include <cstdint>

class CMobile;

// The defender serial of the last combat swing (message 0x2F).
extern uint32_t g_CombatantSerial;
// Set until a notoriety of 100 or more is seen; then the attack confirmation says that the
// attack lowers notoriety.
extern uint8_t g_CriminalWording;

// Per tick: a mobile that stood long enough may fidget.
void PlayIdleAnimation(CMobile* mobile);
// Per tick in war mode: the player turns toward the combatant.
void FaceCombatant();
// The facing (0 to 7) whose unit step has the signs of dx and dy; 7 when none has.
int32_t DirectionOfSigns(int32_t dx, int32_t dy);
// The footstep sound of an action and frame, 0 for none.
int32_t FootstepSoundFor(int32_t action, int32_t frame);
