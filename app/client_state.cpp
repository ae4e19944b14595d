#include "app/client_state.h"

void InitClientState() {}
void ShutdownClientState() {}
