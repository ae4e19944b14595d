#include "frontend/login_state.h"

void ResetLoginState() {
    // stand-in: the server and character lists start empty
}
void FreeLoginLists() {
    // stand-in: the server and character lists received at login are freed
}
