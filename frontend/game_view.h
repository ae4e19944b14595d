// Leaving the game: ending the program from the front end or from the world, and logging
// out of the world (or of a failed login road) to a fresh start screen. With server-stored
// settings, quitting and logging out from the world have two phases: the first uploads
// the changed settings files, asks the server with 0xD1 and shows a notice without
// buttons; the server's 0xD1 answer runs the same call again, which then completes.
#pragma once

#include <cstdint>

#include "frontend/frontend_func.h"

// The front end's quit button: the internet-game-room sessions end (within 5 s), then the
// shell is asked to end the program with exit code 0.
void ExitClient();
// QuitGame and LogoutToMainMenu are in frontend/frontend_func.h.

// Completes the quit or logout that waits for the server's logout answer (the answer came,
// the wait ran out or the connection went), or, when none waits, takes the answer as the
// server's logout.
void FinishLeavingGame();
// Once per pass of the main loop: a logout answer awaited for kLogoutAnswerWaitMs is
// waited for no longer.
void CheckLogoutAnswerWait();
