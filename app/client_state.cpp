/*
 * Defines the shared account name buffers, with room for 31 and 59 characters plus terminator.
 */
#include "app/client_state.h"

void InitClientState() {}
void ShutdownClientState() {}

char g_AccountName[32] = "";
char g_AccountLastName[60] = "";
