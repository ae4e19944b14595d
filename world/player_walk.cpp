/*
 * Plays the player's walking through a short queue whose entries are requested, animated and
 * confirmed separately. RequestWalk tests a step with CanWalkTo, queues and sends it;
 * ApplyPlayerStep animates the entry at g_WalkStepsApplied and moves the player on its last frame;
 * ConfirmEntry moves the view centre when the server agrees. An entry leaves the queue once it is
 * both played and confirmed, in either order, so the player may stand ahead of the view centre or
 * behind it. A confirmation that does not fit the queue empties it and blocks requests until
 * DenyWalk or ResetWalkQueue.
 */
#include "world/player_walk.h"

#include <optional>

#include "audio/audio_func.h"
#include "base/data_files.h"
#include "base/tick.h"
#include "graphics/view_func.h"
#include "gump/gump_func.h"
#include "housing/housing_func.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/login_world.h"
#include "world/object_lists.h"
#include "world/outgoing_speech.h"
#include "world/pathfinding.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/standing_height.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/view_size.h"

WalkQueueEntry g_WalkQueue[kWalkQueueLength];
int32_t g_WalkQueueCount = 0;
int32_t g_WalkStepsApplied = 0;
int32_t g_WalkSequence = 0;
uint8_t g_WalkBlocked = 0;
uint8_t g_WalkResyncSent = 0;
int32_t g_WalkRequestsInFlight = 0;
int32_t g_LastWalkRequestTime = 0;
int32_t g_StepFrame = 0;
int32_t g_StepFrames = 0;
int32_t g_StepRunning = 0;
int32_t g_PlayerWalkFrame = 0;
int32_t g_StepOffsetX = 0;
int32_t g_StepOffsetY = 0;
int32_t g_BigDropActive = 0;
int32_t g_BigDropFromZ = 0;
int32_t g_BigDropToZ = 0;
int32_t g_PathfindCountdown = 20;
int32_t g_ServerFollowMode = 0;

