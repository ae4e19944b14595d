#include "app/client_state.h"

char g_AccountName[32] = "";
char g_AccountLastName[60] = "";
