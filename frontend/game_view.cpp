#include "frontend/game_view.h"

#include "gump/desktop_layout.h"
#include "gump/gump_manager.h"
#include "platform/window.h"

// Least body until the front end lands: save the desktop and end the main loop.
void QuitGame() {
    // stand-in: the front end logs out, resets the world and closes the game windows first
    SaveDesktop();
    platform::PostQuit(0);
}

void LogoutToMainMenu() {
    // stand-in: the shard connections close, the world resets and a fresh start screen opens
}