namespace {

constexpr int32_t kBigDropHeight = 11;
constexpr int32_t kOuchDropHeight = 22;
constexpr int32_t kDefaultWalkFrames = 4;
constexpr int32_t kDefaultRunFrames = 2;
constexpr uint8_t kLayerBankBox = 29;
constexpr uint32_t kKeyRepeatFlag = 0x40000000;
constexpr uint16_t kOverheadFont = 3;

bool IsPlayerPlaced() {
    return g_Player && g_Player->m_Removed == 0;
}

// Takes the entry at the index out of the queue; later entries move up.
void RemoveEntry(int32_t index) {
    // The index must be below g_WalkQueueCount. g_WalkStepsApplied is left to the caller:
    // ConfirmEntry lowers it after dropping a played entry, while ApplyPlayerStep keeps it,
    // because the next unplayed entry slides into the same index.
    for (int32_t i = index + 1; i < g_WalkQueueCount; ++i)
        g_WalkQueue[i - 1] = g_WalkQueue[i];
    --g_WalkQueueCount;
}

void AdvanceSequence() {
    g_WalkSequence = (g_WalkSequence + 1) & 0xFF;
    if (g_WalkSequence == 0) g_WalkSequence = 1;
}

// The queue no longer matches the server's, so played and unplayed entries alike are dropped. The
// sent flag keeps a run of mismatched replies from sending the message again each time.
void Resynchronise() {
    if (!g_WalkResyncSent) {
        uint8_t message[3] = {};
        SendMoveResync(message);
        SendGameMessage(message);
        g_WalkResyncSent = 1;
    }
    g_WalkBlocked = 1;
    g_WalkQueueCount = 0;
    g_WalkStepsApplied = 0;
}

// The entry with the sequence is confirmed; a played one leaves the queue. The view centre
// follows a confirmed move.
void ConfirmEntry(int32_t sequence) {
    int32_t index = -1;
    for (int32_t i = 0; i < g_WalkQueueCount; ++i)
        if (g_WalkQueue[i].sequence == static_cast<uint8_t>(sequence)) {
            index = i;
            break;
        }
    // The search compares only the low byte, so 256 would match sequence 0 and -1 would match 255;
    // the range test rejects both.
    if (index < 0 || sequence < 0 || sequence > 255) {
        Resynchronise();
        return;
    }
    const WalkQueueEntry& entry = g_WalkQueue[index];
    // The view centre moves by the step's own delta and not to the player's position, which may
    // already be several steps ahead. This happens before RemoveEntry, which overwrites the slot
    // the reference points at.
    if (entry.IsMove())
        MoveViewCentre(kDirectionDX[entry.direction & 7], kDirectionDY[entry.direction & 7], entry.newZ);
    if (index < g_WalkStepsApplied) {
        // Played steps must be confirmed oldest first. With two played entries, a confirmation of
        // the second means the first one's reply was missed.
        if (index != 0) {
            Resynchronise();
            return;
        }
        RemoveEntry(0);
        --g_WalkStepsApplied;
    } else {
        // Not played yet, so it stays queued; ApplyPlayerStep removes it when its last frame is
        // done.
        g_WalkQueue[index].confirmed = 1;
    }
}

// Called by WalkIfIdle and WalkInDirection only; a direct RequestWalk leaves the follow running.
void StopFollowing() {
    if (!g_Player || !g_Player->m_Following) return;
    g_Player->AddOverheadText("Stopped following.", 0, kOverheadFont, 0, 0);
    g_Player->m_Following = 0;
    g_Player->m_FollowSerial = 0;
}

// Closes the bank box, then every container window out of the player's reach.
void CloseContainersOutOfReach() {
    if (!g_Player) return;
    CloseBankBoxWindow();
    CloseContainerWindowsOutOfReach();
}

// Queues an entry for direction d with its terrain height; the caller checked the room.
WalkQueueEntry& QueueEntry(int32_t d, int32_t newZ, uint8_t running) {
    WalkQueueEntry& entry = g_WalkQueue[g_WalkQueueCount];
    entry = WalkQueueEntry{};
    // The facing comes from the last queued entry, since the player has not yet turned for it. A
    // player facing 2 who asks for 4 twice gets a turn (2 to 4) and then a move (4 to 4).
    entry.previousFacing =
        g_WalkQueueCount > 0 ? g_WalkQueue[g_WalkQueueCount - 1].direction : (g_Player->m_Direction & 7);
    entry.direction = static_cast<uint8_t>(d & 7);
    entry.sequence = static_cast<uint8_t>(g_WalkSequence);
    entry.running = running;
    entry.requestTime = g_TickSource();
    entry.newZ = static_cast<int8_t>(newZ);
    // IsMove reads the direction and previous facing, so both must be set before this line. The
    // drop is measured from the player's present height, not from the end of the queue: from 20 to
    // 9 is 11 and counts.
    entry.bigDrop = entry.IsMove() && g_Player->m_Z - newZ >= kBigDropHeight ? 1 : 0;
    ++g_WalkQueueCount;
    return entry;
}

// Frames one step lasts. A mount or speed mode halves the count and also rules out the longer
// fall. On foot a big drop replaces even the running count: with 4 walking frames, a fall of 22
// takes 4 + 2 * 2 = 8 frames.
int32_t GetStepFrameCount(bool running) {
    int32_t walk = kDefaultWalkFrames;
    int32_t run = kDefaultRunFrames;
    const uint16_t body = g_Player->m_Graphic;
    if (body < kAnimInfoCount) {
        if (g_AnimInfo[body].stepTiming) walk = g_AnimInfo[body].stepTiming;
        if (g_AnimInfo[body].otherStepTiming) run = g_AnimInfo[body].otherStepTiming;
    }
    int32_t frames = running ? run : walk;
    if (g_Player->IsMounted() || g_Player->m_SpeedMode)
        frames /= 2;
    else if (g_BigDropActive)
        frames = walk + 2 * ((g_BigDropFromZ - g_BigDropToZ) / kBigDropHeight);
    // A run of one frame halved would leave a step without frames.
    return frames < 1 ? 1 : frames;
}

// The drawn height on a stair for a phase of the step: rising or falling with the stair's
// direction relative to the walk.
int32_t StairDrawnZ(const CStaticObject* stair, int32_t direction, int32_t phase) {
    const uint32_t flags = stair->GetTiledataFlags();
    const int32_t h = stair->GetTiledataHeight();
    const int32_t base = stair->m_Z;
    int32_t r = direction;
    // The two top flag bits tell which way the stair rises; r becomes the walking direction
    // relative to that. With 0x40000000, direction 2 gives 0 (up) and direction 6 gives 4 (down).
    switch (flags & 0xC0000000u) {
    case 0x40000000u:
        r -= 2;
        break;
    case 0x80000000u:
        r += 2;
        break;
    case 0xC0000000u:
        r -= 4;
        break;
    default:
        break;
    }
    r &= 7;
    // Within one eighth turn of straight up. For a stair of height 8 on base 0, phase 1 draws at
    // 6, phase 2 at 8 and the other phases at 4; going down gives 2, 0 and 4. Crossing sideways
    // stays at half height.
    if (r == 0 || r == 1 || r == 7) {
        if (phase == 1) return base + h - (h >> 2);
        if (phase == 2) return base + h;
        return base + (h >> 1);
    }
    if (r == 3 || r == 4 || r == 5) {
        if (phase == 1) return base + (h >> 2);
        if (phase == 2) return base;
        return base + (h >> 1);
    }
    return base + (h >> 1);
}

// The first world object (not land) of the cell whose top is at the height, or null.
const CStaticObject* FindObjectWithTop(int32_t x, int32_t y, int32_t z) {
    // The cast below relies on the IsWorldObject and IsLand tests, so they must stay in front of
    // it.
    for (const CSceneObject* o = g_CellGrid.Head(x, y); o; o = o->m_Next)
        if (o->IsWorldObject() && !o->IsLand() && o->m_X == x && o->m_Y == y && o->GetTopZ() == z)
            return static_cast<const CStaticObject*>(o);
    return nullptr;
}

} // namespace

