/*
 * Left and right mouse input over the world is settled in stages. A left press notes the serial
 * under it; the release, a later tick or the mouse leaving then decides between double click,
 * single click and drag, with m_LeftClickCount, m_DragStarted and m_DragThisPress carrying the
 * state between those events. While a target callback is active, the click goes to the target
 * cursor or the house designer instead, and a target that may be criminal passes through a yes/no
 * box that finishes by serial. The right button walks while held and finds a path on a double
 * click.
 */
#include "windows/game_area.h"

#include <cstdlib>

#include "base/tick.h"
#include "community/party.h"
#include "graphics/object_picking.h"
#include "gump/click_tracker.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/present.h"
#include "gump/yes_no_box.h"
#include "housing/house_designer.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/traffic_cipher.h"
#include "platform/double_click.h"
#include "settings/config_values.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "windows/context_menu.h"
#include "windows/path_walk.h"
#include "windows/player_requests.h"
#include "windows/status_gump.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/mobile_actions.h"
#include "world/multi_preview.h"
#include "world/object_names.h"
#include "world/object_updates.h"
#include "world/pathfinding.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/view_size.h"

CLivePointer<CMapGump> g_GameAreaGump;
int32_t g_GameAreaEdgeLayouts = 0;

namespace {

constexpr int32_t kCursorTarget = 19;
constexpr int32_t kCursorGameArea = 0;
// A pointer that strays at most this far on each axis still makes a click: with a press at x 100,
// 104 keeps the click and 105 turns it into a drag.
constexpr int32_t kDragSlop = 4;
constexpr uint16_t kOverheadFont = 3;

// The serials the two warning boxes wait with.
uint32_t g_CriminalTargetSerial = 0;
uint32_t g_CriminalAttackSerial = 0;

// The cast is unchecked, so a caller must already know that the object is an item or a mobile;
// land and statics carry no serial to read.
uint32_t SerialOf(const CSceneObject* object) {
    return static_cast<const CItem*>(object)->GetSerial();
}

// Read through the mobile's own notoriety readers, which also settle the attack box's wording.
void ShowOverPlayer(const char* text) {
    if (g_Player) g_Player->AddOverheadText(text, 0, kOverheadFont, 0, 0);
}

// The designer's tools that place under the cursor on a press and along a drag.
bool DesignerPlacesUnderCursor() {
    // Another target request can run while the designer is open, so the callback is compared too;
    // otherwise that request's click would be taken for the placing of a piece.
    if (!g_HouseDesigner || g_TargetCallback != DesignerTargetCallback) return false;
    const int32_t mode = g_HouseDesigner->m_ToolMode;
    return mode == CHouseDesigner::kModePlace || mode == CHouseDesigner::kModeWall ||
           mode == CHouseDesigner::kModeStairPiece;
}

// Tells the designer the tile under a game-area point, on the floor the player stands on.
void AimDesigner(int32_t x, int32_t y) {
    // The height offset shifts the point before the tile look-up, so the tile is found for the
    // floor being edited and not for the ground. Callers check g_HouseDesigner first, as it is
    // used here without a test.
    int32_t tileX = -1, tileY = -1;
    ScreenPointToTile(x, y + g_HouseDesigner->GetCursorHeightOffset(), tileX, tileY);
    g_HouseDesigner->SetCursorTile(tileX, tileY);
}

} // namespace

CMapGump::CMapGump() {
    m_TypeName = "map gump";
    // The view goes to the front of the list before the edges are made, and each edge then goes to
    // the front in turn, so the edges end up ahead of the view.
    CGump::Attach(this, nullptr, 0);
    if (g_ConfigAllowWindowResize) RebuildGameAreaEdges();
}

CMapGump::~CMapGump() {
    m_HoveredObject = nullptr;
    m_HighlightedMobile = nullptr;
    m_HighlightedItem = nullptr;
    // Only the registered view clears the global, so deleting some other CMapGump leaves the
    // current one reachable.
    if (g_GameAreaGump == this) g_GameAreaGump = nullptr;
}

