/*
 * Draws and manages the status window of a mobile, its small bar form, and the target bars that
 * follow a mobile on the screen. Redraw composes a status gump from m_Record and the mobile found
 * by serial into frame buffers, and Draw puts these on the screen. Small bars dock while dragged:
 * OnMouseDrag picks a snap target, OnLeftUp joins it, and Undock takes a bar out of its group.
 * Status gumps and target bars share g_StatusBarTable, and the server is told that a serial closed
 * only when the last gump showing it goes.
 */
#include "windows/status_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/tick.h"
#include "community/party.h"
#include "graphics/mobile_drawing.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "gump/tooltip.h"
#include "housing/house_designer.h"
#include "net/message_builders.h"
#include "settings/name_checks.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/spells.h"
#include "world/view_size.h"
#include "world/world_objects.h"

// Holds the serials that have a bar open, 0 marking a free entry. The first kPartyBarEntries
// entries belong to party members and the rest to other mobiles; the player outside a party gets
// no entry from a status gump.
uint32_t g_StatusBarTable[kStatusBarTableSize] = {};
// Key 1 is kept in target and key 2 in combatant. Each bar clears its own place in
// LeaveOwnerLists.
TargetBars g_TargetBars;

namespace {

constexpr int32_t kFullArt = 10860;
constexpr int32_t kPlayerBarArt = 2051;
constexpr int32_t kOtherBarArt = 2052;
constexpr int32_t kBarBackArt = 2053;
constexpr int32_t kPlainBarArt = 2054;
constexpr int32_t kWarBarArt = 2055;
constexpr int32_t kPoisonedBarArt = 2056;
constexpr int32_t kYellowBarArt = 2057;
constexpr int32_t kPartyBarBackArt = 40;
constexpr int32_t kPartyBarArt = 41;
// The index is the button's control id: 0 casts the heal spell and 1 the cure spell, as OnCommand
// reads it.
constexpr int32_t kCastButtonArts[2] = {2360, 2361};
constexpr int32_t kCastButtonPressedArt = 2362;
// Indexed by the lock state 0 to 2, which CycleLock steps through in this order.
constexpr int32_t kLockArts[3] = {2435, 2437, 2092};
constexpr int32_t kLockButtonY[3] = {78, 105, 133};
constexpr int32_t kLockButtonX = 40;
constexpr int32_t kTargetBarArt = 4200;
constexpr int32_t kTargetHitsArt = 4201;
constexpr int32_t kTargetBarWidth = 34;

constexpr int32_t kTextHue = 902;
constexpr int32_t kSelfHue = 1153;
constexpr int32_t kManaHue = 1153;
constexpr int32_t kStaminaHue = 16;
constexpr int32_t kPoisonedPartyHue = 368;
constexpr int32_t kYellowPartyHue = 53;
constexpr int32_t kTargetHitsHue = 89;
constexpr int32_t kTargetPoisonedHue = 63;
constexpr int32_t kTextFont = 1;
constexpr int32_t kPartyNameFont = 3;
constexpr int32_t kSystemFont = 3;
constexpr int32_t kCursorTarget = 19;
constexpr int32_t kDragSlop = 4;
constexpr int32_t kMinimizeCorner[4] = {385, 146, 408, 168};
constexpr int32_t kBarWidth = 109;
constexpr int32_t kBarHeight = 11;
constexpr int32_t kHealSpell = 29;
constexpr int32_t kCureSpell = 11;
constexpr int32_t kRenameLimit = 29;

constexpr char kReuseText[] =
    "You have too many non-party status bars open, reusing old status bar for new one.";

// Sides of SnapSide: this bar right of, left of, below or above the other.
constexpr int32_t kRightOf = 1, kLeftOf = 2, kBelow = 4, kAbove = 8;

bool IsPlayerSerial(uint32_t serial) {
    return serial != 0 && (serial == g_PlayerSerial || (g_Player && g_Player->GetSerial() == serial));
}

// Looks the mobile up afresh at each call, so the answer is null once it has left the world or
// when the serial belongs to something that is no mobile. Callers keep the serial and must be
// ready for null.
CMobile* MobileBySerial(uint32_t serial) {
    if (!serial) return nullptr;
    CItem* object = FindObjectBySerial(serial);
    return object && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
}

// A bar art (health-bar flag 1 or status flag 0x04 poisoned, flag 2 or 0x08 held), else 0.
int32_t HealthState(const CMobile* mobile) {
    if (!mobile) return 0;
    const auto& flags = mobile->m_StatusFlagMap;
    // Poison is tested first, so a mobile with both states is shown as poisoned.
    if (flags.contains(1) || (mobile->m_StatusFlags & 0x04)) return 1;
    if (flags.contains(2) || (mobile->m_StatusFlags & 0x08)) return 2;
    return 0;
}

// value / maximum as a share of width, the whole width when the maximum is 0 or below the
// value; never outside 0 .. width.
int32_t FilledWidth(int32_t width, int32_t value, int32_t maximum) {
    if (maximum <= 0 || maximum < value || value < 0) return width;
    // 30 of 40 on a width of 109 gives 3270 / 40 = 81, rounded down. The 64-bit product keeps
    // large values from overflowing. A negative value has already returned the whole width above.
    return static_cast<int32_t>(static_cast<int64_t>(width) * value / maximum);
}

std::unique_ptr<CPixelBuffer> MakeFrame(int32_t width, int32_t height) {
    // The buffer takes 16-bit sizes, and the lower bound of 1 gives a usable frame even when the
    // art reports a size of 0.
    return std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::clamp(width, 1, 0xFFFF)),
                                          static_cast<uint16_t>(std::clamp(height, 1, 0xFFFF)));
}

void ClearFrame(CPixelBuffer* frame) {
    if (frame)
        std::fill(frame->Pixels(), frame->Pixels() + static_cast<size_t>(frame->Width()) * frame->Height(),
                  uint16_t{0});
}

// Gump art into a frame, in a hue over its whole span (hue numbers start at 1; 0 is plain),
// cut to the clip.
void DrawArtInto(CPixelBuffer* frame, int32_t art, int32_t x, int32_t y, int32_t hue,
                 const Rect* clip = nullptr) {
    if (!frame || art < 0) return;
    SpanRoutine span = CopyOpaqueSpan;
    if (hue > 0) {
        // The span routine takes its hue from this global, which counts from 0: hue 902 is stored
        // as 901.
        g_DrawHue = hue - 1;
        span = OpaqueHueSpan;
    }
    const Rect whole{0, 0, frame->Width(), frame->Height()};
    DrawGumpArtClipped(span, static_cast<uint32_t>(art), clip ? IntersectRect(*clip, whole) : whole, x, y,
                       frame->Pixels(), frame->Width(), frame->Height());
}

int32_t TextWidth(int32_t font, const char* text) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, text, width, height, baseline);
    return width;
}

// The baseline row of the font's text line, measured on "Aq" as every text of the window is.
int32_t FontBaseline(int32_t font) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, "Aq", width, height, baseline);
    return baseline;
}

// A text whose line starts at row y (its top), at x or centred in a span of width.
void DrawTextAt(CPixelBuffer* frame, int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                int32_t centreIn = 0) {
    if (!frame || !text || !*text) return;
    // A text 100 wide centred in 350 moves right by 125. A text wider than the span gives a
    // negative shift and sticks out evenly on both sides.
    if (centreIn > 0) x += (centreIn - TextWidth(font, text)) / 2;
    DrawFontText(x, y + FontBaseline(font), font, hue, text, frame->Pixels(), frame->Width(),
                 Rect{0, 0, frame->Width(), frame->Height()});
}

