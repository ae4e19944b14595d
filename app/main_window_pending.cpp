#include "app/main_window.h"

// Full-screen mode is not there yet, so there is nothing to leave.
void LeaveFullScreen() {}