bool CMapGump::HitTest(int32_t x, int32_t y) {
    // The far borders are excluded: a view 800 wide takes x from 0 to 799, and x 800 belongs to
    // the right edge strip.
    return x >= 0 && x < GetViewWidth() && y >= 0 && y < GetViewHeight();
}

CMobile* CMapGump::GetHighlightedMobile() {
    // The object may have been freed since the last hover. Clearing the handle here, and not just
    // returning null, lets later direct reads of the field see null as well.
    if (m_HighlightedMobile && !IsValidObject(m_HighlightedMobile)) m_HighlightedMobile = nullptr;
    return m_HighlightedMobile;
}

CItem* CMapGump::GetHighlightedItem() {
    if (m_HighlightedItem && !IsValidObject(m_HighlightedItem)) m_HighlightedItem = nullptr;
    return m_HighlightedItem;
}

void CMapGump::ForgetHighlightedMobile() {
    // The repaint is asked for while the mobile is still known; once the handle is cleared nothing
    // would say which one to redraw without its highlight.
    if (CMobile* mobile = GetHighlightedMobile()) InvalidateSceneObject(mobile);
    m_HighlightedMobile = nullptr;
}

CSceneObject* CMapGump::GetDraggedObject() {
    // A serial from GetClickedObject wins over the picture. Otherwise the pick uses the press
    // point, because by the time a drag is recognised the mouse may already be off the object that
    // was grabbed.
    if (const uint32_t clicked = GetClickedObject()) return FindObjectBySerial(clicked);
    return GetWorldObjectAt(m_GrabX, m_GrabY);
}

void CMapGump::BeginDrag() {
    // Both flags are set before the drag is handed on, since DragOffWorldObject may clear
    // m_DragStarted again when it refuses the drag or picks up an item; setting them afterwards
    // would undo that.
    m_DragStarted = m_DragThisPress = 1;
    if (CSceneObject* dragged = GetDraggedObject()) DragOffWorldObject(dragged);
}

void CMapGump::OnLeftDown(int32_t x, int32_t y) {
    ReleaseGumpFocus();
    // A preview the house designer keeps takes the press; a placement preview goes with it.
    if (g_MultiPreview && CancelMultiPreview()) return;
    m_LeftDown = 1;
    if (DesignerPlacesUnderCursor()) {
        // The press places at once; it starts no click and no drag of what lies beneath.
        m_GrabX = x;
        m_GrabY = y;
        AimDesigner(x, y);
        DesignerTargetCallback(nullptr);
        return;
    }
    // The serial is noted only when RecordPress returns false. Otherwise the one from the earlier
    // press stays, so a double click still acts on the object first pressed, even if it has walked
    // away in between.
    if (!RecordPress(m_LeftClickCount, m_LeftClickTime, g_TickSource())) {
        CSceneObject* object = GetWorldObjectAt(x, y);
        m_PressSerial = object && object->IsDynamic() ? SerialOf(object) : 0;
    }
    m_GrabX = x;
    m_GrabY = y;
}

void CMapGump::OnLeftUp(int32_t x, int32_t y) {
    m_LeftDown = 0;
    // The release of a drag ends it and must not also count as a click, so every left-button
    // counter is reset before the capture is given up.
    if (m_DragStarted) {
        m_DragStarted = m_LeftClickCount = m_DragThisPress = 0;
        SetMouseCapture(nullptr);
        return;
    }
    if (m_LeftClickCount == 2) {
        m_LeftClickCount = 0;
        // The object of the first press is preferred; if that serial no longer resolves, whatever
        // lies under the release point is used.
        CSceneObject* object = m_PressSerial ? FindObjectBySerial(m_PressSerial) : nullptr;
        if (!object) object = GetWorldObjectAt(x, y);
        UseWorldObject(object);
        // A count of 1 falls through both branches and waits for OnMouseTick, as a second press
        // may follow. The target cursor does not wait. m_DragThisPress stops the release after an
        // item pick-up, which has already cleared m_DragStarted, from being taken for a click.
        m_PressSerial = 0;
    } else if ((m_DragThisPress == 0 && m_LeftClickCount == 0) || GetCursorType() == kCursorTarget) {
        m_LeftClickCount = 0;
        ClickWorldObject(x, y);
    }
    m_DragThisPress = 0;
    SetMouseCapture(nullptr);
}

