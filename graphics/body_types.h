// The choice of the animation entry and frame that a mobile, a corpse or a seated figure shows
// (the body types of "mobtypes.txt" are world/mob_types.h).
#pragma once

#include <cstdint>

#include "world/mob_types.h"

class CMobile;

// The three layouts of the animation index file.
enum AnimLayout : int32_t { kLayoutMonster = 0, kLayoutAnimal = 1, kLayoutHuman = 2 };
// Index entry of an animation body, action and direction group in a layout.
int32_t AnimationEntry(int32_t layout, int32_t animBody, int32_t action, int32_t group);

// Stored direction group (0 to 4) and mirror flag of each of the eight facings.
extern const uint8_t g_AnimDirectionGroups[8];
extern const uint8_t g_AnimDirectionMirrored[8];
extern const uint16_t g_TwoHandedStanceAnims[];
extern const uint16_t g_UnarmedCarryAnims[];
// Whether the zero-ended list holds the animation number.
bool IsInCarryList(const uint16_t* list, uint16_t anim);

// The animation body number (0 for body 0); entry and frame receive the choice. The action
// is read and written back as the mobile state asks.
int32_t SelectAnimation(int32_t body, uint8_t direction, int32_t frameCounter, int32_t actionFrame,
                        uint16_t& action, int32_t repeatIndex, int32_t running, const CMobile* mobile,
                        int32_t& entry, int32_t& frame);
// The death frame of a corpse's body (and of each item drawn on the corpse).
int32_t SelectEquipmentAnimation(int32_t body, uint8_t direction, int32_t& entry, int32_t& frame);
// The seated pose of a human body; frame 0.
int32_t SelectSeatedAnimation(int32_t body, uint8_t direction, int32_t& entry, int32_t& frame);
// The body drawn for a mount item (layer 25) of the graphic; 200 for an unknown graphic.
int32_t GetMountBody(uint16_t graphic);
// True when the body's equipment animation number was replaced.
bool RemapEquipmentAnim(int32_t body, int32_t& anim);
// The static art of a body's statuette, 0 for none.
int32_t GetBodyStatuetteArt(int32_t body);
