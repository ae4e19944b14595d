// The rules of character creation that the creation screens share: which skills a server
// offers, the sliders that keep stats and skills at their totals, and the create request
// assembled from the chosen values.
#pragma once

#include "frontend/character_list.h"
#include <cstdint>
#include <span>
#include <vector>

// Whether the skill of that index may be chosen for a new character on this server.
bool IsSkillOffered(int32_t skill);

// A slider's value and its knob's place on a track of `track` pixels (the slider's width less
// the knob's): exact inverses for every value of the range.
int32_t SliderKnobX(int32_t value, int32_t minimum, int32_t maximum, int32_t track);
int32_t SliderValueAt(int32_t x, int32_t minimum, int32_t maximum, int32_t track);

// Keeps the sum of `values` at `total` without touching values[moved]: the others take the
// difference, each within minimum..maximum; a shortfall is spread over whichever have room.
void BalanceSliders(std::span<int32_t> values, size_t moved, int32_t total, int32_t minimum, int32_t maximum);

// The lowest slot (below `limit`) that no listed character uses; -1 when all are taken.
int32_t FindFreeCharacterSlot(const std::vector<CLoginGump::Character>& characters, int32_t limit);

// The cities of the start-location map offered to the player: all nine for the custom
// profession, else 1 to 4.
bool IsStartCityOffered(int32_t city, bool customProfession);
// The start city of a preset profession, which shows no map: any of the nine, at random.
int32_t ChooseRandomStartCity();
// The start city byte of the request: the place index of that city's starting place, 255 when
// the character list gave no places.
uint8_t StartCityByte(int32_t city);

// What the appearance screen gives the create request.
struct NewCharacterLook {
    bool female = false;
    int32_t skinHue = 0;
    int32_t hairItem = 0;
    int32_t hairHue = 0;
    int32_t facialHairItem = 0;
    int32_t facialHairHue = 0;
    int32_t shirtHue = 0;
    int32_t trousersHue = 0;
};

// Puts the look, the start city and the free slot into the new character, stores the name
// and slot in the settings and sends the create request. False (with a notice) when every
// slot is taken.
bool CreateCharacter(const NewCharacterLook& look, const char* name, int32_t city);