void CMapGump::OnMouseTick() {
    // m_WalkPending gives a short right click its step even if the button is up again before this
    // tick; it is cleared first so that one click yields one step, while a held button keeps
    // walking.
    if (m_RightDown || m_WalkPending) {
        m_WalkPending = 0;
        WalkIfIdle(GetMouseDirection(1), -1);
    }
    const uint32_t now = g_TickSource();
    // Once the double-click time has passed, the first right press no longer counts, so a press
    // after a long hold starts a new pair and does not trigger pathfinding.
    if (m_RightClickCount == 1 && TickDifference(now, m_RightClickTime) > platform::GetDoubleClickTime())
        m_RightClickCount = 0;
    // No second press came in time. With the button still down the press becomes a drag even
    // though the mouse has not moved; with it up, the single click is settled at the press point.
    if (LoneClickWaitOver(m_LeftClickCount, m_LeftClickTime, now)) {
        // The serial is copied and cleared before the action runs, so it cannot be used a second
        // time by a later click.
        const uint32_t pressed = m_PressSerial;
        m_PressSerial = 0;
        if (m_LeftDown)
            BeginDrag();
        else
            ClickWorldObject(m_GrabX, m_GrabY, pressed);
    }
}

void CMapGump::OnMouseDrag(int32_t x, int32_t y) {
    // Moving with the button down places a piece at each reported point, which lets walls or
    // floors be drawn in one stroke.
    if (m_LeftDown && DesignerPlacesUnderCursor()) {
        AimDesigner(x, y);
        DesignerTargetCallback(nullptr);
    }
    // Moving the pressed right button breaks the double click, so steering a walk with two quick
    // presses does not start pathfinding.
    if (m_RightDown && m_RightClickCount > 0 &&
        (std::abs(x - m_RightPressX) > kDragSlop || std::abs(y - m_RightPressY) > kDragSlop))
        m_RightClickCount = 0;
    if (m_LeftDown && m_LeftClickCount > 0 &&
        (std::abs(x - m_GrabX) > kDragSlop || std::abs(y - m_GrabY) > kDragSlop)) {
        // With the count at 0, further moves of this press cannot begin the drag again, and the
        // tick no longer treats it as a waiting click.
        m_LeftClickCount = 0;
        BeginDrag();
    }
    m_LastMouseX = x;
    m_LastMouseY = y;
}

void CMapGump::OnMouseOver(int32_t x, int32_t y) {
    // Called for its side effect: a freed mobile is cleared from the handle before it is compared
    // and repainted below.
    GetHighlightedMobile();
    SetCursorType(g_TargetMode ? kCursorTarget : kCursorGameArea);
    m_LastMouseX = x;
    m_LastMouseY = y;
    CSceneObject* object = GetWorldObjectAt(x, y);
    m_HoveredObject = object;
    // The mobile highlight follows the mouse only in war mode or while targeting, and the player
    // is left out. Outside both, the handle is not touched here.
    if (IsWarModeActive() || g_TargetMode) {
        CMobile* mobile =
            object && object->IsMobile() && !object->IsPlayer() ? static_cast<CMobile*>(object) : nullptr;
        // Both the old and the new mobile are repainted, and only on a change, so resting on one
        // mobile costs no redraw.
        if (mobile != m_HighlightedMobile) {
            if (m_HighlightedMobile) InvalidateSceneObject(m_HighlightedMobile);
            m_HighlightedMobile = mobile;
            if (mobile) InvalidateSceneObject(mobile);
        }
    }
    if (object && object->IsDynamic())
        ShowItemProps(static_cast<CItem*>(object)->GetSerial(), 0, 1);
    else
        HideItemProps();
    // Only movable items light up; a mobile also answers IsDynamic, so it is excluded by its own
    // test.
    CItem* item = nullptr;
    if (object && object->IsDynamic() && !object->IsMobile() && static_cast<CItem*>(object)->IsMovable())
        item = static_cast<CItem*>(object);
    if (item != GetHighlightedItem()) {
        if (m_HighlightedItem) InvalidateSceneObject(m_HighlightedItem);
        m_HighlightedItem = item;
        if (item) InvalidateSceneObject(item);
    }
    // The comparison relies on the designer's mode constants lying in one run from kModePlace to
    // kModeStairPiece.
    if (g_HouseDesigner && g_HouseDesigner->m_ToolMode >= CHouseDesigner::kModePlace &&
        g_HouseDesigner->m_ToolMode <= CHouseDesigner::kModeStairPiece) {
        AimDesigner(x, y);
        g_HouseDesigner->UpdatePreview(false, object);
    }
}

