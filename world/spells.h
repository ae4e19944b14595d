// The spell table.
#pragma once

#include <cstdint>

void BuildSpellTable();

void OpenSpellbookBySchool(int32_t school);
