// The desktop layout file and the queue of containers to reopen from it.
#pragma once

#include <cstdint>

// False while containers saved in the desktop file wait to be reopened.
extern uint8_t g_ContainerReopenDone;

// Called by the world step while g_ContainerReopenDone is false.
void ProcessContainerReopenQueue();
void ClearContainerReopenQueue();
