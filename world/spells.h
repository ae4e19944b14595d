// Spells and spellbooks.
#pragma once

#include <cstdint>

// Opens the player's spellbook of a school (1 is the main one).
void OpenSpellbookBySchool(int32_t school);
