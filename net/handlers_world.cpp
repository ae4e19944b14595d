#include "net/handlers_world.h"

void HandleWorldItem(const uint8_t*) {}
void HandleGeneralInfo(const uint8_t*) {}
void HandlePropertyList(const uint8_t*) {}
void HandlePropertyRevision(const uint8_t*) {}
