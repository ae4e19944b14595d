/*
 * Keeps name plates floating over world objects and passes mouse input on a plate to the object
 * beneath it. ShowAllNames makes, attaches and registers the labels, and each label then moves
 * itself over its object whenever it is drawn or FollowNameLabel is called. A label stores just
 * the object's serial and looks the object up again at each use, so an object that has gone is
 * noticed rather than dereferenced. Press, drag, tick and release share m_ClickCount and
 * m_DragStarted, which decide whether a press ends as a click, a double click or a drag.
 */
#include "windows/name_label.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/tick.h"
#include "graphics/mobile_drawing.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/click_tracker.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/gump_list.h"
#include "net/message_builders.h"
#include "windows/context_menu.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/serial_index.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace {

// First of nine consecutive frame pieces, 9400 to 9408.
constexpr int32_t kPlateArt = 9400;
constexpr int32_t kDragSlop = 4;
constexpr int32_t kCursorTarget = 19;
constexpr int32_t kLabelFont = 1;
constexpr int32_t kShortestCut = 5;

// White has every colour bit set: 16 bits in the 565 format, 15 in the other.
uint16_t LabelTextColour() {
    return g_Use565 ? 0xFFFF : 0x7FFF;
}

} // namespace

// After the first cut the text is base plus three dots, so a six-character name that never fits
// goes through 8, 7, 6 and 5 characters and stops at 4, one letter and the dots. A name under five
// characters comes back whole, so the result can still be wider than asked.
std::u16string FitNameLabelText(const std::u16string& name, int32_t width) {
    std::u16string base = name, text = name;
    while (GetUnicodeTextWidth(text.c_str()) > width && text.size() >= static_cast<size_t>(kShortestCut)) {
        base.pop_back();
        text = base + u"...";
    }
    return text;
}

// A null object leaves a blank plate with serial 0. The caller attaches and registers the label.
CNameLabelGump::CNameLabelGump(CItem* object) {
    m_TypeName = "name label gump";
    m_Width = m_Pitch = kNameLabelWidth;
    m_Height = kNameLabelHeight;
    AllocateFrames(1);
    CreateSurface(kNameLabelWidth, kNameLabelHeight);
    const auto plate = [this](int32_t hue) {
        DrawFrame(0, 0, kNameLabelWidth, kNameLabelHeight, kPlateArt, kPlateArt + 1, kPlateArt + 2,
                  kPlateArt + 3, kPlateArt + 4, kPlateArt + 5, kPlateArt + 6, kPlateArt + 7, kPlateArt + 8, 1,
                  hue, 0);
    };
    plate(0);
    if (!object) return;
    m_Serial = object->GetSerial();
    object->m_NameLabel = this;
    if (object->IsMobile()) {
        uint8_t message[8] = {};
        SendNameRequest(message, m_Serial);
        SendBuiltMessage(message);
        // The frame is drawn a second time in the notoriety hue, before any name is on it; drawn
        // later it would cover the text.
        plate(GetNotorietyHue(static_cast<const CMobile*>(object)));
    } else {
        SetName(object->GetTiledataName().c_str());
    }
}

CNameLabelGump::~CNameLabelGump() = default;

// The object's pointer is cleared only while it still names this label, since the constructor of a
// newer label may have replaced it.
void CNameLabelGump::LeaveOwnerLists() {
    // A label that ends while its end waits (its own double click on a vanished object, a repaint
    // that cannot place it) leaves the registry at once: a label asked for its serial before the
    // memory goes must be made anew, not found ended.
    if (CItem* object = FindObjectBySerial(m_Serial); object && object->m_NameLabel == this)
        object->m_NameLabel = nullptr;
    UnregisterNameLabel(m_Serial, this);
}

