#include "world/game_state.h"

#include <cstdio>
#include <cstring>

#include "base/crt_random.h"
#include "graphics/view_func.h"
#include "gump/gump_func.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/facets.h"
#include "world/login_world.h"
#include "world/multi_preview.h"
#include "world/object_updates.h"
#include "world/pathfinding.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/seasons.h"
#include "world/server_prompt.h"
#include "world/spells.h"
#include "world/update_range.h"
#include "world/view_centre.h"

int32_t g_TargetMode = 0;
TargetCallback g_TargetCallback = nullptr;
uint32_t g_TargetRequestId = 0;
int32_t g_TargetType = 0;
int32_t g_TargetCriminalKind = 0;
CGump* g_TargetingInput = nullptr;
uint32_t g_LastTargetSerial = kNoLastTarget;
int32_t g_LastTargetKind = 0;
int32_t g_LastTargetX = 0;
int32_t g_LastTargetY = 0;
int32_t g_LastTargetZ = 0;
uint16_t g_LastTargetGraphic = 0;
const char* g_TextCommandText = nullptr;
int32_t g_TextCommandKind = 0;
int32_t g_TextCommandNumber = 0;
int32_t g_PendingWarMode = -1;
uint8_t g_FightingStyle = 4;
uint8_t g_FightingStyleValueA = 0;
uint8_t g_FightingStyleValueB = 0;

namespace {

constexpr int32_t kCursorTarget = 19;
constexpr int32_t kCursorNormal = 17;
constexpr uint8_t kTextCommandNumber = 47;
constexpr uint8_t kTextCommandText = 39;

void SendAnswer(uint8_t type, uint32_t serial, uint16_t x, uint16_t y, int16_t z, uint16_t graphic) {
    uint8_t message[19] = {};
    SendTargetResponse(message, type, g_TargetRequestId, static_cast<uint8_t>(g_TargetCriminalKind), serial,
                       x, y, z, graphic);
    SendGameMessage(message);
}

} // namespace

bool TargetAsksCriminalWarning(const CSceneObject* object) {
    // The game area, a mobile's text and its status bar once asked by rules of their own, so
    // the same target could be warned of in one place and not in another: the facet gate was
    // missing from the first two, the exemption of a player of notoriety index 4 from the
    // last. Both hold for all of them now.
    if (!g_OptionNotorietyQuery || !object || !object->IsMobile()) return false;
    if (g_TargetCriminalKind != 1 && g_TargetCriminalKind != 2) return false;
    if (!IsCriminalWarningFacet()) return false;
    const auto* mobile = static_cast<const CMobile*>(object);
    if (g_TargetCriminalKind == 1) {
        // A player of notoriety index 4 is asked nothing before harm. The player is never
        // innocent to itself, so harm to the player asks nothing either.
        if (g_Player && g_Player->GetNotorietyIndex() == 4) return false;
        return !mobile->IsNotInnocent();
    }
    // Helping a mobile that may not be helped freely is what may flag the helper; helping an
    // innocent, or the player itself, asks nothing (asking whenever the target is not hostile
    // would ask before every heal of oneself).
    return !mobile->MayHelpFreely();
}

void SendTargetCancel() {
    SendAnswer(0, 0, 0xFFFF, 0xFFFF, 0, 0);
    EndTargetCursor();
    g_TargetCriminalKind = 0;
    g_TargetingInput = nullptr;
}

void SendTargetObject(CSceneObject* object) {
    if (!object) return;
    const uint16_t x = static_cast<uint16_t>(object->m_X);
    const uint16_t y = static_cast<uint16_t>(object->m_Y);
    const int16_t z = object->m_Z;
    if (object->IsLand()) {
        g_LastTargetKind = 2;
        g_LastTargetX = x;
        g_LastTargetY = y;
        g_LastTargetZ = z;
        SendAnswer(1, 0, x, y, z, 0);
    } else if (object->IsDynamic()) {
        auto* item = static_cast<CItem*>(object);
        if (!object->IsPlayer()) {
            if (object->IsMobile() && item->GetSerial() != g_LastTargetSerial) {
                ShowTargetBar(static_cast<CMobile*>(item));
            }
            g_LastTargetKind = 1;
            g_LastTargetSerial = item->GetSerial();
        }
        SendAnswer(0, item->GetSerial(), x, y, z, item->m_Graphic);
    } else {
        const uint16_t graphic = object->IsWorldObject() ? static_cast<CStaticObject*>(object)->m_Graphic : 0;
        g_LastTargetKind = 3;
        g_LastTargetX = x;
        g_LastTargetY = y;
        g_LastTargetZ = z;
        g_LastTargetGraphic = graphic;
        SendAnswer(1, 0, x, y, z, graphic);
    }
    EndTargetCursor();
    g_TargetCriminalKind = 0;
}

void BeginTargetCursor() {
    g_TargetMode = 1;
    SetCursorType(kCursorTarget);
}

void EndTargetCursor() {
    g_TargetMode = 0;
    SetCursorType(kCursorNormal);
    if (!g_MultiPreviewList || !CancelMultiPreview()) ClearPlacedStatics();
}