void CMapGump::OnMouseLeave() {
    m_HoveredObject = nullptr;
    ForgetHighlightedMobile();
    if (GetHighlightedItem()) {
        InvalidateSceneObject(m_HighlightedItem);
        m_HighlightedItem = nullptr;
        HideItemProps();
    }
    // A single press still waiting for its double-click time is settled now at the press point: as
    // a drag if the button is down, else as a click. The count is then cleared, so a later tick
    // does not repeat it.
    if (m_LeftClickCount == 1) {
        const uint32_t pressed = m_PressSerial;
        m_PressSerial = 0;
        if (m_LeftDown)
            BeginDrag();
        else
            ClickWorldObject(m_GrabX, m_GrabY, pressed);
    }
    m_LeftClickCount = 0;
}

void CMapGump::OnRightDown(int32_t x, int32_t y) {
    m_RightDown = 1;
    // A second press while the first still counts makes 2. The time stays that of the first press,
    // and OnMouseTick lets only a count of 1 expire, so the pair holds until the release or a move
    // beyond the slop.
    if (m_RightClickCount > 0) {
        m_RightClickCount = 2;
    } else {
        m_RightClickCount = 1;
        m_RightClickTime = g_TickSource();
    }
    m_RightPressX = x;
    m_RightPressY = y;
    m_WalkPending = 1;
}

void CMapGump::OnRightUp(int32_t x, int32_t y) {
    m_RightDown = 0;
    // The double click is acted on at release, and the path leads to the release point.
    if (m_RightClickCount == 2) {
        m_RightClickCount = 0;
        PathfindTo(x, y);
        return;
    }
    // A count of 1 leaves the step to the tick. At 0 the press has lasted or moved too long for a
    // click, and the step is taken here unless an earlier one is still under way.
    if (m_WalkPending && m_RightClickCount == 0) {
        if (g_WalkBlocked || g_WalkQueueCount > 0) return; // the tick takes the step
        m_WalkPending = 0;
        const int32_t d = GetMouseDirection(0);
        if (d != -1) WalkIfIdle(d, -1);
    }
    // A drag gump keeps the capture, so a right click during its drag does not let go of it.
    if (g_CaptureGump && !g_CaptureGump->IsDragGump()) SetMouseCapture(nullptr);
}

