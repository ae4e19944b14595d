// Game-side client state: the game key dispatch, war mode and targeting.
#pragma once

#include <cstdint>

// Set while a target cursor is up.
extern int32_t g_TargetMode;
// The war mode last requested from the server while that request is pending, else -1.
extern int32_t g_PendingWarMode;

// A typed character or game key: to the focused gump, else to the speech entry.
void DispatchGameKey(int32_t key);
// 0 peace, 1 war, -1 toggle.
void SetWarMode(int32_t mode);
// The pending war mode while a request is pending, else the player's war flag.
bool IsWarModeActive();
