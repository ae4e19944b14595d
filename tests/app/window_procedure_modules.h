// The modules the window procedure reaches, for the tests that drive the client through it.
#pragma once

#include "app/main_window.h"
#include "audio/audio_state.h"
#include "community/community_state.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/view_state.h"
#include "net/transport/transport_state.h"
#include "platform/window.h"
#include "settings/settings_state.h"
#include "world/world_state.h"

// The window, the view, the settings, the world and the rest the window procedure reaches, each
// back at its start, with no event left queued for the next test.
inline void ResetWindowProcedureModules() {
    DestroyMainWindow();
    platform::ClearEventQueue();
    ResetViewState();
    ResetSettingsState();
    ResetWorldState();
    ResetCommunityState();
    ResetAudioState();
    ResetTransportState();
    ResetUnicodeFonts();
}