template <typename Pred> std::vector<CObjectHandle<CGump>> CollectTopLevel(Pred matches) {
    // Handles are collected instead of pointers because deleting one gump may end others and
    // change the list. DeleteCollected then asks each handle whether its gump still lives.
    std::vector<CObjectHandle<CGump>> found;
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (matches(gump)) found.emplace_back(gump);
    return found;
}

void DeleteCollected(const std::vector<CObjectHandle<CGump>>& gumps) {
    for (const CObjectHandle<CGump>& gump : gumps)
        if (CGump* live = gump.Live()) delete live;
}

// The exception lets a gump that is closing, and may still be in the list, leave itself out of the
// count. With visibleOnly unset, hidden gumps count as showing the serial too.
bool AnyStatusGumpShows(uint32_t serial, const CGump* except, bool visibleOnly) {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump != except && gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->m_Serial == serial &&
            (!visibleOnly || gump->m_Visible))
            return true;
    return false;
}

bool AnyTargetBarShows(uint32_t serial, const CGump* except) {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump != except && gump->IsTargetGump() && static_cast<CTargetGump*>(gump)->m_Serial == serial)
            return true;
    return false;
}

void ClearTableEntries(uint32_t serial) {
    for (uint32_t& entry : g_StatusBarTable)
        if (entry == serial) entry = 0;
}

bool InTable(uint32_t serial, int first, int last) {
    for (int i = first; i <= last; ++i)
        if (g_StatusBarTable[i] == serial) return true;
    return false;
}

// The entry the serial holds in the range, else the first free one; -1 for neither.
int FreeOrOwnEntry(uint32_t serial, int first, int last) {
    // The whole range is searched for the serial before a free entry is considered. A single pass
    // would stop at an earlier free entry and give the serial a second one.
    for (int i = first; i <= last; ++i)
        if (g_StatusBarTable[i] == serial) return i;
    for (int i = first; i <= last; ++i)
        if (g_StatusBarTable[i] == 0) return i;
    return -1;
}

// Tells the server a bar of the serial closed, once, when nothing shows the serial any more.
void ReleaseSerial(uint32_t serial, const CGump* closing) {
    // Several gumps can show one serial, for example a status gump and a target bar. While another
    // remains, neither the entry nor the server is touched, so the message goes out with the last
    // one.
    if (!serial || AnyTargetBarShows(serial, closing) || AnyStatusGumpShows(serial, closing, false)) return;
    ClearTableEntries(serial);
    SendStatusBarClosed(serial);
}

// The first entry of the range whose serial has no target bar goes to the new serial: the old
// serial's status gumps close (the last of them tells the server) and its entry is taken.
// -1 when every entry of the range has a target bar.
int ReuseEntry(uint32_t serial, int first, int last, const CGump* opening) {
    for (int i = first; i <= last; ++i) {
        const uint32_t old = g_StatusBarTable[i];
        // Free entries are passed over, as are serials with a target bar, because closing only
        // their status gumps would leave the serial still shown.
        if (old == 0 || AnyTargetBarShows(old, nullptr)) continue;
        const auto gumps = CollectTopLevel([&](CGump* gump) {
            return gump != opening && gump->IsStatusGump() &&
                   static_cast<CStatusGump*>(gump)->m_Serial == old;
        });
        // With no status gump left to close, the server has to be told here. Otherwise deleting
        // the gumps leads through LeaveOwnerLists to ReleaseSerial, which sends the message, and
        // sending it here as well would repeat it.
        if (gumps.empty()) {
            ClearTableEntries(old);
            SendStatusBarClosed(old);
        } else {
            DeleteCollected(gumps);
        }
        ClearTableEntries(old);
        g_StatusBarTable[i] = serial;
        return i;
    }
    return -1;
}

} // namespace

// ---- the status gump ----

CStatusGump::CStatusGump(CMobile* mobile, int32_t startsAsBar) {
    m_TypeName = "status gump";
    m_Object = mobile;
    m_Serial = m_ObjectSerial = mobile ? mobile->GetSerial() : 0;
    m_ArtId = kFullArt;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kFullArt, width, height);
    m_Width = width;
    m_Height = height;
    // Rounds the row length up to a multiple of 8: a width of 425 becomes 432, and 424 stays 424.
    m_Pitch = (width + 7) & ~7;
    int32_t barWidth = 0, barHeight = 0;
    GetGumpArtSize(IsPlayerBar() ? kPlayerBarArt : kOtherBarArt, barWidth, barHeight);
    m_MinimizedWidth = barWidth;
    m_MinimizedHeight = barHeight;
    // Frame 0 holds the background of the full window and frame 1 that of the small bar. Frame 2
    // is the layer of texts and bars laid over either, so it has the larger size and must be
    // cleared when the form changes.
    AllocateFrames(3);
    SetFrameBuffer(0, MakeFrame(m_Pitch, height));
    SetFrameBuffer(1, MakeFrame(barWidth, barHeight));
    SetFrameBuffer(2, MakeFrame(m_Pitch, height));

    // The table: party members (the player too while in a party) among the party's entries,
    // the player outside a party nowhere, every other mobile among the rest.
    if (m_Serial) {
        if (IsPartyMember()) {
            // ClaimPartySlot moves an entry the serial already has among the other mobiles. Only
            // when that does nothing is a party entry looked up or taken. If the party range is
            // full, the gump opens without an entry there.
            if (!ClaimPartySlot())
                if (const int entry = FreeOrOwnEntry(m_Serial, 0, kPartyBarEntries - 1); entry >= 0)
                    g_StatusBarTable[entry] = m_Serial;
        } else if (!IsPlayerBar()) {
            // When this range is full, the first entry without a target bar is taken over and the
            // user is told. If each of them has a target bar, the new gump still opens but has no
            // entry and shows no message.
            const int entry = FreeOrOwnEntry(m_Serial, kPartyBarEntries, kStatusBarTableSize - 1);
            if (entry >= 0) {
                g_StatusBarTable[entry] = m_Serial;
            } else if (ReuseEntry(m_Serial, kPartyBarEntries, kStatusBarTableSize - 1, this) >= 0) {
                ShowSystemMessage(0, kSystemFont, kReuseText);
            }
        }
    }
    if (mobile) KeepWindowWithObject(this, mobile);

    // Centred on the pointer; a place above y 27 under the unfolded menu bar becomes y 27 when the
    // window framework attaches it (CGump::Attach).
    int32_t mouseX = 0, mouseY = 0;
    GetMousePosition(mouseX, mouseY);
    // The small bar's size is used for centring in both forms. The branches below then push the
    // window back from the right and bottom edges by the size of the form that opens, without
    // letting it pass the left or top edge.
    m_X = std::max(mouseX - barWidth / 2, 0);
    m_Y = std::max(mouseY - barHeight / 2, 0);
    if (startsAsBar) {
        if (m_X + barWidth >= g_BackBufferWidth - 1) m_X = std::max(g_BackBufferWidth - 1 - barWidth, 0);
        if (m_Y + barHeight >= g_BackBufferHeight - 1) m_Y = std::max(g_BackBufferHeight - 1 - barHeight, 0);
        m_Minimized = 1;
        m_RestoreX = m_MinimizedX = m_X;
        m_RestoreY = m_MinimizedY = m_Y;
    } else {
        if (m_X + width > g_BackBufferWidth) m_X = std::max(g_BackBufferWidth - width, 0);
        if (m_Y + height > g_BackBufferHeight) m_Y = std::max(g_BackBufferHeight - height, 0);
        m_RestoreX = m_MinimizedX = m_X;
        m_RestoreY = m_MinimizedY = m_Y;
    }

    AddPartyCastButtons();
    // The order matches the stat index 0 to 2 used for m_Locks, m_LockButtons and the message to
    // the server.
    constexpr GumpCallback kLockCallbacks[3] = {
        static_cast<GumpCallback>(&CStatusGump::StrengthLockCallback),
        static_cast<GumpCallback>(&CStatusGump::DexterityLockCallback),
        static_cast<GumpCallback>(&CStatusGump::IntelligenceLockCallback)};
    for (int i = 0; i < 3; ++i) {
        auto* button = new CButtonGump(kLockButtonX, kLockButtonY[i], 0, kPushButton, 0, kLockCallbacks[i],
                                       kLockArts[0], kLockArts[0], 0);
        button->m_Visible = 0; // until the server tells the locks
        CGump::Attach(button, this, 0);
        m_LockButtons[i] = button;
    }
    Redraw(1, 1, 1, 1);
    CGump::Attach(new CButtonGump(kMinimizeCorner[0], kMinimizeCorner[1], kMinimizeCorner[2],
                                  kMinimizeCorner[3], 0, kPushButton, 0,
                                  static_cast<GumpCallback>(&CStatusGump::MinimizeCallback), 0),
                  this, 0);
}