void CMapGump::ClickWorldObject(int32_t x, int32_t y, uint32_t pressSerial) {
    if (g_TargetMode && g_TargetCallback) {
        // The press already placed the designer's piece.
        if (DesignerPlacesUnderCursor()) return;
        // Designer tools that do not place on the press still need the tile under this click
        // before their callback runs.
        if (g_HouseDesigner && g_TargetCallback == DesignerTargetCallback) AimDesigner(x, y);
        CSceneObject* object = nullptr;
        // As for a drag, the serial from GetClickedObject comes first, and the point is searched
        // only if it gives no object.
        if (const uint32_t clicked = GetClickedObject()) object = FindObjectBySerial(clicked);
        if (!object) object = PickObjectAt(x, y, g_TargetType != 1);
        ChooseTarget(object, x, y);
        return;
    }
    CSceneObject* object = pressSerial ? FindObjectBySerial(pressSerial) : nullptr;
    if (!object || !IsValidObject(object)) object = GetWorldObjectAt(x, y);
    if (!object) {
        // Nothing stands there but the ground: bare land is named too.
        ShowLandName(PickObjectAt(x, y, false));
        return;
    }
    // Alt with a click on a mobile sets following instead of naming it; Ctrl held as well turns
    // this off. Clicking oneself stops it and also drops a path walk in progress.
    if (IsAltHeld() && !IsCtrlHeld() && object->IsMobile() && g_Player) {
        if (object->IsPlayer()) {
            ShowOverPlayer(g_Player->m_Following ? "Stopped following." : "Not following.");
            g_Player->m_Following = 0;
            g_Player->m_FollowSerial = 0;
            if (g_PathWalkActive) {
                FreePathNodes();
                g_PathWalkActive = 0;
            }
        } else {
            ShowOverPlayer("Now following.");
            g_Player->m_Following = 1;
            g_Player->m_FollowSerial = SerialOf(object);
            // The offset keeps the spacing the player had at the click: at x 100, following a
            // mobile at 103, it is -3.
            g_Player->m_FollowOffsetX = g_Player->m_X - object->m_X;
            g_Player->m_FollowOffsetY = g_Player->m_Y - object->m_Y;
        }
        return;
    }
    if (!object->IsDynamic()) {
        if (object->IsWorldObject())
            ShowStaticName(static_cast<CStaticObject*>(object));
        else
            ShowLandName(object);
        return;
    }
    // The two flags must agree: with the option on, Shift has to be held at the release, and with
    // it off, Shift must not be. The name request below goes out in either case.
    if ((g_ShiftAtLeftUp != 0) == (g_OptionShiftForContext != 0) &&
        (g_ContextMenusEnabled || g_EditServerAddress != 0))
        RequestContextMenu(SerialOf(object));
    // Noted before the request, so that AnswersClickOn can match the label to this click and
    // return the point where it was made.
    m_NamedSerial = SerialOf(object);
    m_NamedX = x;
    m_NamedY = y;
    SingleClickObject(object);
}

bool CMapGump::AnswersClickOn(const CSceneObject* object, int32_t& x, int32_t& y) const {
    if (!object) return false;
    if (!object->IsDynamic()) {
        x = m_GrabX;
        y = m_GrabY;
        return true;
    }
    // Serial 0 means that no click has been settled yet, so it is never accepted as a match.
    if (m_NamedSerial == 0 || SerialOf(object) != m_NamedSerial) return false;
    x = m_NamedX;
    y = m_NamedY;
    return true;
}

void CMapGump::ChooseTarget(CSceneObject* object, int32_t x, int32_t y) {
    // The rule is the world's, shared with the status bars: here it also gates on the facet,
    // which the game area and the texts over mobiles (which come here) once skipped.
    if (TargetAsksCriminalWarning(object)) {
        // In this branch the callback does not run; the box runs it later if the player agrees.
        m_HighlightedMobile = nullptr;
        InvalidateSceneObject(object);
        ConfirmCriminalTarget(SerialOf(object));
        return;
    }
    if (g_TargetCallback) g_TargetCallback(object);
    if (object) InvalidateSceneObject(object);
}

void CMapGump::UseWorldObject(CSceneObject* object) {
    if (!object || !object->IsDynamic() || g_TargetMode || !g_Player) return;
    if (object->IsPlayer()) {
        // On a mount, the double click goes to the server as for other mobiles; on foot it asks
        // for the player's own paperdoll.
        if (g_Player->IsMounted())
            SendSerialMessage(SendDoubleClick, SerialOf(object));
        else
            RequestOwnPaperdoll();
        return;
    }
    if (object->IsMobile()) {
        const uint32_t serial = SerialOf(object);
        auto* mobile = static_cast<CMobile*>(object);
        // In peace a double click merely uses the mobile. In war mode it attacks, with the box
        // first when the facet, the option and the mobile's innocence all call for it.
        if (!g_Player->m_WarMode) {
            SendSerialMessage(SendDoubleClick, serial);
        } else if (IsCriminalWarningFacet() && g_OptionNotorietyQuery && !mobile->IsNotInnocent()) {
            ConfirmCriminalAttack(serial);
        } else {
            SendSerialMessage(SendAttackRequest, serial);
        }
        return;
    }
    auto* item = static_cast<CItem*>(object);
    if (item->IsCorpse()) {
        // Every corpse on the same spot, from the cell's last entry to its first.
        CSceneObject* last = g_CellGrid.Head(item->m_X, item->m_Y);
        // The cell's entries are linked both ways, so the end is found through m_Next and the walk
        // back uses m_Prev. All three coordinates must match, so a corpse on another floor of the
        // same tile is left alone.
        while (last && last->m_Next)
            last = last->m_Next;
        for (CSceneObject* o = last; o; o = o->m_Prev)
            if (o->IsWorldObject() && o->IsDynamic() && static_cast<CItem*>(o)->IsCorpse() &&
                o->m_X == item->m_X && o->m_Y == item->m_Y && o->m_Z == item->m_Z)
                UseObject(static_cast<CItem*>(o));
        return;
    }
    UseObject(item);
}

