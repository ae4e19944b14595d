// What the lower floors (the window framework, the windows, community) ask of the front end:
// the player leaves the game, a notice box closes, the default character's name.
// Declarations only: the bodies are in frontend/.
#pragma once

#include <cstdint>
#include <string>

class CGump;

// ---- leaving the game (game_view.cpp) ---------------------------------------------------

// What the callers of QuitGame pass, so that the answer can tell whose quit waits.
inline constexpr uintptr_t kQuitFromWindow = 1;
inline constexpr uintptr_t kQuitFromMacro = 2;

// Ends the program from the game (the window's close request, the quit macro). The token
// is any non-zero value of the caller; it comes back in the call that the logout answer
// makes. It returns in either case: when it ends the program it asks the shell for its
// shutdown, which comes once the caller's handling is over.
void QuitGame(uintptr_t token);
// Leaves the world for a fresh start screen: every shard connection says goodbye and
// closes, the world resets, the game windows close.
void LogoutToMainMenu();
// The yes of the in-game quit question: logs out to the start screen.
void AcceptQuitConfirmation();

// ---- login notices (login_notices.cpp) --------------------------------------------------

// A notice box closes: the login road forgets it when it was its progress box.
void ForgetLoginNotice(const CGump* box);

// ---- start screen (main_menu.cpp) ---------------------------------------------------------

// The start-up videos have ended: the start screen opens when there is none, else its
// password entry takes the keyboard focus.
void OpenMainMenuAfterVideos();

// ---- character list (login_state.cpp) ---------------------------------------------------

// The name in the character-list slot of the default character, "" when that slot is empty.
std::string DefaultCharacterSlotName();