CStatusGump::~CStatusGump() = default;

void CStatusGump::LeaveOwnerLists() {
    // A bar that ends inside its own entry point (a right click on it) leaves its group, the
    // other bars' snap targets and the shared table at once: a bar pulled off or docked within
    // the same call must find neither a neighbour nor a table entry of the ended one.
    Undock();
    // Another bar may have chosen this one as its snap target during a drag. It has to forget it
    // here, or its next OnLeftUp would try to dock to a bar that is ending.
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->m_SnapTarget == this) {
            static_cast<CStatusGump*>(gump)->m_SnapTarget = nullptr;
            static_cast<CStatusGump*>(gump)->m_SnapSide = 0;
        }
    ReleaseSerial(m_Serial, this);
}

bool CStatusGump::IsPartyMember() const {
    return m_Serial != 0 && g_PartyList.Contains(m_Serial);
}

bool CStatusGump::IsPlayerBar() const {
    return IsPlayerSerial(m_Serial);
}

CMobile* CStatusGump::FindMobile() const {
    return MobileBySerial(m_Serial);
}

// Matches by the object itself or by serial, so a gump is still found when its mobile was removed
// and came back as a new object with the same serial.
bool CStatusGump::Shows(const CSceneObject* object, uint32_t serial) const {
    if (object && m_Object == object) return true;
    return serial != 0 && (m_ObjectSerial == serial || m_Serial == serial);
}

CStatusGump* CStatusGump::Neighbour(int32_t side) const {
    switch (side) {
    case kRightOf:
        return m_Right;
    case kLeftOf:
        return m_Left;
    case kBelow:
        return m_Below;
    case kAbove:
        return m_Above;
    default:
        return nullptr;
    }
}

// Moves the serial's entry from the range of other mobiles into the party range, as is needed when
// a mobile joins the party while its bar is open. Returns true when the outer entry was moved or
// dropped. Returns false for a mobile outside the party, without an outer entry, or when the party
// range is full; in that last case the outer entry stays.
bool CStatusGump::ClaimPartySlot() {
    if (!IsPartyMember()) return false;
    for (int i = kPartyBarEntries; i < kStatusBarTableSize; ++i) {
        if (g_StatusBarTable[i] != m_Serial) continue;
        // The party range already lists the serial, so the outer entry is a duplicate and is just
        // freed.
        if (InTable(m_Serial, 0, kPartyBarEntries - 1)) {
            g_StatusBarTable[i] = 0;
            return true;
        }
        const int entry = FreeOrOwnEntry(m_Serial, 0, kPartyBarEntries - 1);
        if (entry < 0) return false;
        g_StatusBarTable[i] = 0;
        g_StatusBarTable[entry] = m_Serial;
        return true;
    }
    return false;
}

void CStatusGump::AddPartyCastButtons() {
    // The test for an existing button also ends a recursion: the Redraw below can call this method
    // again, and by then both buttons are set.
    if (!IsPartyMember() || !FindMobile() || m_CastButtons[0]) return;
    for (int i = 0; i < 2; ++i) {
        auto* button = new CButtonGump(16, i == 0 ? 20 : 33, 0, kPushButton, 0,
                                       static_cast<GumpCallback>(&CGump::CommandCallback), kCastButtonArts[i],
                                       kCastButtonPressedArt, 1);
        button->m_ControlId = i;
        button->m_ReportId = 1;
        CGump::Attach(button, this, 0);
        m_CastButtons[i] = button;
    }
    Redraw(0, 1, 1, 1);
}

// Clearing the pointers lets AddPartyCastButtons make new buttons when the mobile comes back into
// view.
void CStatusGump::RemoveCastButtons() {
    for (CGump*& button : m_CastButtons) {
        if (button && IsValidObject(button)) delete button;
        button = nullptr;
    }
}

// The four arguments are ignored and all three frames are handled on each call. A hidden gump only
// counts the call, so its frames stay old until a redraw after it is shown.
void CStatusGump::Redraw(int, int, int, int) {
    ++m_RedrawCount;
    if (!m_Visible) return;
    CMobile* mobile = FindMobile();
    // The old object is gone but the serial finds a mobile again, so it has come back into view.
    // The gump binds to the new object and asks the server for fresh values, since those in
    // m_Record may be old.
    if (!m_Object.Live() && mobile) {
        m_Object = mobile;
        uint8_t request[16] = {};
        SendStatusRequest(request, 4, m_Serial);
        SendBuiltMessage(request);
    }
    // A heal or cure chosen on a party bar goes to this member with the next target cursor.
    if (m_AutoTargetPending && g_TargetMode) {
        // Cleared before the answer goes out, so a later redraw cannot answer a second target
        // request with this member.
        m_AutoTargetPending = 0;
        // Both answer the request and end the target cursor; without the mobile no object.
        if (mobile)
            SendTargetObject(mobile);
        else
            SendTargetCancel();
    }

    CPixelBuffer* full = GetFrameBuffer(0);
    ClearFrame(full);
    DrawArtInto(full, kFullArt, 0, 0, 0);

    CPixelBuffer* bar = GetFrameBuffer(1);
    const bool party = IsPartyMember();
    // A party bar gets no background here; DrawMiniName empties frame 1 so that only the name,
    // bars and cast buttons are seen.
    if (!party) {
        ClearFrame(bar);
        if (IsPlayerBar()) {
            DrawArtInto(bar, g_Player && g_Player->m_WarMode ? kWarBarArt : kPlayerBarArt, 0, 0, 0);
        } else if (mobile) {
            // Indices 3 and 4 show the bar art in its own colours, other indices in the notoriety
            // hue. A mobile that is out of view gets the neutral text hue below.
            const int32_t index = mobile->GetNotorietyIndex();
            const int32_t hue = GetNotorietyHue(mobile);
            DrawArtInto(bar, kOtherBarArt, 0, 0, index == 3 || index == 4 ? 0 : hue);
        } else {
            DrawArtInto(bar, kOtherBarArt, 0, 0, kTextHue);
        }
    }

    CPixelBuffer* layer = GetFrameBuffer(2);
    ClearFrame(layer);
    const bool renaming = m_RenameEntry && IsValidObject(m_RenameEntry);
    // Until a name has arrived there are no values worth showing, so only the background is left.
    // An open rename entry lets the drawing go on even with an empty name.
    if (!m_Record.name[0] && !renaming) return;
    // DrawMiniBars clears the layer first, so the bars must be drawn before the name; in the other
    // order the name would be wiped.
    if (m_Minimized) DrawMiniBars(mobile);
    if (party) {
        if (mobile)
            AddPartyCastButtons();
        else if (m_CastButtons[0])
            RemoveCastButtons();
    }
    if (!m_Minimized) DrawFullTexts();
    // While the rename entry is open the name is left out, because the entry shows the text in its
    // place.
    if (m_Minimized && !renaming) DrawMiniName(mobile);
}