void CMapGump::DragOffWorldObject(CSceneObject* object) {
    if (!object || !object->IsDynamic() || !g_Player) return;
    // A ghost may drag only a party member's bar. m_DragThisPress stays set after a refusal, so
    // the release does nothing more.
    if (g_Player->IsGhost() && !(object->IsMobile() && g_PartyList.Contains(SerialOf(object)))) {
        m_DragStarted = 0;
        m_LeftClickCount = 0;
        return;
    }
    if (object->IsMobile()) {
        // A bar already open for this mobile is moved to the mouse instead of a second one being
        // made.
        CGump* found = FindOpenGump(object, 0, 0, g_GumpListHead, 1);
        if (!found) {
            found = new CStatusGump(static_cast<CMobile*>(object), 1);
            CGump::Attach(found, nullptr, 0);
        }
        if (!found->IsStatusGump()) return;
        auto* bar = static_cast<CStatusGump*>(found);
        bar->ClaimPartySlot();
        bar->m_Visible = 1;
        // The clamp holds the full window's size: a bar keeps the place it took on the mouse.
        if (!bar->m_Minimized) bar->ClampToScreen();
        // The bar hangs on the mouse by its middle until the button comes up.
        bar->m_MouseDown = 1;
        bar->m_DragStarted = 1;
        bar->m_ClickState = 0;
        // A bar 140 wide is held 70 from its left side, as if it had been pressed there.
        bar->m_PressX = bar->m_MinimizedWidth / 2;
        bar->m_PressY = bar->m_MinimizedHeight / 2;
        SetMouseCapture(bar);
        uint8_t message[16] = {};
        // The bar needs current figures, so the mobile's status is asked for even when the bar was
        // already open.
        SendStatusRequest(message, 4, SerialOf(object));
        SendBuiltMessage(message);
        return;
    }
    auto* item = static_cast<CItem*>(object);
    // A new pick-up waits until the pending one is answered. The drag state is cleared because the
    // item is now held by the cursor and no longer dragged by this view.
    if (!g_HeldItem.pickUpPending && item->IsMovable()) {
        PickUpItem(item, 0);
        m_DragStarted = 0;
        m_LeftClickCount = 0;
    }
}

void CMapGump::OnHelpAt(int32_t x, int32_t y) {
    CSceneObject* object = PickObjectAt(x, y, true);
    if (!object || !object->IsWorldObject() || !object->IsDynamic()) return;
    uint8_t message[32] = {};
    SendPopupHelpRequest(message, SerialOf(object), "");
    SendBuiltMessage(message);
}

namespace {

// The criminal warnings: the buttons call back on the box, which closes after every answer.
class CCriminalWarningGump : public CYesNoGump {
public:
    CCriminalWarningGump(const char* text, GumpCallback yes, GumpCallback no)
        : CYesNoGump(text, yes, no, g_GameAreaGump) {}
    void AttackConfirmedCallback() {
        SendSerialMessage(SendAttackRequest, g_CriminalAttackSerial);
        delete this;
    }
    void TargetConfirmedCallback() {
        // The target callback may close every box: the box is checked before it goes.
        const CObjectHandle<CGump> self(this);
        // The object may have gone while the box was open; then nothing is targeted and the box
        // just closes.
        CItem* object = FindObjectBySerial(g_CriminalTargetSerial);
        if (object && g_TargetCallback) g_TargetCallback(object);
        // If the callback has already closed the box, a second delete would free it twice.
        if (IsGumpOpen(self)) delete this;
    }
    void TargetRefusedCallback() {
        // Refusing must tell the server, which is still waiting for the target; just closing the
        // box would leave the request open.
        SendTargetCancel();
        delete this;
    }
};

} // namespace

