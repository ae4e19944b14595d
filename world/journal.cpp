#include "world/journal.h"

void ShowSystemMessage(int32_t, int32_t, const char*) {}
