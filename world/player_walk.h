// The player's own steps: each step is tested locally, queued (at most four pending), sent
// to the server and played at once, frame by frame; the view centre follows only when the
// server accepts the step, and a refusal puts the player back where the server says.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr int32_t kWalkQueueLength = 4;

struct WalkQueueEntry {
    uint8_t direction = 0;
    // The facing before this entry: an entry whose direction equals it is a move, otherwise
    // a turn on the spot.
    uint8_t previousFacing = 0;
    uint8_t sequence = 0;
    uint32_t confirmed = 0;
    uint8_t running = 0;
    uint8_t bigDrop = 0; // a move to 11 or more below the height at the request
    uint32_t requestTime = 0;
    int8_t newZ = 0;

    bool IsMove() const { return direction == previousFacing; }
};

extern WalkQueueEntry g_WalkQueue[kWalkQueueLength];
extern int32_t g_WalkQueueCount;
// Index of the first entry not yet played; entries before it are played, not yet confirmed.
extern int32_t g_WalkStepsApplied;
// The sequence number of the next request: 0 after a reset or a denial, and 255 is followed
// by 1.
extern int32_t g_WalkSequence;
// Set after a resynchronisation: new requests are ignored until a denial or a reset.
extern uint8_t g_WalkBlocked;
extern uint8_t g_WalkResyncSent;
extern int32_t g_WalkRequestsInFlight;
// Game-tick seconds at the last request.
extern int32_t g_LastWalkRequestTime;

// The frame within the player's current step; 0 while no step plays.
extern int32_t g_StepFrame;
extern int32_t g_StepFrames;
// The running flag of the last completed step, which chooses the frame count of the next.
extern int32_t g_StepRunning;
// Played frames, read by the player drawing and the footsteps; 3 while standing.
extern int32_t g_PlayerWalkFrame;
// One played frame more for a player whose body animates even while it stands.
void AdvancePlayerWalkFrame();
// The player's screen offset during a step, in pixels.
extern int32_t g_StepOffsetX;
extern int32_t g_StepOffsetY;
extern int32_t g_BigDropActive;
extern int32_t g_BigDropFromZ;
extern int32_t g_BigDropToZ;
// Counts the server's pathfinding orders down: one in 19 is carried out.
extern int32_t g_PathfindCountdown;
// Set while the server reports that the player follows a mobile: a queued step is played
// only after the server confirmed it.
extern int32_t g_ServerFollowMode;

// directionArgument is the direction plus one, modulo 8; run 1, 0, or -1 for running when
// the mouse is away from the player; checkTerrain 0 asks only for a turn.
void RequestWalk(int32_t directionArgument, int32_t run, int32_t checkTerrain);
// Mouse walking: stop following, then a step only when nothing is pending.
void WalkIfIdle(int32_t directionArgument, int32_t run);
// Walking keys: stop following, then a step that runs while Ctrl is held; a key repeat
// (bit 0x40000000 of keyFlags) steps only when nothing is pending.
void WalkInDirection(int32_t directionArgument, uint32_t keyFlags);
// Whether a step (or a turn) in direction d is possible from the predicted position; a
// diagonal blocked on one side is deflected to the other.
bool CanWalkTo(int32_t& direction, int32_t& newZ, int32_t checkTerrain);
// The bank box's window closes: the box is only ever opened where the player stands.
void CloseBankBoxWindow();
// True when nothing is queued and requests are not blocked.
bool IsWalkIdle();
// One frame of the player's step, per world step of the game tick.
void ApplyPlayerStep();
// Message 0x22.
void AcceptWalk(int32_t sequence);
// Message 0x21; sequence -1 (the player update) only resets.
void DenyWalk(int32_t sequence, int32_t x, int32_t y, int32_t z);
// Message 0x97: a step the server makes, accepted at once; nothing is sent.
void ForceStep(int32_t direction);
// Message 0x38.
void StartPathfind(int32_t x, int32_t y, int32_t z);
void ResetWalkQueue();
// The screen offset of frame f of a step in direction d.
void SetStepOffset(int32_t direction, int32_t frame);
// The predicted position: the view centre advanced by the queued moves not yet confirmed.
void GetPredictedPosition(int32_t& x, int32_t& y, int32_t& z);
// Brings a step target back into the wrap area when the current facet wraps there.
void WrapStepTarget(int32_t& x, int32_t& y);
// The height a figure is drawn at in a phase of a step in the direction, measured on the cell
// (x, y) at height z: when the first object there whose top is at z is a stair (tile-data
// bridge flag), the stair's rise or fall for the phase; nothing otherwise.
std::optional<int32_t> StairStepZ(int32_t x, int32_t y, int32_t z, int32_t direction, int32_t phase);
