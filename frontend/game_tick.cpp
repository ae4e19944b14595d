#include "frontend/game_tick.h"

#include <ctime>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio/video.h"
#include "base/tick.h"
#include "graphics/view_func.h"
#include "graphics/weather.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/mouse_tracking.h"
#include "net/network_poll.h"
#include "settings/config_values.h"
#include "windows/bark_gump.h"
#include "windows/desktop_layout.h"
#include "windows/gump_update.h"
#include "windows/macros.h"
#include "windows/window_func.h"
#include "world/game_clock.h"
#include "world/object_updates.h"
#include "world/outgoing_speech.h"
#include "world/pending_steps.h"
#include "world/player_walk.h"
#include "world/property_cache.h"
#include "world/saved_overhead_texts.h"
#include "world/update_range.h"
#include "world/weapon_abilities.h"

namespace {

TickStageObserver g_StageObserver = nullptr;

void Observe(const char* stage) {
    if (g_StageObserver) g_StageObserver(stage);
}

void CountDownArmDisarm() {
    if (g_ArmDisarmCooldown != 0) --g_ArmDisarmCooldown;
}

void ReopenContainers() {
    if (!g_ContainerReopenDone) ProcessContainerReopenQueue();
}

struct WorldStage {
    const char* name;
    void (*run)();
    bool drawing; // skipped on a catch-up tick
};

// The world step, in its order.
constexpr WorldStage kWorldStages[] = {
    {"spam credit", DecaySpamCredit, false},
    {"speech queue", FlushSpeechQueue, false},
    {"path walk", StepAlongPath, false},
    {"music", UpdateMusic, false},
    {"sound voices", StepSoundVoices, false},
    {"player step", ApplyPlayerStep, false},
    {"world objects", UpdateWorldObjects, false},
    // What the world step ended (a trade whose partner or box left the range, or died) goes
    // before anything later in the tick, or the next message, could reach it.
    {"ended objects", RunDeferredGumpDeletes, false},
    {"weather", UpdateWeather, false},
    {"macros", RunMacroStep, false},
    {"update range", AutoAdjustUpdateRange, false},
    {"weapon", TrackCurrentWeapon, false},
    {"properties", RequestPendingProperties, false},
    {"arm countdown", CountDownArmDisarm, false},
    // Texts over objects take their owners' places in this frame's view, whatever came since.
    {"overhead texts", FollowAllOverheadTexts, false},
    // Last before the frame is drawn and its dirty rectangles are forgotten.
    {"pointer", NoteWorldChangesForPointerPick, false},
    {"draw", DrawWorldFrame, true},
    {"keep-alive", [] { SendKeepAlive(GetTickSeconds()); }, false},
    {"container reopen", ReopenContainers, false},
};

} // namespace

void GameTick(int catchUp) {
    // The monotonic tick source, not the wall clock: a clock change must not stall or rush
    // the world.
    const uint32_t now = g_TickSource();
    g_TickMilliseconds = now;
    g_TickSeconds = static_cast<int32_t>(std::time(nullptr));

    if (now - g_LastInterfaceStep >= kInterfaceStepMs) {
        g_LastInterfaceStep = now;
        bool clockStepped = false;
        if (now - g_LastClockStep >= kClockStepMs) {
            g_LastClockStep = now;
            AdvanceGameClock();
            clockStepped = true;
            Observe("clock");
        }
        Observe("mouse");
        UpdateMouse();
        Observe("gumps");
        UpdateGumps();
        if (clockStepped) {
            Observe("saved texts");
            AgeSavedOverheadTexts();
        }
    }

    if (now - g_LastWorldStep >= kWorldStepMs) {
        g_LastWorldStep = now;
        for (const WorldStage& stage : kWorldStages) {
            if (stage.drawing && catchUp) continue;
            Observe(stage.name);
            stage.run();
        }
    } else if (IsVideoPlaying()) {
        Observe("video repaint");
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
    }
}

void SetTickStageObserver(TickStageObserver observer) {
    g_StageObserver = observer;
}
