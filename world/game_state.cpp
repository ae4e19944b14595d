#include "world/game_state.h"

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "world/speech_entry.h"

int32_t g_TargetMode = 0;
int32_t g_PendingWarMode = -1;

// Least bodies until the game state lands: no player object, so the pending
// request is the war mode.
void DispatchGameKey(int32_t key) {
    // stand-in: Escape answers a prompt or cancels the target cursor before the focus
    if (g_FocusGump)
        g_FocusGump->OnKey(key);
    else if (g_SpeechEntry)
        g_SpeechEntry->HandleChar(key);
}

void SetWarMode(int32_t mode) {
    // stand-in: the war mode request goes to the server
    if (mode == -1) mode = IsWarModeActive() ? 0 : 1;
    g_PendingWarMode = mode;
}

bool IsWarModeActive() {
    // stand-in: the player's war flag, which the server's answer sets
    return g_PendingWarMode == 1;
}

void RefreshSpeechLineFrame() {
    // stand-in: the speech line's frame-rate prefix is laid out again
}
