// Entering and leaving the game view.
#pragma once

// The yes action of the quit confirmation: logs out and ends the program.
void QuitGame();
// Leaves the world (or a failed login road) for a fresh start screen.
void LogoutToMainMenu();
