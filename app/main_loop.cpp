#include "app/main_loop.h"

#include <vector>

#include "app/main_window.h"
#include "audio/sound.h"
#include "base/tick.h"
#include "community/gm_service.h"
#include "community/translation.h"
#include "frontend/game_tick.h"
#include "frontend/game_view.h"
#include "frontend/server_config_files.h"
#include "net/network_poll.h"
#include "net/transport/connection.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "settings/options.h"
#include "world/game_clock.h"
#include "world/player.h"

namespace {
int32_t g_SerialRefreshCountdown = 100;
} // namespace

int StepFramePacing(uint32_t now, uint32_t& base, bool frameSkipping, GameTickFn tick) {
    const uint32_t elapsed = TickDifference(now, base);
    const uint32_t interval = static_cast<uint32_t>(g_FrameInterval);
    if (elapsed < interval) return 0;
    if (elapsed < 2 * interval) {
        tick(0);
        base += static_cast<uint32_t>(g_FrameInterval); // read again: the tick may change it
        return 1;
    }
    // Fallen behind by a whole interval or more: at most one catch-up tick, then
    // start again from the present instead of running every missed interval.
    int ran = 0;
    if (frameSkipping) {
        tick(1);
        ++ran;
    }
    tick(0);
    base = now;
    return ran + 1;
}

uint32_t TimeUntilNextTick(uint32_t now, uint32_t base) {
    const uint32_t elapsed = TickDifference(now, base);
    const uint32_t interval = static_cast<uint32_t>(g_FrameInterval);
    return elapsed >= interval ? 0 : interval - elapsed;
}

void RefreshPlayerSerial() {
    if (--g_SerialRefreshCountdown > 0) return;
    g_SerialRefreshCountdown = 100;
    if (g_Player && g_PlayerSerial != 0 && g_PlayerSerial != g_Player->GetSerial())
        g_Player->SetSerial(g_PlayerSerial);
}

int RunMainLoop(uint32_t baseTime) {
    uint32_t base = baseTime;
    std::vector<platform::WaitFd> waitFds;
    // The window has shown nothing yet, not even black, until a first frame is presented.
    bool firstPass = true;
    for (;;) {
        RefreshPlayerSerial();

        if (g_ServerConfigFiles.UsesServerFiles() && g_GameViewActive)
            g_ServerConfigFiles.CheckForChanges(false);
        CheckLogoutAnswerWait();

        // The wait at the end of the pass took the window's input into the queue.
        platform::Event event;
        while (platform::TakeQueuedEvent(event)) {
            if (event.kind == platform::EventKind::Quit) return event.code;
            MainWndProc(event);
            UpdateSoundVoices();
            PollTranslationClient();
        }
        ApplyWindowResizePermission();
        ShowSettingsWriteNotice();
        if (firstPass) {
            ShowWindowPicture();
            firstPass = false;
        }

        PollConnections();
        if (g_GMSSock) g_GMSSock->Poll();
        UpdateSoundVoices();

        StepFramePacing(g_TickSource(), base, g_OptionFrameSkipping != 0, &GameTick);

        // Nothing is due before the next tick: sleep until then, or until an
        // event or a socket wakes us, instead of spinning a core.
        waitFds.clear();
        CollectNetworkWaitFds(waitFds);
        platform::WaitForActivity(waitFds, TimeUntilNextTick(g_TickSource(), base));
    }
}