void CStatusGump::DrawFullTexts() {
    CPixelBuffer* layer = GetFrameBuffer(2);
    const StatusRecord& r = m_Record;
    char text[64];
    auto put = [&](int32_t x, int32_t y, int32_t centreIn, const char* format, auto... values) {
        std::snprintf(text, sizeof text, format, values...);
        DrawTextAt(layer, x, y, kTextFont, kTextHue, text, centreIn);
    };
    // The copy is one byte longer than the field and starts as zeros, so it is terminated even
    // when the name fills the whole field.
    char name[sizeof r.name + 1] = {};
    std::memcpy(name, r.name, sizeof r.name);
    DrawTextAt(layer, 40, 50, kTextFont, kTextHue, name, 350);
    put(88, 87, 0, "%u", unsigned{r.strength});
    put(88, 115, 0, "%u", unsigned{r.dexterity});
    put(88, 143, 0, "%u", unsigned{r.intelligence});
    const unsigned current[3] = {r.hits, r.stamina, r.mana};
    const unsigned maximum[3] = {r.maxHits, r.maxStamina, r.maxMana};
    // The rows start at y 70, 98 and 126. In each the current value stands above its maximum, 13
    // pixels lower, and two overlapping runs of underscores draw the line between them.
    for (int i = 0; i < 3; ++i) {
        const int32_t y = 70 + 28 * i;
        put(148, y, 30, "%u", current[i]);
        DrawTextAt(layer, 145, y + 13, kTextFont, kTextHue, "____");
        DrawTextAt(layer, 147, y + 13, kTextFont, kTextHue, "___");
        put(148, y + 13, 30, "%u", maximum[i]);
    }
    put(220, 87, 0, "%u", unsigned{r.statCap});
    put(220, 115, 0, "%d", int{r.luck});
    put(217, 126, 34, "%u", unsigned{r.weight});
    DrawTextAt(layer, 215, 139, kTextFont, kTextHue, "____");
    DrawTextAt(layer, 217, 139, kTextFont, kTextHue, "___");
    // The greatest weight is worked out from strength: 75 gives 525 / 2 = 262, and with 40 added
    // 302. Multiplying by 7 before halving keeps the precision that 7 / 2 in whole numbers would
    // lose.
    put(217, 139, 34, "%u", static_cast<unsigned>(r.strength) * 7 / 2 + 40);
    put(280, 87, 0, "%u-%u", unsigned{r.minDamage}, unsigned{r.maxDamage});
    put(280, 115, 0, "%u", static_cast<unsigned>(r.gold));
    put(285, 143, 0, "%u/%u", unsigned{r.followers}, unsigned{r.maxFollowers});
    const int values[5] = {r.armour, r.fireResist, r.coldResist, r.poisonResist, r.energyResist};
    constexpr int32_t kRows[5] = {84, 101, 116, 129, 143};
    // A negative value starts 7 pixels further left to make room for its minus sign, which keeps
    // the digits in line with those of the other rows.
    for (int i = 0; i < 5; ++i)
        put(values[i] < 0 ? 348 : 355, kRows[i], 0, "%d", values[i]);
}

void CStatusGump::DrawMiniName(CMobile* mobile) {
    char name[sizeof m_Record.name + 1] = {};
    std::memcpy(name, m_Record.name, sizeof m_Record.name);
    CPixelBuffer* layer = GetFrameBuffer(2);
    if (IsPartyMember()) {
        // Removes whatever art frame 1 held before the mobile joined the party. HitTest allows for
        // the empty frame this leaves.
        ClearFrame(GetFrameBuffer(1));
        if (IsPlayerBar())
            DrawTextAt(layer, 16, 4, kPartyNameFont, kSelfHue, "[* SELF *]");
        else if (mobile)
            DrawTextAt(layer, 16, 4, kPartyNameFont, GetNotorietyHue(mobile), name);
        else
            DrawTextAt(layer, 16, 4, kTextFont, kTextHue, name);
        return;
    }
    // The player's own bar outside a party carries no name, since its three bars start higher up
    // and use that space.
    if (!IsPlayerBar()) DrawTextAt(layer, 16, 14, kTextFont, kTextHue, name);
}

void CStatusGump::DrawBar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
                          int32_t art, int32_t hue) {
    CPixelBuffer* layer = GetFrameBuffer(2);
    const bool party = IsPartyMember();
    // The empty bar is drawn at full size first and the filled part over it, so the unfilled
    // remainder shows this art.
    DrawArtInto(layer, party ? kPartyBarBackArt : kBarBackArt, x, y, 0);
    // The filled part never reaches past the bar art itself.
    const int32_t artWidth = GetGumpArtWidth(art);
    const int32_t filled = std::min(FilledWidth(width, value, maximum), artWidth);
    // The art is cut at the filled width rather than scaled. A value of 0 with a maximum of 1
    // makes a clip of no width, which leaves just the empty bar.
    const Rect clip{x, y, x + filled, y + height};
    // Outside a party the hue is dropped, because the state is then shown by a different art and
    // not by colour.
    DrawArtInto(layer, art, x, y, party ? hue : 0, &clip);
}

void CStatusGump::DrawMiniBars(CMobile* mobile) {
    ClearFrame(GetFrameBuffer(2));
    const StatusRecord& r = m_Record;
    const int32_t state = HealthState(mobile);
    const bool party = IsPartyMember();
    // A party member out of view has no current values, so three full bars (1 of 1) in the neutral
    // hue stand in for hits, mana and stamina.
    if (party && !mobile) {
        for (int32_t y : {20, 33, 46})
            DrawBar(34, y, kBarWidth, kBarHeight, 1, 1, kPartyBarArt, kTextHue);
        return;
    }
    if (party) {
        // Party bars use one art for all states, so the state of the hits is told by hue; 0 leaves
        // the art in its own colours.
        const int32_t hue = state == 1 ? kPoisonedPartyHue : state == 2 ? kYellowPartyHue : 0;
        DrawBar(34, 20, kBarWidth, kBarHeight, r.hits, r.maxHits, kPartyBarArt, hue);
        DrawBar(34, 33, kBarWidth, kBarHeight, r.mana, r.maxMana, kPartyBarArt, kManaHue);
        DrawBar(34, 46, kBarWidth, kBarHeight, r.stamina, r.maxStamina, kPartyBarArt, kStaminaHue);
        return;
    }
    const int32_t hitsArt = state == 1 ? kPoisonedBarArt : state == 2 ? kYellowBarArt : kPlainBarArt;
    if (IsPlayerBar()) {
        DrawBar(34, 12, kBarWidth, kBarHeight, r.hits, r.maxHits, hitsArt, 0);
        DrawBar(34, 25, kBarWidth, kBarHeight, r.mana, r.maxMana, kPlainBarArt, 0);
        DrawBar(34, 38, kBarWidth, kBarHeight, r.stamina, r.maxStamina, kPlainBarArt, 0);
    } else if (mobile) {
        // For another mobile only the hits are drawn, on the lowest row, which leaves the space
        // above for its name.
        DrawBar(34, 38, kBarWidth, kBarHeight, r.hits, r.maxHits, hitsArt, 0);
    } else {
        // Out of view, 0 of 1 is passed so that the bar appears empty and is not mistaken for a
        // known value.
        DrawBar(34, 38, 114, kBarHeight, 0, 1, kPlainBarArt, 0);
    }
}

void CStatusGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    const int32_t width = m_Minimized ? m_MinimizedWidth : m_Width;
    const int32_t height = m_Minimized ? m_MinimizedHeight : m_Height;
    // The background goes first and the layer over it. The layer has the size of the full window,
    // so width and height limit it to the form that is showing.
    DrawFrameToLayer(update, m_Minimized ? 1 : 0, true, nullptr, width, height);
    DrawFrameToLayer(update, 2, true, nullptr, width, height);
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev) {
        // A button appears only in the form it was made for: the locks and the minimize corner in
        // the full window, the cast buttons in the small bar. Children of other kinds, such as the
        // rename entry, appear only while minimized.
        const bool shown =
            child->IsButtonGump()
                ? (static_cast<CButtonGump*>(child)->m_ServesMinimized != 0) == (m_Minimized != 0)
                : m_Minimized != 0;
        if (shown) child->Draw(update);
    }
}

bool CStatusGump::HitTest(int32_t x, int32_t y) {
    if (m_NotHittable || x < 0 || y < 0) return false;
    const CPixelBuffer* frame = GetFrameBuffer(m_Minimized ? 1 : 0);
    const int32_t width = m_Minimized ? m_MinimizedWidth : m_Width;
    const int32_t height = m_Minimized ? m_MinimizedHeight : m_Height;
    if (!frame || x >= std::min<int32_t>(width, frame->Width()) ||
        y >= std::min<int32_t>(height, frame->Height()))
        return false;
    // Only the background frame is tested, where a pixel of 0 is transparent. Texts and bars in
    // frame 2 do not count.
    if (frame->Pixels()[static_cast<size_t>(y) * frame->Width() + x] != 0) return true;
    // A party bar has an entirely empty background, so without this exception it could not be
    // clicked or dragged. A bar whose mobile is out of view takes the whole rectangle as well.
    return !FindMobile() || IsPartyMember();
}

void CStatusGump::OnLeftDown(int32_t x, int32_t y) {
    m_MouseDown = 1;
    m_DragStarted = 0;
    m_PressX = x;
    m_PressY = y;
    // While a target is being asked for, the press on the bar answers with its mobile, and then
    // continues as an ordinary press that can start a drag.
    if (g_TargetMode && g_TargetCallback && !g_HouseDesigner) {
        CMobile* mobile = FindMobile();
        // The same rule as a click on the mobile in the game area (a player of notoriety
        // index 4 is asked nothing before harm here either).
        if (TargetAsksCriminalWarning(mobile))
            ConfirmCriminalTarget(m_Serial);
        else if (mobile)
            g_TargetCallback(mobile);
        // The target callback may have closed this very gump, in which case no member may be
        // touched any more.
        if (!IsGumpOpen(this)) return;
    }
    if (m_GroupHead) {
        // Docked bars come forward together, so that none of the group stays hidden behind another
        // window.
        for (CStatusGump* member = m_GroupHead; member; member = member->m_GroupNext)
            member->BringToFront(0);
    } else {
        BringToFront(0);
    }
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
}

void CStatusGump::OnMouseTick() {
    // Holding the button until the wait for a second click is over starts the drag by itself, so
    // from then on even a movement within kDragSlop moves the bar.
    if (LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource()) && m_MouseDown) m_DragStarted = 1;
}

int32_t CStatusGump::SnapSide(const CStatusGump* other) const {
    if (!other || other == this || !other->m_Visible) return 0;
    const int32_t dx = m_X - other->m_X, dy = m_Y - other->m_Y;
    // The bars have to overlap: an offset of a full bar width or height is already too far. The
    // larger offset then picks the axis. With dx 100 and dy -10 this bar docks on the right, and
    // equal offsets choose above or below. A side that already has a neighbour gives 0.
    if (std::abs(dx) >= m_MinimizedWidth || std::abs(dy) >= m_MinimizedHeight) return 0;
    if (std::abs(dy) < std::abs(dx)) {
        if (dx < 0) return other->m_Left ? 0 : kLeftOf;
        return other->m_Right ? 0 : kRightOf;
    }
    if (dy < 0) return other->m_Above ? 0 : kAbove;
    return other->m_Below ? 0 : kBelow;
}

void CStatusGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown) return;
    if (!m_DragStarted) {
        // Small movements are ignored so that a slightly shaky click can still become a double
        // click. Passing the limit on either axis starts the drag and drops the click count.
        if (std::abs(x - m_PressX) <= kDragSlop && std::abs(y - m_PressY) <= kDragSlop) return;
        m_DragStarted = 1;
        m_ClickState = 0;
    }
    // The press point stays fixed in window coordinates, so the difference is how far the window
    // lags behind the pointer, and moving by it brings the grabbed spot back under the pointer.
    const int32_t dx = x - m_PressX, dy = y - m_PressY;
    if (dx == 0 && dy == 0) return;
    if (m_GroupHead) {
        const int32_t oldX = m_X, oldY = m_Y;
        MoveBy(dx, dy, 1, nullptr, 1);
        // The move may be stopped at the screen edge, so the others follow by the distance really
        // covered. Using dx and dy for them would pull the group apart there.
        const int32_t movedX = m_X - oldX, movedY = m_Y - oldY;
        for (CStatusGump* member = m_GroupHead; member; member = member->m_GroupNext)
            if (member != this) member->MoveBy(movedX, movedY, 1, nullptr, 0);
        return;
    }
    MoveBy(dx, dy, 1, nullptr, 1);
    if (!m_Minimized) return;
    // The target is chosen anew with each movement, so a bar that was pulled away again does not
    // dock on release.
    m_SnapTarget = nullptr;
    m_SnapSide = 0;
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
        if (gump == this || !gump->IsStatusGump() || !gump->m_Visible || !gump->m_Minimized) continue;
        auto* other = static_cast<CStatusGump*>(gump);
        const int32_t side = SnapSide(other);
        if (!side) continue;
        // Starting from the other bar's corner lines this one up on the free axis. For a bar at x
        // 100 that is 150 wide, docking on the right gives x 250 and the same y. Docking left or
        // above subtracts this bar's own size instead.
        int32_t snapX = other->m_X, snapY = other->m_Y;
        if (side == kRightOf) snapX = other->m_X + other->m_MinimizedWidth;
        if (side == kLeftOf) snapX = other->m_X - m_MinimizedWidth;
        if (side == kBelow) snapY = other->m_Y + other->m_MinimizedHeight;
        if (side == kAbove) snapY = other->m_Y - m_MinimizedHeight;
        MoveTo(snapX, snapY, 1, nullptr, 0);
        m_SnapTarget = other;
        m_SnapSide = static_cast<uint8_t>(side);
        // The first bar in list order that offers a free side wins; later ones are not compared
        // for a closer fit.
        break;
    }
}

// Finds the members lying furthest out, judged by their top left corners, and stores them in the
// head only. It has to run after each change of membership, because GetKeepOnScreenParts reads
// these pointers. Members that tie leave the earlier one in place.
void CStatusGump::RecomputeExtremes() {
    CStatusGump* head = m_GroupHead;
    if (!head) return;
    head->m_Leftmost = head->m_Rightmost = head->m_Topmost = head->m_Bottommost = head;
    for (CStatusGump* member = head; member; member = member->m_GroupNext) {
        if (member->m_X < head->m_Leftmost->m_X) head->m_Leftmost = member;
        if (member->m_X > head->m_Rightmost->m_X) head->m_Rightmost = member;
        if (member->m_Y < head->m_Topmost->m_Y) head->m_Topmost = member;
        if (member->m_Y > head->m_Bottommost->m_Y) head->m_Bottommost = member;
    }
}

