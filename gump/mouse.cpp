/*
 * Turns the window's button events into calls on gumps and keeps the pointer position and modifier
 * keys for the rest of the client. Each button entry drops the remembered hover lookups, opens a
 * gump entry, stores the position, closes a context menu pressed outside, and then calls the gump
 * that holds the capture. A press picks that gump when none holds the capture; a release only goes
 * to an existing one. The position is stored as the cursor image's corner under
 * g_CursorPositionLock and converted through the hot spot on the way in and out.
 */
#include "gump/mouse.h"

#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "gump/mouse_tracking.h"
#include "gump/popup_help.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/view_size.h"
#include "world/world_objects.h"

std::recursive_mutex g_PresentLock;
std::mutex g_CursorPositionLock;
uint8_t g_RightButtonHeld = 0;
uint8_t g_LeftButtonHeld = 0;
uint8_t g_ShiftAtLeftUp = 0;
uint32_t g_ClickedObject = 0;

namespace {

// The cursor image's top-left corner, under g_CursorPositionLock.
int32_t g_CursorCornerX = 0, g_CursorCornerY = 0;
int32_t g_LastClickX = 0, g_LastClickY = 0;
int32_t g_SystemPointerX = 0, g_SystemPointerY = 0;
bool g_CtrlHeld = false, g_ShiftHeld = false;

// The hot spot of the current cursor type, when it is valid and loaded.
void CurrentHotSpot(int32_t& x, int32_t& y) {
    // Zero is the fallback: without a loaded cursor the stored corner and the pointer position are
    // the same point.
    x = y = 0;
    const int32_t index = GetCursorIndex();
    if (index < 0 || index >= kCursorTypeCount || !g_CursorTypes[index].loaded) return;
    x = g_CursorTypes[index].hotX;
    y = g_CursorTypes[index].hotY;
}

// A press outside an open context menu closes it.
void CloseContextMenuOutside(int32_t x, int32_t y) {
    if (IsContextMenuOpen() && !ContextMenuHitTest(x, y)) CloseContextMenu();
}

// The point in the gump's own coordinates.
void ToLocal(const CGump* gump, int32_t& x, int32_t& y) {
    gump->ScreenToLocal(x, y);
}

} // namespace

void InitMouseState() {
    {
        std::lock_guard lock(g_CursorPositionLock);
        g_CursorCornerX = g_CursorCornerY = 0;
    }
    g_LastClickX = g_LastClickY = 0;
    g_SystemPointerX = g_SystemPointerY = 0;
    g_RightButtonHeld = g_LeftButtonHeld = g_ShiftAtLeftUp = 0;
    g_ClickedObject = 0;
    g_CaptureGump = nullptr;
    g_HoverGump = nullptr;
    ForgetHoverLookup();
    ResetPopupHelpState();
    InitCursorState();
}

// The pointer is cleared after the delete, so a second call deletes null, which does nothing.
void ShutdownMouseState() {
    delete g_CursorSet;
    g_CursorSet = nullptr;
    ResetCursorImage();
}

void OnLeftButtonDown(int32_t x, int32_t y) {
    ForgetHoverLookup();
    // Windows the button's handlers closed go once the handlers returned.
    const CGumpEntry input(nullptr);
    g_ClickedObject = 0;
    g_LeftButtonHeld = 1;
    // A new press begins a new click: the last release's window no longer waits on its own.
    NoteLeftRelease(nullptr);
    SetMousePosition(x, y);
    CloseContextMenuOutside(x, y);
    // An existing capture is kept, so a list box left open by a click gets the next press even
    // when it lands elsewhere.
    if (!g_CaptureGump) SetMouseCapture(GumpAtPoint(x, y, nullptr, 1));
    CGump* captured = g_CaptureGump;
    if (IsValidObject(captured)) {
        int32_t localX = x, localY = y;
        ToLocal(captured, localX, localY);
        const CGumpEntry entry(captured);
        captured->OnLeftDown(localX, localY);
    } else {
        g_CaptureGump = nullptr;
    }
    // Stored after the handler, so during OnLeftDown GetLastClickPosition still gives the press
    // before this one.
    g_LastClickX = x;
    g_LastClickY = y;
    // Read again, because the handler may have moved the capture or ended the gump.
    captured = IsValidObject(g_CaptureGump) ? g_CaptureGump : nullptr;
    if (captured && captured->IsContainerGump()) {
        int32_t localX = x, localY = y;
        ToLocal(captured, localX, localY);
        const CItem* item = ContainerGumpItemAt(captured, localX, localY);
        // In a container the clicked object is the item under the point. Any other gump holding
        // the capture leaves the 0 set at the start.
        g_ClickedObject = item ? item->GetSerial() : 0;
    } else if (!captured) {
        // No gump took the press, so it falls through to the world, picked in game area
        // coordinates.
        CSceneObject* object = PickObjectAt(x - g_GameAreaOffsetX, y - g_GameAreaOffsetY, true);
        if (object && object->IsWorldObject() && object->IsDynamic())
            g_ClickedObject = static_cast<CItem*>(object)->GetSerial();
    }
}