void ClearTargetRequest() {
    g_TargetMode = 0;
    g_TargetCallback = nullptr;
    g_TargetRequestId = 0;
    g_TargetType = 0;
    g_TargetCriminalKind = 0;
    g_TargetingInput = nullptr;
    g_TextCommandText = nullptr;
    g_TextCommandKind = 0;
    g_TextCommandNumber = 0;
}

void ForgetTargetRequest() {
    if (g_TargetMode) EndTargetCursor();
    ClearTargetRequest();
}

void BeginTextCommandTarget(const char* text, int32_t kind, int32_t number) {
    g_TextCommandText = text;
    g_TextCommandKind = kind;
    g_TextCommandNumber = number;
    if (kind == 0) {
        CompleteTextCommandTarget(nullptr);
    } else if (kind == 1 || kind == 2) {
        ResetGameCursor(39);
        g_TargetMode = 1;
        SetCursorType(kCursorTarget);
        g_TargetCallback = CompleteTextCommandTarget;
    }
}

void CompleteTextCommandTarget(CSceneObject* object) {
    g_TargetCallback = nullptr;
    char text[300] = {};
    const char* command = g_TextCommandText ? g_TextCommandText : "";
    const int32_t number = g_TextCommandNumber;
    bool send = false;
    switch (g_TextCommandKind) {
    case 0:
        if (number)
            std::snprintf(text, sizeof text, "%d", number);
        else
            std::snprintf(text, sizeof text, "%s", command);
        send = true;
        break;
    case 1:
        if (!object) break;
        if (number)
            std::snprintf(text, sizeof text, "%d %d %d %d", number, object->m_X, object->m_Y, object->m_Z);
        else
            std::snprintf(text, sizeof text, "%s %d %d %d", command, object->m_X, object->m_Y, object->m_Z);
        send = true;
        break;
    case 2: {
        if (!object || !object->IsMobile()) break;
        const uint32_t serial = static_cast<const CItem*>(object)->GetSerial();
        if (number)
            std::snprintf(text, sizeof text, "%d %d", number, static_cast<int32_t>(serial));
        else
            std::snprintf(text, sizeof text, "%s %d", command, static_cast<int32_t>(serial));
        send = true;
        break;
    }
    default:
        break;
    }
    if (send) SendTextCommandNow(text, number ? kTextCommandNumber : kTextCommandText);
    EndTargetCursor();
}

void StartScrollCommand(int32_t mode, uint32_t serial) {
    BeginTextCommandTarget("scroll", mode, static_cast<int32_t>(serial));
}

void SendTextCommandNow(const char* text, uint8_t type) {
    const size_t length = std::strlen(text);
    uint8_t message[4 + 256 + 1] = {};
    const uint32_t clipped = static_cast<uint32_t>(length > 256 ? 256 : length);
    std::string copy(text, clipped);
    SendTextCommand(message, type, copy.c_str(), clipped);
    SendBuiltMessage(message);
}

void SetWarMode(int32_t mode) {
    if (PlayerIsGhost()) {
        uint8_t choice[2] = {};
        SendDeathChoice(choice, 0);
        SendGameMessage(choice);
    }
    if (mode == -1) mode = (g_Player && g_Player->m_WarMode) ? 0 : 1;
    g_PendingWarMode = mode;
    uint8_t message[5] = {};
    SendWarMode(message, static_cast<uint8_t>(mode), g_FightingStyle, g_FightingStyleValueA,
                g_FightingStyleValueB);
    SendGameMessage(message);
    RemoveAllHighlights();
    ForgetGameAreaHighlight();
}

void ApplyWarMode(int32_t mode) {
    if (mode == g_PendingWarMode) g_PendingWarMode = -1;
    if (!g_Player) return;
    const bool linked = g_Player->m_Linked != 0;
    if (linked) g_Player->UnlinkFromCell();
    g_Player->m_WarMode = mode ? 1 : 0;
    if (linked) g_Player->LinkIntoCell();
    RefreshWarModeWindows(g_Player->m_WarMode != 0);
}

bool IsWarModeActive() {
    if (g_PendingWarMode != -1) return g_PendingWarMode == 1;
    return g_Player && g_Player->m_WarMode;
}

void ResetWorldForLogin() {
    // Whatever the last server asked for is not the new one's question.
    ForgetTargetRequest();
    g_OverallLightLevel = 0;
    g_PersonalLightLevel = 0;
    g_CurrentFacet = 0;
    SetFacet(0);
    g_Season = 0;
    if (g_Player) {
        g_Player->m_PersonalLight = 0;
        g_Player->m_Following = 0;
        g_Player->m_FollowSerial = 0;
    }
    SetRingOffset(0);
    // A player left in another object's hands is let go first, so that nothing of the old
    // world takes it along.
    LetGoOfHeldPlayer();
    DeleteAllWorldObjects();
    ResetMapStreaming();
    ResetWalkQueue();
    // A path of the old world is walked no further.
    StopPathWalk();
    ResetUpdateRange();
}

void ResetWorldForLogout() {
    ResetWorldForLogin();
}

int32_t RandomBelow(int32_t n) {
    // The one generator of the program: the C library's rand() was a second sequence, never
    // seeded, so weather, footsteps, dice and the random start city repeated on every run.
    return CrtRandBelow(n);
}

void OpenMainSpellbook() {
    OpenSpellbookBySchool(1);
}
