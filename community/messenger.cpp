#include "community/messenger.h"

void FreeMessengerWebHistory() {}