void CNameLabelGump::SetName(const char* text) {
    CPixelBuffer* surface = GetFrameBuffer(0);
    if (!surface) return;
    const CWideString wide(text ? text : "");
    // The font is a global setting, so the caller's choice is saved here and put back at the end.
    const int32_t font = GetUnicodeFont();
    SetUnicodeFont(kLabelFont);
    const std::u16string shown = FitNameLabelText(
        wide.GetText() ? std::u16string(wide.GetText()) : std::u16string(), kNameLabelTextWidth);
    m_Name = CWideString(shown.c_str());
    int32_t width = 0, height = 0, baseline = 0;
    MeasureUnicodeText(shown.c_str(), width, height, baseline);
    // Centres the text; y is the baseline, not the top. Text 100 wide and 14 high with a baseline
    // of 11 goes to x 21, y 3 + 11 + 1 = 15.
    const int32_t x = (kNameLabelWidth - width) / 2, y = (kNameLabelHeight - height) / 2 + baseline + 1;
    DrawUnicodeText(surface->Pixels(), surface->Width(), shown.c_str(), x, y, LabelTextColour(),
                    Rect{0, 0, surface->Width(), surface->Height()});
    SetUnicodeFont(font);
}

bool CNameLabelGump::PlaceOverObject(int32_t& x, int32_t& y) const {
    const CItem* object = FindObjectBySerial(m_Serial);
    if (!object) return false;
    const Rect& rect = object->m_ScreenRect;
    if (rect.right < g_ViewScrollX || rect.left > g_ViewScrollX + GetViewWidth() ||
        rect.bottom < g_ViewScrollY || rect.top > g_ViewScrollY + GetViewHeight())
        return false;
    // With an object spanning 300 to 344, top 200, and the view scrolled by 100, 50, x is 322 - 71
    // - 100 = 151 and y is 200 - 20 - 50 = 130, before the game area's own offset is added.
    x = (rect.left + rect.right) / 2 - kNameLabelWidth / 2 - g_ViewScrollX;
    y = rect.top - kNameLabelHeight - g_ViewScrollY;
    if (CGump* area = GetGameAreaGump(); area && IsValidObject(area)) area->LocalToScreen(x, y);
    return true;
}

// After false the label's memory is gone, so the caller must not touch it again.
bool CNameLabelGump::FollowObject() {
    int32_t x = 0, y = 0;
    if (!PlaceOverObject(x, y)) {
        delete this;
        return false;
    }
    if (x != m_X || y != m_Y) MoveTo(x, y, 1, nullptr, 0);
    return true;
}

void CNameLabelGump::Draw(const Rect& update) {
    int32_t x = 0, y = 0;
    if (!PlaceOverObject(x, y)) {
        // Not deleted in the middle of the repaint: it goes once the repaint is done.
        DeleteGumpLater(this);
        return;
    }
    if (x != m_X || y != m_Y) {
        MoveTo(x, y, 1, nullptr, 0);
        return;
    }
    CGump::Draw(update);
}

void CNameLabelGump::OnLeftDown(int32_t x, int32_t y) {
    m_LeftDown = 1;
    RecordPress(m_ClickCount, m_ClickTime, g_TickSource());
    m_GrabX = x;
    m_GrabY = y;
}

void CNameLabelGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_LeftDown || m_ClickCount <= 0) return;
    // Up to 4 pixels on both axes still counts as a click; 5 on either starts the drag.
    if (std::abs(x - m_GrabX) <= kDragSlop && std::abs(y - m_GrabY) <= kDragSlop) return;
    m_DragStarted = 1;
    // A zero count makes the first test return for the rest of this hold, so the drag starts once.
    m_ClickCount = 0;
    CItem* object = FindObjectBySerial(m_Serial);
    if (!object) {
        DeleteGumpLater(this);
        return;
    }
    if (g_GameAreaGump && IsValidObject(g_GameAreaGump)) g_GameAreaGump->DragOffWorldObject(object);
}

void CNameLabelGump::Tick() {
    if (!LoneClickWaitOver(m_ClickCount, m_ClickTime, g_TickSource())) return;
    // A button still held is a long press: the flag sends OnLeftUp into its first branch, which
    // does nothing but reset.
    if (m_LeftDown)
        m_DragStarted = 1;
    else
        SingleClick(m_GrabX, m_GrabY);
}