void ConfirmCriminalTarget(uint32_t serial) {
    // The target cursor ends while the box asks; the answer hands the serial over or cancels.
    g_TargetMode = 0;
    g_TargetCriminalKind = 0;
    ResetGameCursor(0);
    // A serial is kept instead of a pointer, as the object can be freed before the player answers.
    // g_TargetCallback is not cleared here, because a yes still has to call it.
    g_CriminalTargetSerial = serial;
    new CCriminalWarningGump("This may flag you criminal!",
                             static_cast<GumpCallback>(&CCriminalWarningGump::TargetConfirmedCallback),
                             static_cast<GumpCallback>(&CCriminalWarningGump::TargetRefusedCallback));
}

void ConfirmCriminalAttack(uint32_t serial) {
    g_CriminalAttackSerial = serial;
    const char* text = g_CriminalWording ? "This may flag you criminal!" : "This will lower notoriety !";
    // Refusing an attack only closes the box: nothing has been sent yet, so there is nothing to
    // cancel.
    new CCriminalWarningGump(text, static_cast<GumpCallback>(&CCriminalWarningGump::AttackConfirmedCallback),
                             &CGump::DestroyGumpCallback);
}

CGump* GetGameAreaGump() {
    return g_GameAreaGump;
}

void ForgetGameAreaGump() {
    g_GameAreaGump = nullptr;
}

const CSceneObject* GetGameAreaHoveredObject() {
    return IsValidObject(g_GameAreaGump) ? g_GameAreaGump->m_HoveredObject.Live() : nullptr;
}

const CItem* GetGameAreaHighlightedItem() {
    // Asked for every item drawn: the usual answer, none, costs no look-up.
    if (!g_GameAreaGump || !g_GameAreaGump->m_HighlightedItem || !IsValidObject(g_GameAreaGump))
        return nullptr;
    return g_GameAreaGump->GetHighlightedItem();
}

void ForgetHoveredObject(const CSceneObject* object) {
    if (!IsValidObject(g_GameAreaGump)) return;
    // Compared by identity and cleared without a repaint, unlike ForgetHighlightedMobile, so this
    // can be called for an object that is about to disappear.
    if (g_GameAreaGump->m_HighlightedMobile == object) g_GameAreaGump->m_HighlightedMobile = nullptr;
    if (g_GameAreaGump->m_HighlightedItem == object) g_GameAreaGump->m_HighlightedItem = nullptr;
    if (g_GameAreaGump->m_HoveredObject == object) g_GameAreaGump->m_HoveredObject = nullptr;
}

void ForgetGameAreaHighlight() {
    if (IsValidObject(g_GameAreaGump)) g_GameAreaGump->ForgetHighlightedMobile();
}

void RefreshWarModeWindows(bool war) {
    // The player's own status windows are redrawn, while every gump in the list is handed to
    // SetPaperdollWarModeArts.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->m_Serial == g_PlayerSerial)
            static_cast<CStatusGump*>(gump)->Redraw(1, 1, 1, 1);
        SetPaperdollWarModeArts(gump, war);
    }
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked = AddTextOptionHook("GamePlayWindowSize", [](std::string_view) {
    // "800x600" gives 800 and 600. Text that does not parse leaves the zeros, which go on to
    // SetViewSize.
    int width = 0, height = 0;
    std::sscanf(g_OptionGamePlayWindowSize, "%dx%d", &width, &height);
    SetViewSize(width, height);
    // This comes after SetViewSize because the edges take their size and place from the current
    // view.
    RebuildGameAreaEdges();
    if (g_Player) g_Player->GetStepOffset();
});

} // namespace
