#include "world/spells.h"

void BuildSpellTable() {}

void OpenSpellbookBySchool(int32_t) {}
