// State of the login road that the front end fills.
#pragma once

// Empties the game-server list, the character list and the selected server.
void ResetLoginState();
// Frees the server-list and character-list data received at login.
void FreeLoginLists();