void CStatusGump::JoinSnapTarget() {
    CStatusGump* target = m_SnapTarget;
    const int32_t side = m_SnapSide;
    // The side may have been filled since the drag chose it. Joining anyway would overwrite the
    // target's link to its present neighbour. The caller makes sure that this bar is in no group
    // yet.
    if (!target || target->Neighbour(side)) return;
    // Link the two, then the bars beside the target's upper and lower (or left and right)
    // neighbours when their places beside this bar are free.
    auto link = [](CStatusGump* a, CStatusGump*& aSlot, CStatusGump* b, CStatusGump*& bSlot) {
        // A link is made only when both places are free, so an existing pair is not broken and
        // each link has its counterpart.
        if (!b || aSlot || bSlot) return;
        aSlot = b;
        bSlot = a;
    };
    switch (side) {
    case kRightOf:
        m_Left = target;
        target->m_Right = this;
        // Closes the corner of a grid. If A has B on its right and the target below it, then this
        // bar, docked right of the target, lies under B, and the two become neighbours as well.
        // The other sides follow the same pattern.
        if (target->m_Above && target->m_Above->m_Right)
            link(this, m_Above, target->m_Above->m_Right, target->m_Above->m_Right->m_Below);
        if (target->m_Below && target->m_Below->m_Right)
            link(this, m_Below, target->m_Below->m_Right, target->m_Below->m_Right->m_Above);
        break;
    case kLeftOf:
        m_Right = target;
        target->m_Left = this;
        if (target->m_Above && target->m_Above->m_Left)
            link(this, m_Above, target->m_Above->m_Left, target->m_Above->m_Left->m_Below);
        if (target->m_Below && target->m_Below->m_Left)
            link(this, m_Below, target->m_Below->m_Left, target->m_Below->m_Left->m_Above);
        break;
    case kBelow:
        m_Above = target;
        target->m_Below = this;
        if (target->m_Left && target->m_Left->m_Below)
            link(this, m_Left, target->m_Left->m_Below, target->m_Left->m_Below->m_Right);
        if (target->m_Right && target->m_Right->m_Below)
            link(this, m_Right, target->m_Right->m_Below, target->m_Right->m_Below->m_Left);
        break;
    case kAbove:
        m_Below = target;
        target->m_Above = this;
        if (target->m_Left && target->m_Left->m_Above)
            link(this, m_Left, target->m_Left->m_Above, target->m_Left->m_Above->m_Right);
        if (target->m_Right && target->m_Right->m_Above)
            link(this, m_Right, target->m_Right->m_Above, target->m_Right->m_Above->m_Left);
        break;
    default:
        return;
    }
    CStatusGump* head = target->m_GroupHead;
    // A target that stood alone founds the group and becomes its head; otherwise this bar goes to
    // the end of the existing chain.
    if (!head) {
        head = target;
        target->m_GroupHead = target;
        target->m_GroupNext = nullptr;
    }
    CStatusGump* last = head;
    while (last->m_GroupNext)
        last = last->m_GroupNext;
    last->m_GroupNext = this;
    m_GroupNext = nullptr;
    m_GroupHead = head;
    // Runs last, since it walks the chain from m_GroupHead and must find this bar in it.
    RecomputeExtremes();
}

void CStatusGump::Undock() {
    // The neighbours' links back are cut before this bar's own are cleared, since those are the
    // only way to reach them.
    if (m_Left) m_Left->m_Right = nullptr;
    if (m_Right) m_Right->m_Left = nullptr;
    if (m_Above) m_Above->m_Below = nullptr;
    if (m_Below) m_Below->m_Above = nullptr;
    m_Left = m_Right = m_Above = m_Below = nullptr;
    CStatusGump* head = m_GroupHead;
    m_GroupHead = nullptr;
    m_Leftmost = m_Rightmost = m_Topmost = m_Bottommost = nullptr;
    if (!head) {
        m_GroupNext = nullptr;
        return;
    }
    CStatusGump* newHead = head;
    // When the head leaves, the next member takes over and all remaining members must be pointed
    // to it. For another member it is enough to bridge the gap in the chain.
    if (head == this) {
        newHead = m_GroupNext;
        for (CStatusGump* member = newHead; member; member = member->m_GroupNext)
            member->m_GroupHead = newHead;
    } else {
        for (CStatusGump* member = head; member; member = member->m_GroupNext)
            if (member->m_GroupNext == this) {
                member->m_GroupNext = m_GroupNext;
                break;
            }
    }
    // Cleared only now, because both branches above still needed the successor.
    m_GroupNext = nullptr;
    if (!newHead) return;
    if (!newHead->m_GroupNext) {
        // A group of one is no group.
        CStatusGump* alone = newHead;
        if (alone->m_Left) alone->m_Left->m_Right = nullptr;
        if (alone->m_Right) alone->m_Right->m_Left = nullptr;
        if (alone->m_Above) alone->m_Above->m_Below = nullptr;
        if (alone->m_Below) alone->m_Below->m_Above = nullptr;
        alone->m_Left = alone->m_Right = alone->m_Above = alone->m_Below = nullptr;
        alone->m_GroupHead = nullptr;
        alone->m_Leftmost = alone->m_Rightmost = alone->m_Topmost = alone->m_Bottommost = nullptr;
        return;
    }
    // The outermost pointers may still name the bar that left, or be unset in a new head. The rest
    // stays one group even when the bar that left stood between them: in a row of three without
    // its middle, the outer two still move together.
    newHead->RecomputeExtremes();
}

bool CStatusGump::GetKeepOnScreenParts(Rect& parts) const {
    const CStatusGump* head = m_GroupHead;
    if (!head || !head->m_Leftmost) return false;
    // All four edges are built from the top left corners of the outermost members, so the right
    // and bottom values leave out the size of those bars.
    parts =
        Rect{head->m_Leftmost->m_X, head->m_Topmost->m_Y, head->m_Rightmost->m_X, head->m_Bottommost->m_Y};
    return true;
}

void CStatusGump::RestoreWindow() {
    Restore();
    // A bar pulled off near an edge restores to a window that would reach past it.
    ClampToScreen();
    // The layer still holds the small bar's name and bars; it is emptied before Redraw fills it
    // with the texts of the full window.
    ClearFrame(GetFrameBuffer(2));
    Redraw(1, 1, 1, 1);
}

void CStatusGump::Reopen() {
    // A reopened gump starts outside its old group, so moving it back onto the screen does not
    // involve former neighbours.
    Undock();
    if (IsPlayerBar() && m_Minimized) RestoreWindow();
    // The mobile may have joined the party since the gump was opened, so its table entry is moved
    // if needed.
    ClaimPartySlot();
    m_Visible = 1;
    ClampToScreen();
    BringToFront(0);
}

void CStatusGump::DoubleClick() {
    // The player's own bar unfolds to the full window on a double click. It leaves its group
    // first, because docking works between small bars only. The full window is only undocked.
    if (IsPlayerBar()) {
        if (m_Minimized) {
            Undock();
            RestoreWindow();
        } else {
            Undock();
        }
        return;
    }
    if (!m_Minimized) {
        Undock();
        return;
    }
    // On the small bar of another mobile, a double click uses the mobile as if it had been double
    // clicked in the game area. It does nothing while the mobile is out of view.
    if (CMobile* mobile = FindMobile(); mobile && g_GameAreaGump) g_GameAreaGump->UseWorldObject(mobile);
}

void CStatusGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    // Releasing with Alt held takes the bar out of its group and also skips a pending dock.
    if (IsAltHeld()) {
        Undock();
    } else if (m_SnapTarget && IsValidObject(m_SnapTarget) && !m_GroupHead) {
        JoinSnapTarget();
    }
    m_SnapTarget = nullptr;
    m_SnapSide = 0;
    m_DragStarted = 0;
    ReleaseGumpCapture();
    // The count is reset before the double click is carried out, so that it is not acted on twice.
    // A drag has already set it to 0.
    if (m_ClickState == 2) {
        m_ClickState = 0;
        DoubleClick();
    }
}

void CStatusGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    if (!m_GroupHead) {
        delete this;
        return;
    }
    // The members are gathered before the first one goes, because each deletion undocks a bar and
    // rewrites the chain. This gump is among them, so nothing of it may be used after the
    // deletion.
    std::vector<CObjectHandle<CGump>> members;
    for (CStatusGump* member = m_GroupHead; member; member = member->m_GroupNext)
        members.emplace_back(member);
    DeleteCollected(members);
}

void CStatusGump::OnMouseOver(int32_t, int32_t) {
    if (g_TargetMode)
        SetCursorType(kCursorTarget);
    else
        ResetGameCursor(0);
    CMobile* mobile = FindMobile();
    // The scene is invalidated only when the highlight moves to another mobile or another gump,
    // not on each mouse movement.
    if (mobile && g_Player &&
        (g_Player->m_HighlightSerial != m_Serial || g_Player->m_HighlightGump != this)) {
        g_Player->m_HighlightSerial = m_Serial;
        g_Player->m_HighlightGump = this;
        InvalidateSceneObject(g_Player);
        InvalidateSceneObject(mobile);
    }
}

CWideString CStatusGump::GetTooltipText(int32_t x, int32_t y) {
    if (m_Minimized) return CGump::GetTooltipText(x, y);
    struct Region {
        int32_t left, top, right, bottom, id;
    };
    // Each rectangle covers one value of the full window: strength, drawn at 88, 87, lies in the
    // first. The edges belong to the rectangle, and a point in a gap, such as x 122, gets an empty
    // text.
    static constexpr Region kRegions[] = {
        {56, 69, 121, 95, 1061146},    {56, 97, 121, 123, 1061147},   {56, 125, 121, 151, 1061148},
        {123, 69, 185, 95, 1061149},   {123, 97, 185, 123, 1061150},  {123, 125, 185, 151, 1061151},
        {187, 69, 256, 95, 1061152},   {187, 97, 256, 123, 1061153},  {187, 125, 256, 151, 1061154},
        {258, 69, 330, 95, 1061155},   {258, 97, 330, 123, 1061156},  {258, 125, 330, 151, 1061157},
        {332, 69, 382, 89, 1061158},   {332, 91, 382, 104, 1061159},  {332, 106, 382, 118, 1061160},
        {332, 120, 382, 132, 1061161}, {332, 134, 382, 151, 1061162},
    };
    for (const Region& region : kRegions)
        if (x >= region.left && x <= region.right && y >= region.top && y <= region.bottom)
            if (const CWideString* text = LookupTooltipText(region.id)) return *text;
    return CWideString();
}

void CStatusGump::OnCommand(int32_t id) {
    if (!IsPartyMember() || !m_CastButtons[0] || !m_CastButtons[1]) return;
    if (id != 0 && id != 1) return;
    CastSpell(id == 0 ? kHealSpell : kCureSpell, 0, false);
    // The spell has no target yet. The mark stays until a Redraw finds the target cursor up, and
    // that call answers it with this member.
    m_AutoTargetPending = 1;
}

void CStatusGump::EnableRename() {
    // A second request keeps the entry that is open, along with what has been typed in it.
    if (m_RenameEntry && IsValidObject(m_RenameEntry)) return;
    auto* entry = new CInputControlGump(13, 12, 0, std::max(m_MinimizedWidth - 32, 1), 16, kInputTextMode,
                                        kRenameLimit, kTextFont, kTextHue, 1, 0, 0);
    char name[sizeof m_Record.name + 1] = {};
    std::memcpy(name, m_Record.name, sizeof m_Record.name);
    entry->SetText(name);
    CGump::Attach(entry, this, 0);
    m_RenameEntry = entry;
    // Comes after m_RenameEntry is set, because Redraw leaves out the drawn name only when it
    // finds the entry.
    Redraw(1, 0, 0, 0);
}

void CStatusGump::OnEnterKey() {
    if (!m_RenameEntry || !IsValidObject(m_RenameEntry)) return;
    const std::string text(m_RenameEntry->GetText().begin(), m_RenameEntry->GetText().end());
    // A result of 0 means the name is accepted. Otherwise nothing is sent and the focus is kept,
    // so the text can be corrected.
    if (ValidateCharacterName(text) != 0) {
        OpenMessageBox("Unacceptable name.", this, 0, 0, 0, 0);
        return;
    }
    uint8_t message[40] = {};
    SendRename(message, m_Serial, text.c_str());
    SendBuiltMessage(message);
    ReleaseGumpFocus();
}

void CStatusGump::SetStatLocks(int32_t strength, int32_t dexterity, int32_t intelligence) {
    m_Locks[0] = strength;
    m_Locks[1] = dexterity;
    m_Locks[2] = intelligence;
    RefreshStatLocks();
    // The buttons were made hidden and get their right art just above, so they do not appear with
    // a lock state the server has not yet told.
    for (CGump* button : m_LockButtons)
        if (button && IsValidObject(button)) button->m_Visible = 1;
}

void CStatusGump::RefreshStatLocks() {
    for (int i = 0; i < 3; ++i) {
        auto* button = static_cast<CButtonGump*>(m_LockButtons[i]);
        if (!button || !IsValidObject(button)) continue;
        // A state outside 0 to 2 is shown as the nearest valid one. Both arts are set alike, so
        // pressing the button does not change its look.
        const int32_t art = kLockArts[std::clamp(m_Locks[i], 0, 2)];
        button->m_ArtId = art;
        button->m_PressedArt = art;
    }
}

void CStatusGump::CycleLock(int32_t stat) {
    // Steps 0 to 1, 1 to 2 and 2 back to 0; a stored 5 counts as 2 and so becomes 0. The new state
    // is shown at once, without waiting for an answer from the server.
    m_Locks[stat] = (std::clamp(m_Locks[stat], 0, 2) + 1) % 3;
    RefreshStatLocks();
    SendStatLockChange(static_cast<uint8_t>(stat), static_cast<uint8_t>(m_Locks[stat]));
}

void CStatusGump::StrengthLockCallback() {
    CycleLock(0);
}

void CStatusGump::DexterityLockCallback() {
    CycleLock(1);
}

void CStatusGump::IntelligenceLockCallback() {
    CycleLock(2);
}

void CStatusGump::MinimizeCallback() {
    // Empties the layer that both forms share, so no text of the full window remains over the
    // small bar. Redraw comes after Minimize because it chooses what to draw by m_Minimized.
    ClearFrame(GetFrameBuffer(2));
    Minimize();
    Redraw(1, 1, 1, 1);
}

// Finds hidden gumps as well as visible ones, so a caller that wants to show the result has to
// make it visible, as Reopen does.
CStatusGump* FindStatusGump(uint32_t serial) {
    if (!serial) return nullptr;
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->m_Serial == serial)
            return static_cast<CStatusGump*>(gump);
    return nullptr;
}

// ---- the target bars ----

