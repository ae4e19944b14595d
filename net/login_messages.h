// Login-phase messages and the state they keep.
#pragma once

// Set once the player is in the world (login confirmation, map bounds).
extern bool g_InWorld;