std::optional<int32_t> StairStepZ(int32_t x, int32_t y, int32_t z, int32_t direction, int32_t phase) {
    const CStaticObject* found = FindObjectWithTop(x, y, z);
    if (!found || !(found->GetTiledataFlags() & kTileFlagBridge)) return std::nullopt;
    return StairDrawnZ(found, direction, phase);
}

void CloseBankBoxWindow() {
    if (!g_Player) return;
    if (CItem* bank = g_Player->GetLayer(kLayerBankBox); bank && bank->IsContainer())
        CloseContainerWindowOf(static_cast<CContainerItem*>(bank));
}

// Entries that were played but still await the server count as idle, so continuous walking does
// not have to wait for each reply.
bool IsWalkIdle() {
    return !g_WalkBlocked && g_WalkStepsApplied == g_WalkQueueCount;
}

void WrapStepTarget(int32_t& x, int32_t& y) {
    // The streamed facet's wrap sizes, not the first facet's.
    const int32_t wrapWidth = g_WrapWidth;
    const int32_t wrapHeight = g_WrapHeight;
    // Beyond the wrap width lies a region of the facet that never wraps.
    if (g_ViewX >= wrapWidth) return;
    // One correction is enough because the callers here go a single tile at a time. With a wrap
    // width of 1000, x 1000 becomes 0 and x -1 becomes 999.
    if (x >= wrapWidth)
        x -= wrapWidth;
    else if (x < 0)
        x += wrapWidth;
    if (y >= wrapHeight)
        y -= wrapHeight;
    else if (y < 0)
        y += wrapHeight;
}

