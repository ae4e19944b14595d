// The spell table.
#pragma once

#include <cstdint>

void BuildSpellTable();

void OpenSpellbookBySchool(int32_t school);

// The school a spellbook graphic belongs to; 0 for any other graphic.
int32_t GetSpellbookSchool(uint16_t graphic);
