// What the front end asks of the login handlers. Declarations only: the body is in
// handlers/login_messages.cpp.
#pragma once

// The switch from the front end to the game view: the login completion's step, and the OK of a
// login notice that goes on into the game. Sets g_GameViewActive.
void EnterGameView();