CTargetGump::CTargetGump(CMobile* mobile, int32_t key) {
    m_TypeName = "target gump";
    m_Key = key;
    m_Serial = mobile ? mobile->GetSerial() : 0;
    m_Object = mobile;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kTargetBarArt, width, height);
    m_Width = m_Pitch = width;
    m_Height = height;
    AllocateFrames(1);
    SetFrameBuffer(0, MakeFrame(width, height));
    Redraw();
    if (key == 1) g_TargetBars.target = this;
    if (key == 2) g_TargetBars.combatant = this;
    if (!m_Serial) return;
    const bool party = g_PartyList.Contains(m_Serial);
    const int first = party ? 0 : kPartyBarEntries;
    const int last = party ? kPartyBarEntries - 1 : kStatusBarTableSize - 1;
    // A status gump of the same mobile may already hold an entry, and that one is shared.
    // Otherwise the bar takes a free entry of its range, or takes one over without a message to
    // the user.
    if (!InTable(m_Serial, 0, kStatusBarTableSize - 1)) {
        if (const int entry = FreeOrOwnEntry(m_Serial, first, last); entry >= 0)
            g_StatusBarTable[entry] = m_Serial;
        else
            ReuseEntry(m_Serial, first, last, this);
    }
    // The bar fills from the mobile's hits, so the server is asked for current values as soon as
    // it opens.
    uint8_t request[16] = {};
    SendStatusRequest(request, 4, m_Serial);
    SendBuiltMessage(request);
}

CTargetGump::~CTargetGump() = default;

void CTargetGump::LeaveOwnerLists() {
    // A bar whose mobile went ends in its own tick: the keyed places and the table let go of it
    // at once, so that a target chosen later in the same call gets a bar and an entry of its own.
    if (g_TargetBars.target == this) g_TargetBars.target = nullptr;
    if (g_TargetBars.combatant == this) g_TargetBars.combatant = nullptr;
    // A status gump of the same mobile keeps the serial in use. Without one, ReleaseSerial still
    // checks for another target bar, since the target and the combatant can be the same mobile.
    if (m_Serial && !AnyStatusGumpShows(m_Serial, nullptr, true)) ReleaseSerial(m_Serial, this);
}

void CTargetGump::Redraw() {
    ++m_RedrawCount;
    CPixelBuffer* frame = GetFrameBuffer(0);
    ClearFrame(frame);
    CMobile* mobile = MobileBySerial(m_Serial);
    DrawArtInto(frame, kTargetBarArt, 0, 0, GetNotorietyHue(mobile));
    if (!mobile) return;
    // 25 of 50 hits on a width of 34 gives 17 pixels. The art's own width is the upper limit.
    const int32_t filled = std::min(FilledWidth(kTargetBarWidth, mobile->m_Hits, mobile->m_MaxHits),
                                    GetGumpArtWidth(kTargetHitsArt));
    const Rect clip{0, 0, filled, m_Height};
    DrawArtInto(frame, kTargetHitsArt, 0, 0, HealthState(mobile) == 1 ? kTargetPoisonedHue : kTargetHitsHue,
                &clip);
}

void CTargetGump::Draw(const Rect& update) {
    if (m_Visible) DrawFrameToLayer(update, 0, true);
}

void CTargetGump::Tick() {
    CMobile* mobile = MobileBySerial(m_Serial);
    // The bar lives only as long as its mobile can be found. It returns right after deleting
    // itself, because the rest of the tick uses its members.
    if (!mobile) {
        delete this;
        return;
    }
    m_Object = mobile;
    Redraw();
    int32_t anchorX = 0, anchorY = 0;
    mobile->GetDrawAnchor(anchorX, anchorY);
    int32_t areaX = 0, areaY = 0;
    CGump* area = GetGameAreaGump();
    if (area && IsValidObject(area)) area->GetScreenPosition(areaX, areaY);
    // Turns the mobile's place in the world into a place on the screen: the scroll is taken off,
    // the game area's corner added, and half the width subtracted to centre the bar, 10 pixels
    // below the anchor.
    int32_t x = areaX + anchorX - g_ViewScrollX - m_Width / 2;
    int32_t y = areaY + anchorY - g_ViewScrollY + 10;
    if (area && IsValidObject(area)) {
        const int32_t areaWidth = area->m_Width > 0 ? area->m_Width : GetViewWidth();
        const int32_t areaHeight = area->m_Height > 0 ? area->m_Height : GetViewHeight();
        // Keeps the bar inside the game area: with the area at 0 and 800 wide, a bar 34 wide stops
        // at x 766. In an area narrower than the bar, the left edge wins.
        x = std::max(areaX, std::min(x, areaX + areaWidth - m_Width));
        y = std::max(areaY, std::min(y, areaY + areaHeight - m_Height));
    }
    MoveTo(x, y, 1, nullptr, 0);
}

CTargetGump* FindTargetBar(uint32_t serial) {
    if (!serial) return nullptr;
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump->IsTargetGump() && static_cast<CTargetGump*>(gump)->m_Serial == serial)
            return static_cast<CTargetGump*>(gump);
    return nullptr;
}

namespace {

void ShowKeyedBar(CMobile* mobile, int32_t key) {
    // The old bar goes first, so its table entry can be free by the time the new bar looks for
    // one. Without a mobile the call only closes the old bar.
    CloseTargetBar(key);
    if (!mobile) return;
    CGump::Attach(new CTargetGump(mobile, key), nullptr, 0);
}

} // namespace

void ShowTargetBar(CMobile* mobile) {
    ShowKeyedBar(mobile, 1);
    // Closing the bar leaves the remembered last target as it was.
    if (!mobile) return;
    g_LastTargetKind = 1;
    g_LastTargetSerial = mobile->GetSerial();
}

void ShowCombatantBar(CSceneObject* opponent) {
    // Unlike ShowTargetBar, a null opponent does not close anything: the present bar stays.
    if (!opponent || !IsValidObject(opponent) || !opponent->IsMobile()) return;
    ShowKeyedBar(static_cast<CMobile*>(opponent), 2);
}

void CloseTargetBar(int32_t key) {
    CTargetGump*& bar = key == 1 ? g_TargetBars.target : g_TargetBars.combatant;
    // The reference above is bound for any key, so other keys must leave here, before the
    // combatant's bar is deleted in their name.
    if (key != 1 && key != 2) return;
    if (bar && IsValidObject(bar)) delete bar;
    bar = nullptr;
}

void RedrawTargetBars(uint32_t serial) {
    // The walk does not stop at the first match, because one mobile can have both the target and
    // the combatant bar.
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump->IsTargetGump() && static_cast<CTargetGump*>(gump)->m_Serial == serial)
            static_cast<CTargetGump*>(gump)->Redraw();
}

void ResetStatusBars() {
    // Only forgets the entries and the keyed bars: no gump is closed and nothing is sent to the
    // server.
    std::fill(std::begin(g_StatusBarTable), std::end(g_StatusBarTable), 0u);
    g_TargetBars = TargetBars{};
}

// ---- what the model asks of the bars ----

void CItem::RefreshHealthBars(uint16_t type, uint8_t) {
    // Only types 1 and 2 change how a bar looks; they are the same two flags that HealthState
    // reads.
    if (type != 1 && type != 2) return;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->Shows(this, m_Serial))
            static_cast<CStatusGump*>(gump)->Redraw(0, 1, 0, 0);
    RedrawTargetBars(m_Serial);
}

void RedrawStatusGumps() {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
        if (gump->IsStatusGump()) static_cast<CStatusGump*>(gump)->Redraw(1, 1, 1, 1);
}
