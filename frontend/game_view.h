// Entering and leaving the game view.
#pragma once

// The yes action of the quit confirmation: logs out and ends the program.
void QuitGame();
