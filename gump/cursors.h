// The cursor: 46 cursor types over 39 images of static art, the choice of the image for
// the pointer's place and the player's mode, and the software cursor, drawn into the back
// buffer just before a frame is presented and onto the shown picture between frames.
#pragma once

#include "graphics/pixel/rect.h"
#include "gump/gump_func.h"
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

inline constexpr int32_t kCursorTypeCount = 46;
inline constexpr int32_t kCursorImageCount = 39;
// Image n is static art 0x6053 + n.
inline constexpr int32_t kCursorFirstArt = 0x6053;
// The colour that marks the hot spot in a cursor image (pure green).
inline constexpr uint16_t kHotSpotMarker = 0x3E0;
// Types 0-22 are the war-mode cursors; adding this gives the peace-mode one.
inline constexpr int32_t kPeaceCursorShift = 23;
inline constexpr int32_t kNormalCursor = 17;
inline constexpr int32_t kBusyCursor = 20;

struct CursorType {
    int32_t firstArt = -1;
    int32_t lastArt = -1;
    uint8_t hotX = 0;
    uint8_t hotY = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    int32_t loaded = 0;
};
extern CursorType g_CursorTypes[kCursorTypeCount];

// The requested type, written with an atomic exchange so the timer reads it without a lock.
extern std::atomic<int32_t> g_CursorType;
// Taken after the present and position locks, and in this order.
extern std::mutex g_CursorIndexLock;
extern std::mutex g_CursorImageLock;

struct CursorImage {
    int32_t width = 0; // even: an odd art loses its last column
    int32_t height = 0;
    std::vector<uint16_t> setA; // as drawn
    std::vector<uint16_t> setB; // war images tinted by "CombatHueColor"
};

// The cursor images, loaded from the art file after the data files are open.
class CCursorSet {
public:
    CCursorSet();
    virtual ~CCursorSet() = default;
    // The image of an art id, or null.
    const CursorImage* Image(int32_t artId) const;

    CursorImage m_Images[kCursorImageCount];
    // The largest image, the size of the save-under buffers.
    int32_t m_MaxWidth = 0;
    int32_t m_MaxHeight = 0;
};
extern CCursorSet* g_CursorSet;

// Every type to range -1, -1, no hot spot, not loaded.
void InitCursorTable();
// No index chosen, cursor changed, busy count 0, the art ranges of the 46 types.
void InitCursorState();
// Forgets the current image and the cursor's screen place.
void ResetCursorImage();

int32_t GetCursorType();
void BeginBusyCursor();
// Does not change the cursor by itself: the next SetCursorType shows the requested type.
void EndBusyCursor();
int32_t GetBusyCount();
// The index for a requested type: the game cursor (type 0) becomes the direction (far)
// or direction + 8 (near), or the normal arrow outside the game area; peace adds 23.
int32_t ChooseCursorIndex(int32_t requested, int32_t direction, bool nearPlayer, bool peace);
// Chooses the index for the pointer's place and marks the cursor changed when it differs.
void UpdateCursorShape();
// The current cursor type index (-1 before the first choice).
int32_t GetCursorIndex();
// Size of the current cursor image.
void GetCursorSize(int32_t& width, int32_t& height);
bool IsCursorChanged();

// The software-cursor switch: 1 lets the cursor draw, 0 makes the drawing return at once.
void EnableCursorDrawing(int on);
void EnableSoftwareCursor(bool on);
// Called by the presenter under the present lock around its copy: follows the system
// pointer, draws the cursor into the back buffer keeping the pixels under it, and puts
// them back afterwards.
void BeginCursorOverlay();
void EndCursorOverlay();
// The part of the shown picture the cursor has drawn on since the last call (between frames,
// and the overlay of the frame being presented): a frame presented from known changes looks
// at it too. What stays on the picture after this frame (the overlay) is kept for the next call.
Rect TakeCursorPictureRect();
// Between frames: moves the cursor on the shown picture (1 takes the present lock).
void DrawSoftwareCursor(int32_t takeLock);
// The window saw the system pointer leave or enter it. Outside, the cursor comes off the shown
// picture and is not drawn until the pointer is back.
void NotePointerInWindow(bool inside);
bool IsPointerInWindow();
// Whether the frames draw the cursor now: the software cursor is on and the pointer in the window.
bool IsCursorDrawnInFrames();
