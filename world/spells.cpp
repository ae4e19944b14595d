#include "world/spells.h"

void OpenSpellbookBySchool(int32_t) {}
