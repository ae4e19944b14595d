#include "community/messenger.h"

void FreeMessengerWebHistory() {
    // stand-in: the messenger's web history is freed
}