// The capture is not released here unless its gump is no longer valid; otherwise it stays as the
// gump's own OnLeftUp leaves it.
void OnLeftButtonUp(int32_t x, int32_t y) {
    ForgetHoverLookup();
    // Windows the button's handlers closed go once the handlers returned.
    const CGumpEntry input(nullptr);
    g_LeftButtonHeld = 0;
    // Noted before the handler runs, so code that settles the click later still sees Shift as it
    // was at the release.
    g_ShiftAtLeftUp = IsShiftHeld() ? 1 : 0;
    SetMousePosition(x, y);
    CloseContextMenuOutside(x, y);
    CGump* captured = g_CaptureGump;
    if (!captured) return;
    if (!IsValidObject(captured)) {
        g_CaptureGump = nullptr;
        return;
    }
    int32_t localX = x, localY = y;
    // A gump whose parent is a help text popup gets the screen point unconverted.
    if (!(captured->m_Parent && IsHelpTextPopup(captured->m_Parent))) ToLocal(captured, localX, localY);
    // Noted before the handler, which may end the gump. UpdateMouse goes on ticking the noted gump
    // for up to twice the double-click time, so a lone click can settle after the pointer has
    // left.
    NoteLeftRelease(captured);
    const CGumpEntry entry(captured);
    captured->OnLeftUp(localX, localY);
}

void OnRightButtonDown(int32_t x, int32_t y) {
    ForgetHoverLookup();
    // Windows the button's handlers closed go once the handlers returned.
    const CGumpEntry input(nullptr);
    g_RightButtonHeld = 1;
    SetMousePosition(x, y);
    CloseContextMenuOutside(x, y);
    // Unlike a left press, this uses GumpUnderMouse, which looks past barks to the window behind
    // them.
    if (!g_CaptureGump) SetMouseCapture(GumpUnderMouse(x, y));
    CGump* captured = g_CaptureGump;
    if (!IsValidObject(captured)) {
        g_CaptureGump = nullptr;
        return;
    }
    int32_t localX = x, localY = y;
    ToLocal(captured, localX, localY);
    const CGumpEntry entry(captured);
    captured->OnRightDown(localX, localY);
}

void OnRightButtonUp(int32_t x, int32_t y) {
    ForgetHoverLookup();
    // Windows the button's handlers closed go once the handlers returned.
    const CGumpEntry input(nullptr);
    g_RightButtonHeld = 0;
    SetMousePosition(x, y);
    CloseContextMenuOutside(x, y);
    CGump* captured = g_CaptureGump;
    if (captured && !IsValidObject(captured)) {
        g_CaptureGump = nullptr;
    } else if (captured) {
        if (captured->m_Parent && IsHelpTextPopup(captured->m_Parent)) {
            // Inside a help text popup the right release only drops the capture; the gump gets no
            // OnRightUp.
            g_CaptureGump = nullptr;
        } else {
            int32_t localX = x, localY = y;
            ToLocal(captured, localX, localY);
            const CGumpEntry entry(captured);
            captured->OnRightUp(localX, localY);
        }
    }
    // Runs whether or not a gump held the capture, which is why the branches above do not return
    // early.
    CloseHelpTextPopupAt(x, y);
}

void GetMousePosition(int32_t& x, int32_t& y) {
    int32_t hotX = 0, hotY = 0;
    CurrentHotSpot(hotX, hotY);
    std::lock_guard lock(g_CursorPositionLock);
    // A corner at (95, 90) with the hot spot (5, 10) gives the pointer position (100, 100).
    x = g_CursorCornerX + hotX;
    y = g_CursorCornerY + hotY;
}