// Starts from the view centre, which already contains every confirmed move; adding a confirmed
// entry again would count it twice. Played but unconfirmed moves still have to be added. Each move
// is wrapped before the next one is added.
void GetPredictedPosition(int32_t& x, int32_t& y, int32_t& z) {
    x = g_ViewX;
    y = g_ViewY;
    z = g_ViewZ;
    for (int32_t i = 0; i < g_WalkQueueCount; ++i) {
        const WalkQueueEntry& entry = g_WalkQueue[i];
        if (!entry.IsMove() || entry.confirmed) continue;
        x += kDirectionDX[entry.direction & 7];
        y += kDirectionDY[entry.direction & 7];
        z = entry.newZ;
        WrapStepTarget(x, y);
    }
}

// Both references are input and output: the direction may come back deflected, and newZ is the
// standing height at the target. True does not promise a move, since QueueEntry makes a turn of
// any direction that differs from the last facing.
bool CanWalkTo(int32_t& direction, int32_t& newZ, int32_t checkTerrain) {
    const int32_t d = direction & 7;
    const int32_t facing = g_WalkQueueCount > 0 ? g_WalkQueue[g_WalkQueueCount - 1].direction
                                                : (g_Player ? g_Player->m_Direction & 7 : 0);
    // Without the terrain test only a turn is allowed, and newZ keeps the caller's value.
    if (!checkTerrain) return d != facing;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    GetPredictedPosition(x, y, z);
    auto test = [&](int32_t dir, int32_t& standZ) {
        int32_t tx = x + kDirectionDX[dir];
        int32_t ty = y + kDirectionDY[dir];
        WrapStepTarget(tx, ty);
        return FindStandingZ(tx, ty, z, dir, standZ);
    };
    // Even directions are straight and need just their own target tile. If it is blocked, the
    // player may still turn towards it.
    if ((d & 1) == 0) {
        if (test(d, newZ)) {
            direction = d;
            return true;
        }
        return d != facing;
    }
    // A diagonal also tests its two straight neighbours: direction 1 tests 0 and 2. Separate
    // heights keep a failed test from spoiling newZ.
    const int32_t left = (d + 7) & 7;
    const int32_t right = (d + 1) & 7;
    int32_t targetZ = 0;
    int32_t leftZ = 0;
    int32_t rightZ = 0;
    const bool target = test(d, targetZ);
    const bool leftOk = test(left, leftZ);
    const bool rightOk = test(right, rightZ);
    if (leftOk && rightOk) {
        // With both sides open, a blocked diagonal target deflects to the right.
        direction = target ? d : right;
        newZ = target ? targetZ : rightZ;
        return true;
    }
    // One open side takes the step even when the diagonal target itself is free, so corners are
    // not cut.
    if (leftOk || rightOk) {
        direction = leftOk ? left : right;
        newZ = leftOk ? leftZ : rightZ;
        return true;
    }
    return d != facing;
}

// The time is stamped before the checks, so a refused request counts as well.
void RequestWalk(int32_t directionArgument, int32_t run, int32_t checkTerrain) {
    g_LastWalkRequestTime = GetTickSeconds();
    if (g_WalkBlocked || g_WalkQueueCount >= kWalkQueueLength || !IsGameConnectionOpen() || !g_Player) return;
    // Argument 1 is direction 0, and argument 0 wraps to direction 7.
    int32_t d = (directionArgument - 1) & 7;
    int32_t newZ = g_Player->m_Z;
    if (!CanWalkTo(d, newZ, checkTerrain)) return;
    uint8_t running = 0;
    if (g_OptionAlwaysRun)
        running = 1;
    else if (run == -1)
        running = IsMouseNearPlayer() ? 0 : 1;
    else
        running = run ? 1 : 0;
    // Comes after the run choice so that exhaustion overrides even the always-run option; ghosts
    // are exempt.
    if (!g_Player->IsGhost() && g_Player->m_Stamina <= 1) running = 0;
    const WalkQueueEntry& entry = QueueEntry(d, newZ, running);

    uint8_t message[7] = {};
    // The top bit of the direction byte carries the running flag. A walk key is used up only here,
    // once the step is certain to be sent, and 0 goes out when no slot is filled.
    SendWalkRequest(message, static_cast<uint8_t>(entry.direction | (running ? 0x80 : 0)), entry.sequence,
                    g_Player->PopWalkKey());
    SendGameMessage(message);
    ++g_WalkRequestsInFlight;
    AdvanceSequence();
    CloseContainersOutOfReach();
}

