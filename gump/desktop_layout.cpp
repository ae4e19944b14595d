#include "gump/desktop_layout.h"

uint8_t g_ContainerReopenDone = 1;

// Nothing is queued until the desktop reader exists, so the queue is always empty.
void ProcessContainerReopenQueue() {
    // stand-in: containers saved in the desktop file are reopened
    g_ContainerReopenDone = 1;
}

void ClearContainerReopenQueue() {
    // stand-in: the queue of containers to reopen is emptied
}