void SetMousePosition(int32_t x, int32_t y) {
    int32_t hotX = 0, hotY = 0;
    CurrentHotSpot(hotX, hotY);
    {
        std::lock_guard lock(g_CursorPositionLock);
        g_CursorCornerX = x - hotX;
        g_CursorCornerY = y - hotY;
    }
    // Called after the block has let go of the lock: g_CursorPositionLock is not recursive, so
    // taking it again on this thread would hang.
    UpdateCursorShape();
}

void ReadCursorCornerLocked(int32_t& x, int32_t& y) {
    x = g_CursorCornerX;
    y = g_CursorCornerY;
}

void ShiftCursorCornerLocked(int32_t dx, int32_t dy) {
    // To keep the pointer in place, the shift is the old hot spot less the new one: going from (5,
    // 5) to (2, 3) moves the corner by (3, 2).
    g_CursorCornerX += dx;
    g_CursorCornerY += dy;
}

void NoteModifierKeys(bool ctrl, bool shift) {
    g_CtrlHeld = ctrl;
    g_ShiftHeld = shift;
}

bool IsCtrlHeld() {
    return g_CtrlHeld;
}

bool IsShiftHeld() {
    return g_ShiftHeld;
}

bool IsRightButtonHeld() {
    return g_RightButtonHeld != 0;
}

namespace {
bool g_AltHeld = false;
}

void NoteAltKey(bool alt) {
    g_AltHeld = alt;
}

bool IsAltHeld() {
    return g_AltHeld;
}

void NoteSystemPointer(int32_t x, int32_t y) {
    g_SystemPointerX = x;
    g_SystemPointerY = y;
}

void GetSystemPointer(int32_t& x, int32_t& y) {
    x = g_SystemPointerX;
    y = g_SystemPointerY;
}

void GetLastClickPosition(int32_t& x, int32_t& y) {
    x = g_LastClickX;
    y = g_LastClickY;
}

uint32_t GetClickedObject() {
    return g_ClickedObject;
}

int32_t DirectionFromOffset(int32_t c, int32_t b) {
    // Widened to 64 bits so that doubling or negating an extreme offset cannot overflow.
    const int64_t x = c, y = b;
    // The sectors are split by lines of slope 1/2 and 2, with y growing downward, and each half
    // tests them in turn. On the right, (100, -80) is not steeper than 2 but -160 < -100, so it
    // gives 1; (100, 30) gives 2. On the left, (-100, 80) passes 100 < 160 and gives 5. The centre
    // itself gives 0.
    if (x <= 0) {
        if (2 * -x < y) return 4;
        if (-x < 2 * y) return 5;
        if (x < 2 * y) return 6;
        if (2 * x < y) return 7;
        return 0;
    }
    if (y < -2 * x) return 0;
    if (2 * y < -x) return 1;
    if (2 * y < x) return 2;
    if (y < 2 * x) return 3;
    return 4;
}

int32_t GetMouseDirection(int32_t anywhere) {
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    // The right and lower edges are already outside: with an offset of 10 and a width of 800, x
    // may be 10 to 809.
    if (!anywhere && (x < g_GameAreaOffsetX || x >= g_GameAreaOffsetX + GetViewWidth() ||
                      y < g_GameAreaOffsetY || y >= g_GameAreaOffsetY + GetViewHeight()))
        return -1;
    return DirectionFromOffset(x - (g_GameAreaOffsetX + GetViewHalfWidth()),
                               y - (g_GameAreaOffsetY + GetViewHalfHeight()));
}

CGump* GumpUnderMouse(int32_t x, int32_t y) {
    if (g_ModalGump) {
        if (!IsValidObject(g_ModalGump)) return nullptr;
        int32_t localX = x, localY = y;
        ToLocal(g_ModalGump, localX, localY);
        // A miss on the modal box gives null and does not go on to the windows behind it.
        return g_ModalGump->HitTest(localX, localY) ? g_ModalGump->ChildAt(localX, localY, nullptr) : nullptr;
    }
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        // An invalid entry ends the search, because its m_Next cannot be followed.
        if (!IsValidObject(gump)) return nullptr;
        if (!gump->m_Visible) continue;
        if (gump->IsBarkGump() && !gump->IsItemInfoLabelGump()) continue;
        int32_t localX = x, localY = y;
        ToLocal(gump, localX, localY);
        // The first window hit decides: whatever its ChildAt returns is the answer, and windows
        // further down the list are not tried.
        if (gump->HitTest(localX, localY)) return gump->ChildAt(localX, localY, nullptr);
    }
    return nullptr;
}