void WalkIfIdle(int32_t directionArgument, int32_t run) {
    StopFollowing();
    if (IsWalkIdle()) RequestWalk(directionArgument, run, 1);
}

// A fresh key press may fill the queue up to its limit, while a repeat waits until the queued
// steps are played. Running depends on Ctrl and not on the mouse, because -1 is not passed here.
void WalkInDirection(int32_t directionArgument, uint32_t keyFlags) {
    StopFollowing();
    if ((keyFlags & kKeyRepeatFlag) && !IsWalkIdle()) return;
    RequestWalk(directionArgument, IsCtrlHeld() ? 1 : 0, 1);
}

void AcceptWalk(int32_t sequence) {
    // A denial or reset may already have zeroed the count, so it must not drop below zero for a
    // late reply.
    if (g_WalkRequestsInFlight > 0) --g_WalkRequestsInFlight;
    ConfirmEntry(sequence);
}

void DenyWalk(int32_t sequence, int32_t x, int32_t y, int32_t z) {
    g_WalkRequestsInFlight = 0;
    // The player leaves its cell before its coordinates change and is linked again at the new
    // ones.
    if (g_Player) g_Player->UnlinkFromCell();
    g_StepFrame = 0;
    g_WalkSequence = 0;
    g_WalkQueueCount = 0;
    g_WalkStepsApplied = 0;
    g_StepOffsetX = g_StepOffsetY = 0;
    g_WalkBlocked = 0;
    // The coordinates passed are ignored here: the player returns to the view centre's x and y,
    // undoing unconfirmed steps, and keeps its height.
    if (sequence == -1) {
        if (g_Player) {
            g_Player->m_X = static_cast<int16_t>(g_ViewX);
            g_Player->m_Y = static_cast<int16_t>(g_ViewY);
        }
    } else {
        SetViewCentre(x, y, z, g_ServerArea.index);
        if (g_Player) {
            g_Player->m_X = static_cast<int16_t>(x);
            g_Player->m_Y = static_cast<int16_t>(y);
            g_Player->m_Z = static_cast<int16_t>(z);
        }
    }
    if (!g_Player) return;
    if (IsPlayerPlaced()) g_Player->LinkIntoCell();
    RepaintAll();
    // The step offsets are zero by now, so this puts the scroll exactly on the player.
    g_Player->GetStepOffset();
    UpdateRoofCutoff();
}

// Takes the plain direction 0 to 7, not the plus-one form of RequestWalk. No reply will come, so
// g_WalkRequestsInFlight stays as it is and no walk key is used.
void ForceStep(int32_t direction) {
    g_LastWalkRequestTime = GetTickSeconds();
    if (g_WalkBlocked) return;
    // QueueEntry needs a free slot, and this empties a full queue.
    if (g_WalkQueueCount >= kWalkQueueLength) Resynchronise();
    if (!IsGameConnectionOpen() || !g_Player) return;
    int32_t d = direction & 7;
    int32_t newZ = g_Player->m_Z;
    if (!CanWalkTo(d, newZ, 1)) return;
    const WalkQueueEntry& entry = QueueEntry(d, newZ, IsMouseNearPlayer() ? 0 : 1);
    const int32_t sequence = entry.sequence;
    AdvanceSequence();
    // The new entry is last and unplayed, so this moves the view centre at once and marks the
    // entry confirmed; the animation follows in ApplyPlayerStep.
    ConfirmEntry(sequence);
}

