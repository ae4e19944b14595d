// Leaving the game: ending the program from the front end or from the world, and logging
// out of the world (or of a failed login road) to a fresh start screen. With server-stored
// settings, quitting and logging out from the world have two phases: the first uploads
// the changed settings files, asks the server with 0xD1 and shows a notice without
// buttons; the server's 0xD1 answer runs the same call again, which then completes.
#pragma once

#include <cstdint>

// What the callers of QuitGame pass, so that the answer can tell whose quit waits.
inline constexpr uintptr_t kQuitFromWindow = 1;
inline constexpr uintptr_t kQuitFromMacro = 2;

// The front end's quit button: the internet-game-room sessions end (within 5 s), then the
// program with exit code 0.
void ExitClient();
// Ends the program from the game (the window's close request, the quit macro). The token
// is any non-zero value of the caller; it comes back in the call that the logout answer
// makes. Returns only while it waits for that answer.
void QuitGame(uintptr_t token);
// Leaves the world for a fresh start screen: every shard connection says goodbye and
// closes, the world resets, the game windows close.
void LogoutToMainMenu();
// The yes of the in-game quit question: logs out to the start screen.
void AcceptQuitConfirmation();
