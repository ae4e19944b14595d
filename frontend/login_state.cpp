#include "frontend/login_state.h"

void ResetLoginState() {}
void FreeLoginLists() {}