void StartPathfind(int32_t x, int32_t y, int32_t z) {
    // From 20 the count falls to 19 on the first order and to 1 on the nineteenth, which is the
    // one that gets through.
    if (--g_PathfindCountdown > 1) return;
    g_PathfindCountdown = 20;
    char text[64];
    if (g_Player) {
        std::snprintf(text, sizeof text, "%d %d %d", x, y, z);
        g_Player->AddOverheadText(text, 0, kOverheadFont, 0, 0);
    }
    CPathNode* goal = FindPath(g_ViewX, g_ViewY, g_ViewZ, x, y, z, 500, 1);
    if (!goal) {
        // Finding no path also ends a path walk that was already under way.
        g_PathWalkActive = 0;
        return;
    }
    g_PathWalkActive = 1;
    g_PathWalkNode = goal;
    LinkPathForward();
    if (g_PathWalkNode && g_Player) g_PathWalkNode->direction = g_Player->m_Direction & 7;
    if (g_Player) {
        std::snprintf(text, sizeof text, "Pathfinding to %d, %d, %d.", x, y, z);
        g_Player->AddOverheadText(text, 0, kOverheadFont, 0, 0);
    }
}

void AdvancePlayerWalkFrame() {
    ++g_PlayerWalkFrame;
}

// Clears walking state only; unlike DenyWalk it does not move or relink the player and does not
// repaint.
void ResetWalkQueue() {
    g_WalkQueueCount = 0;
    g_WalkStepsApplied = 0;
    g_WalkSequence = 0;
    g_StepFrame = 0;
    g_PlayerWalkFrame = 0;
    g_StepRunning = 0;
    g_WalkBlocked = 0;
    g_ServerFollowMode = 0;
    g_WalkRequestsInFlight = 0;
    // Nothing of the last world's walking holds the next one back.
    g_WalkResyncSent = 0;
    g_StepFrames = 0;
    g_StepOffsetX = g_StepOffsetY = 0;
    g_BigDropActive = 0;
}

void SetStepOffset(int32_t d, int32_t f) {
    const int32_t n = g_StepFrames > 0 ? g_StepFrames : 1;
    // A straight step shifts the screen by 22 pixels on both axes, a diagonal one by 44 on a
    // single axis. Multiplying first keeps the fraction: frame 1 of 4 gives 22 / 4 = 5, where
    // dividing first would lose more. Frame 2 of 4 in direction 0 gives 11, -11.
    const int32_t half = 22 * f / n;
    const int32_t whole = 44 * f / n;
    switch (d) {
    case 0:
        g_StepOffsetX = half;
        g_StepOffsetY = -half;
        break;
    case 1:
        g_StepOffsetX = whole;
        g_StepOffsetY = 0;
        break;
    case 2:
        g_StepOffsetX = half;
        g_StepOffsetY = half;
        break;
    case 3:
        g_StepOffsetX = 0;
        g_StepOffsetY = whole;
        break;
    case 4:
        g_StepOffsetX = -half;
        g_StepOffsetY = half;
        break;
    case 5:
        g_StepOffsetX = -whole;
        g_StepOffsetY = 0;
        break;
    case 6:
        g_StepOffsetX = -half;
        g_StepOffsetY = -half;
        break;
    case 7:
        g_StepOffsetX = 0;
        g_StepOffsetY = -whole;
        break;
    default:
        break;
    }
}