void CNameLabelGump::SingleClick(int32_t x, int32_t y) {
    if (GetCursorType() == kCursorTarget) {
        if (g_GameAreaGump && IsValidObject(g_GameAreaGump))
            g_GameAreaGump->ChooseTarget(FindObjectBySerial(m_Serial), x, y);
        return;
    }
    RequestContextMenu(m_Serial);
}

// A first click with the normal cursor matches no branch here and is left to Tick, as a second
// press may follow. With the target cursor there is nothing to wait for, so it acts at once.
void CNameLabelGump::OnLeftUp(int32_t x, int32_t y) {
    BringToFront(0);
    m_LeftDown = 0;
    if (m_DragStarted) {
        m_DragStarted = 0;
        m_ClickCount = 0;
    } else if (m_ClickCount == 2) {
        m_ClickCount = 0;
        CItem* object = FindObjectBySerial(m_Serial);
        if (!object) {
            // This early return skips the release at the end, so the capture is let go here.
            SetMouseCapture(nullptr);
            DeleteGumpLater(this);
            return;
        }
        if (g_GameAreaGump && IsValidObject(g_GameAreaGump)) g_GameAreaGump->UseWorldObject(object);
    } else if (m_ClickCount == 0 || GetCursorType() == kCursorTarget) {
        m_ClickCount = 0;
        SingleClick(x, y);
    }
    SetMouseCapture(nullptr);
}

void CNameLabelGump::OnMouseOver(int32_t, int32_t) {
    // SingleClick and OnLeftUp read this cursor back to tell targeting from ordinary clicks.
    if (g_TargetMode)
        SetCursorType(kCursorTarget);
    else
        ResetGameCursor(0);
}

bool g_AllNamesShown = false;

namespace {

constexpr int32_t kNameLabelLimit = 100;

// The labels of the overlay: movable items, mobiles and containers in view, not hidden,
// not inside a container, not markers.
bool WantsNameLabel(const CItem* item) {
    const bool mobile = item->IsMobile();
    if (!item->IsMovable() && !mobile && !item->IsContainer()) return false;
    if (item->m_StatusFlags & kStatusHidden) return false;
    if (item->m_Graphic == 0 && !mobile) return false;
    if (item->m_Parent) return false;
    if (IsMarkerGraphic(item->m_Graphic) && !mobile) return false;
    // The same view test as PlaceOverObject, so a label is not made just to be removed by its
    // first FollowObject.
    const Rect& rect = item->m_ScreenRect;
    return !(rect.right < g_ViewScrollX || rect.left > g_ViewScrollX + GetViewWidth() ||
             rect.bottom < g_ViewScrollY || rect.top > g_ViewScrollY + GetViewHeight());
}

} // namespace

void ShowAllNames(bool on) {
    // Asking again for the current state does nothing, so a repeated "on" does not look for new
    // objects.
    if (on == g_AllNamesShown) return;
    g_AllNamesShown = on;
    if (!on) {
        DeleteNameLabels();
        return;
    }
    int32_t made = 0;
    for (CItem* item = g_WorldObjects.Head(); item && made < kNameLabelLimit; item = item->m_WorldNext) {
        // Objects already labelled are skipped and do not count towards the limit.
        if (!WantsNameLabel(item) || FindNameLabel(item->GetSerial())) continue;
        auto* label = new CNameLabelGump(item);
        CGump::Attach(label, nullptr, 0);
        RegisterNameLabel(item->GetSerial(), label);
        label->FollowObject();
        ++made;
    }
}

void FollowNameLabel(CItem* object) {
    if (!object || !object->m_NameLabel || !IsValidObject(object->m_NameLabel)) return;
    // The slot holds a plain gump pointer, so its kind is checked before the cast. The call may
    // delete the label.
    if (object->m_NameLabel->IsNameLabelGump())
        static_cast<CNameLabelGump*>(object->m_NameLabel)->FollowObject();
}