void ApplyPlayerStep() {
    if (!g_Player || IsDeathFadeRunning()) return;
    const bool playing = g_WalkStepsApplied < g_WalkQueueCount;
    if (playing && g_WalkQueue[g_WalkStepsApplied].bigDrop) {
        // Set again on each frame of the fall; the start height stays right because m_Z changes
        // only on the last frame.
        g_BigDropActive = 1;
        g_BigDropFromZ = g_Player->m_Z;
        g_BigDropToZ = g_WalkQueue[g_WalkStepsApplied].newZ;
    } else {
        g_BigDropActive = 0;
    }
    if (g_Player->m_Linked) {
        if (g_WalkQueueCount == 0 && !g_Player->m_Standing) {
            // The standing flag changes only while the player is out of its cell, both here and in
            // the branch below.
            g_Player->UnlinkFromCell();
            g_Player->m_Standing = 1;
            g_PlayerWalkFrame = 3;
            g_Player->LinkIntoCell();
        } else if (g_WalkQueueCount != 0 && g_Player->m_Standing) {
            g_Player->UnlinkFromCell();
            g_Player->m_Standing = 0;
            g_Player->LinkIntoCell();
        }
    }
    if (!playing) return;
    // A copy, because RemoveEntry may shift the queue before the direction is read again for the
    // offset.
    WalkQueueEntry entry = g_WalkQueue[g_WalkStepsApplied];
    if (g_ServerFollowMode && !entry.confirmed) return;

    g_Player->EndActionAnimation();
    // The lit area scrolls away with the world: its old place is relit, and the light again
    // around the player once it stands on its new place.
    g_Player->RefreshEquipmentLights();
    const bool wasLinked = g_Player->m_Linked != 0;
    g_Player->UnlinkFromCell();
    g_Player->m_LastStepTime = GetTickMilliseconds();
    ++g_PlayerWalkFrame;
    ++g_StepFrame;
    const int32_t oldScrollX = g_ViewScrollX;
    const int32_t oldScrollY = g_ViewScrollY;
    const int32_t oldX = g_Player->m_X;
    const int32_t oldY = g_Player->m_Y;
    const int32_t oldZ = g_Player->m_Z;
    g_StepFrames = GetStepFrameCount(g_StepRunning != 0);

    // A turn finishes on its first frame. A move of 4 frames only shifts the offset on frames 1 to
    // 3 and changes the coordinates on the fourth.
    if (g_StepFrame >= g_StepFrames || !entry.IsMove()) {
        if (g_BigDropActive && !g_Player->IsGhost() && g_BigDropFromZ - g_BigDropToZ >= kOuchDropHeight) {
            g_Player->AddOverheadText("ouch!", g_SpeechHue, g_SpeechFont, 0, 0);
            const int32_t first = (g_Player->m_Graphic & 1) ? 331 : 340;
            PlaySoundIfEnabled(first + RandomBelow(5), 0, 0);
            g_BigDropActive = 0;
        }
        g_StepFrame = 0;
        g_StepRunning = entry.running;
        g_Player->m_Direction = entry.direction;
        if (entry.IsMove()) {
            int32_t x = g_Player->m_X + kDirectionDX[entry.direction & 7];
            int32_t y = g_Player->m_Y + kDirectionDY[entry.direction & 7];
            WrapStepTarget(x, y);
            g_Player->m_X = static_cast<int16_t>(x);
            g_Player->m_Y = static_cast<int16_t>(y);
            g_Player->m_Z = entry.newZ;
            if (IsPlayerInHouseDesign()) FollowPlayerInHouseDesign();
        }
        // The step that finished leaves, not the first entry: an unconfirmed step played before
        // it (a forced step, or an acknowledgement out of order) still waits for its own.
        if (entry.confirmed) {
            // g_WalkStepsApplied stays, as the next entry now has this index.
            RemoveEntry(g_WalkStepsApplied);
            CloseContainersOutOfReach();
        } else {
            ++g_WalkStepsApplied;
        }
    }

    // The offset must be set before GetStepOffset, which adds it to the scroll. On a finished step
    // the frame is 0, so both offsets become 0 just as the coordinates take over.
    SetStepOffset(g_StepFrame > 0 ? entry.direction & 7 : g_Player->m_Direction & 7, g_StepFrame);
    g_Player->GetStepOffset();
    const int32_t dx = g_ViewScrollX - oldScrollX;
    const int32_t dy = g_ViewScrollY - oldScrollY;
    ScrollWeatherParticles(-dx, -dy);
    ShiftMissileGumps(-dx, -dy);
    if (dx != 0 || dy != 0) {
        // Small shifts move the existing picture; a jump, as when a coordinate wraps, needs a full
        // repaint.
        if (std::abs(dx) < GetViewWidth() && std::abs(dy) < GetViewHeight() / 2)
            ScrollWorldView(-dx, -dy);
        else
            RepaintAll();
    }
    RefreshAttachedGumps();
    if (wasLinked || IsPlayerPlaced()) g_Player->LinkIntoCell();
    g_Player->RefreshEquipmentLights();
    if (g_Player->m_X != oldX || g_Player->m_Y != oldY || g_Player->m_Z != oldZ) UpdateRoofCutoff();
}

// The player's view scroll and drawn height during a step.
void CPlayerMobile::GetStepOffset() {
    g_ViewScrollX = (m_X - m_Y + g_MapWidth) * 22 - (GetViewHalfWidth() - 1) + g_StepOffsetX;
    int32_t x = m_X;
    int32_t y = m_Y;
    int32_t z = m_Z;
    int32_t phase = g_StepFrame;
    int32_t direction = m_Direction & 7;
    // From frame 3 the height is measured on the target cell, as if walking back out of it: the
    // direction is reversed and the phase counts down, so frame 3 is phase 1 and frame 4 is phase
    // 0.
    if (g_StepFrame >= 3 && g_WalkStepsApplied < g_WalkQueueCount) {
        const WalkQueueEntry& entry = g_WalkQueue[g_WalkStepsApplied];
        x += kDirectionDX[entry.direction & 7];
        y += kDirectionDY[entry.direction & 7];
        WrapStepTarget(x, y);
        z = entry.newZ;
        phase = 4 - g_StepFrame;
        direction ^= 4;
    }
    // Off a stair the figure stands at the reference height (the top of whatever it found there).
    int32_t drawnZ = z;
    if (const std::optional<int32_t> onStair = StairStepZ(x, y, z, direction, phase)) {
        drawnZ = *onStair;
    } else if (g_BigDropActive) {
        // The fall holds its start height for two frames and is then linear. From 30 to 8 in 8
        // frames, frame 5 gives 30 - 22 * 3 / 6 = 19.
        if (g_StepFrame < 2 || g_StepFrames <= 2)
            drawnZ = g_BigDropFromZ;
        else
            drawnZ =
                g_BigDropFromZ + (g_BigDropToZ - g_BigDropFromZ) * (g_StepFrame - 2) / (g_StepFrames - 2);
    }
    m_DrawZ = drawnZ;
    // One unit of height is 4 pixels, so the view rises and falls with the drawn figure.
    g_ViewScrollY = (m_X + m_Y) * 22 - drawnZ * 4 - (GetViewHalfHeight() - 23) + g_StepOffsetY;
}

void CPlayerMobile::PushWalkKey(uint32_t key) {
    for (uint32_t& slot : m_WalkKeys)
        if (slot == 0) {
            slot = key;
            return;
        }
}

void CPlayerMobile::SetWalkKey(uint32_t key, int32_t slot) {
    if (slot >= 0 && slot < 5) m_WalkKeys[slot] = key;
}

// Keys leave in slot order, not in order of arrival: after pushing A and B and popping A, a pushed
// C lands in slot 0 and leaves before B.
uint32_t CPlayerMobile::PopWalkKey() {
    for (uint32_t& slot : m_WalkKeys)
        if (slot != 0) {
            const uint32_t key = slot;
            slot = 0;
            return key;
        }
    return 0;
}
