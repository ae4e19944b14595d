/*
 * Keeps the list of party members and runs two windows: a manifest with buttons to tell, kick, add
 * and leave, and a chat window that collects party lines. Button presses reach
 * CPartyGump::OnCommand as ids, which are checked against the shared list and leader flag and then
 * become party commands or the start of a speech line. The manifest rebuilds its texts from those
 * globals at the end of a paint, so list changes need no call to show up. Its kick and add buttons
 * don't follow the leader flag by themselves: they change only through the Add and Remove methods.
 */
#include "community/party.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "community/party_commands.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/control_drawing.h"
#include "gump/drop_down_list.h"
#include "gump/focus.h"
#include "gump/text_list.h"
#include "gump/toggle_control.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/player.h"

CPartyList g_PartyList;
uint32_t g_PartyInviter = 0;
uint8_t g_PartyInvitePending = 0;
// A player outside a party counts as its leader, so the window offers adding members at once.
uint8_t g_PartyLootAllowed = 1;
uint8_t g_IsPartyLeader = 1;
CLivePointer<CPartyGump> g_PartyGump;
CLivePointer<CPartyChatGump> g_PartyChatGump;

namespace {

// The windows index g_PartyList.m_Entries from 0 to kRows - 1, so the list must hold at least this
// many entries.
constexpr int32_t kRows = 10;
constexpr uint16_t kTextHue = 902;
constexpr int32_t kSystemFont = 3;
constexpr int32_t kFrameWidth = 450;
constexpr int32_t kWindowHeight = 480;
constexpr int32_t kNameLimit = 30;
constexpr int32_t kChatLineLimit = 128;

constexpr int32_t kWidthArtA = 202;
constexpr int32_t kWidthArtB = 203;
constexpr int32_t kCloseArt = 249, kClosePressedArt = 248, kCloseHoverArt = 247;
constexpr int32_t kRowArt = 1141;
constexpr int32_t kFrameArt = 2600;
constexpr int32_t kLootUncheckedArt = 4002, kLootCheckedArt = 4009;
constexpr int32_t kAddArt = 4008, kAddPressedArt = 4010, kAddHoverArt = 4009;
constexpr int32_t kLeaveArt = 4014, kLeavePressedArt = 4016, kLeaveHoverArt = 4015;
constexpr int32_t kKickArt = 4017, kKickPressedArt = 4019, kKickHoverArt = 4018;
constexpr int32_t kTellArt = 4029, kTellPressedArt = 4031, kTellHoverArt = 4030;
constexpr int32_t kGripArt = 2703;

// Tell and kick ids carry the row: 23 is the kick button of row 3, shown as slot [4]. With more
// than ten rows the tell ids would run into the kick ids, and OnCommand tests the tell range
// first.
constexpr int32_t kTellId = 10, kKickId = 20, kAddId = 50, kTellAllId = 60, kLeaveId = 70, kCloseId = 99;

constexpr char kEmptySlot[] = "There is no one in that party slot.";
constexpr char kNotLeader[] = "You are not the party leader. You shouldn't have this button.";
constexpr char kNotInParty[] = "You are not in a party.";

// Membership is read from the list, not from the leader flag, because that flag is also 1 for a
// player without a party.
bool PlayerInParty() {
    return g_PlayerSerial != 0 && g_PartyList.Contains(g_PlayerSerial);
}

// The hover art and the ids are set after construction and before the button is attached. Only the
// kick and add buttons have their pointer kept by the caller, since they are removed again while
// the window lives.
CButtonGump* MakeButton(CGump* parent, int32_t x, int32_t y, int32_t id, int32_t art, int32_t pressed,
                        int32_t hover) {
    auto* button = new CButtonGump(x, y, 0, kPushButton, 0,
                                   static_cast<GumpCallback>(&CGump::CommandCallback), art, pressed, 0);
    button->m_HoverArt = hover;
    button->m_ControlId = id;
    button->m_ReportId = 1;
    button->m_TooltipId = -1;
    CGump::Attach(button, parent, 0);
    return button;
}

// The text at x with its top at y (the baseline the font reports added).
void DrawTextAt(CPixelBuffer& layer, int32_t font, int32_t x, int32_t y, const char* text) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(font, text, width, height, baseline);
    const Rect clip{0, 0, layer.Width(), layer.Height()};
    DrawFontText(x, y + baseline, font, kTextHue, text, layer.Pixels(), layer.Width(), clip);
}

// A 100 pixel text in a width of 450 starts 175 pixels from left. A text wider than the space gets
// a negative offset and sticks out on both sides.
void DrawCentredText(CPixelBuffer& layer, int32_t font, int32_t left, int32_t width, int32_t y,
                     const char* text) {
    int32_t textWidth = 0, height = 0, baseline = 0;
    MeasureFontText(font, text, textWidth, height, baseline);
    DrawTextAt(layer, font, left + (width - textWidth) / 2, y, text);
}

// The lower buttons stand at x 70, so their labels begin 10 pixels after the add button's art. All
// labels share this column, whichever art stands before them.
int32_t TextX() {
    return 80 + GetGumpArtWidth(kAddArt);
}

} // namespace

// ---- the list ------------------------------------------------------------------------------

CPartyList::CPartyList() {
    Clear();
}

bool CPartyList::Contains(uint32_t serial) const {
    return Find(serial) != nullptr;
}

// Serial 0 marks an empty slot, so asking for 0 gives null and not the first free slot. The result
// points into the list itself: clearing or refilling the slot changes what it shows.
const CPartyList::Entry* CPartyList::Find(uint32_t serial) const {
    for (const Entry& entry : m_Entries)
        if (serial != 0 && entry.serial == serial) return &entry;
    return nullptr;
}

void CPartyList::Clear() {
    for (Entry& entry : m_Entries)
        entry = Entry{};
}

// ---- the party window ------------------------------------------------------------------------

CPartyGump::CPartyGump() {
    m_TypeName = "PartyGump";
    const int32_t width = 455 + GetGumpArtWidth(kWidthArtA) + GetGumpArtWidth(kWidthArtB);
    // Frame 0 holds the border, the rows and the fixed texts. Frame 1 lies over it with the texts
    // that depend on leadership and looting, so those can be wiped without repainting the border.
    AllocateFrames(2);
    CreateSurface(width, kWindowHeight);
    SetFrameBuffer(
        1, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height)));
    m_X = m_RestoreX = std::max((g_BackBufferWidth - m_Width) / 2, 0);
    // Centred; on a 640 x 480 screen that is y 0, under the unfolded menu bar: the window framework
    // puts it at y 26 instead, as high as keeps its buttons (GetWorkingRows) below the bar and on
    // the screen, its bottom rim past the screen's bottom (CGump::Attach).
    m_Y = m_RestoreY = std::max((g_BackBufferHeight - m_Height) / 2, 0);
    // Rows are 25 pixels apart, from y 50 to y 275. RedrawLayers and AddKickButton repeat this
    // formula and have to change with it.
    for (int32_t i = 0; i < kRows; ++i)
        MakeButton(this, 35, 50 + 25 * i, kTellId + i, kTellArt, kTellPressedArt, kTellHoverArt);
    MakeButton(this, 70, 310, kTellAllId, kTellArt, kTellPressedArt, kTellHoverArt);
    m_LootToggle = new CToggleControlGump(70, 335, 0, kLootUncheckedArt, kLootCheckedArt, 2, kTextHue, "",
                                          g_PartyLootAllowed, 0, 0);
    Attach(m_LootToggle, this, 0);
    MakeButton(this, 70, 360, kLeaveId, kLeaveArt, kLeavePressedArt, kLeaveHoverArt);
    MakeButton(this, 225 - GetGumpArtWidth(kCloseArt) / 2, 430, kCloseId, kCloseArt, kClosePressedArt,
               kCloseHoverArt);
    AddKickButtons();
    AddAddMemberButton();
    // The border goes first, because RedrawLayers paints the rows and titles over it in the same
    // buffer.
    DrawFrameArt();
    RedrawLayers();
}

CPartyGump::~CPartyGump() {
    // Cleared only when it names this window, so a late destruction can't make the program forget
    // a newer one.
    if (g_PartyGump == this) g_PartyGump = nullptr;
}

void CPartyGump::DrawFrameArt() {
    if (CPixelBuffer* background = GetFrameBuffer(0))
        DrawNinePieceFrameAt(0, 0, kFrameWidth, kWindowHeight, kFrameArt, *background, false);
}

void CPartyGump::RedrawLayers() {
    CPixelBuffer* background = GetFrameBuffer(0);
    CPixelBuffer* overlay = GetFrameBuffer(1);
    if (!background || !overlay) return;
    int32_t rowWidth = 0, rowHeight = 0;
    GetGumpArtSize(kRowArt, rowWidth, rowHeight);
    // The rows sit 45 pixels right of the frame's centre, away from the tell and kick buttons at x
    // 35 and 80.
    const int32_t rowX = (kFrameWidth - rowWidth) / 2 + 45;
    for (int32_t i = 0; i < kRows; ++i) {
        const int32_t rowY = 50 + 25 * i;
        DrawGumpArt(CopySpan, static_cast<uint32_t>(kRowArt), rowX, rowY, background->Pixels(),
                    background->Width(), background->Height());
        char name[kNameLimit + 1] = {};
        // Exactly 30 bytes are copied whether or not the stored name is terminated; the zeroed
        // 31st byte ends the string. The longest result, "[10] " and 30 characters, needs 36 bytes
        // of the 48.
        std::memcpy(name, g_PartyList.m_Entries[i].name, kNameLimit);
        char text[48];
        std::snprintf(text, sizeof(text), "[%d] %s", i + 1, name);
        int32_t width = 0, height = 0, baseline = 0;
        MeasureFontText(2, text, width, height, baseline);
        DrawTextAt(*background, 2, rowX + (rowWidth - width) / 2, rowY + (rowHeight - height) / 2, text);
    }
    DrawCentredText(*background, 2, 0, kFrameWidth, 20, "Party Manifest");
    DrawTextAt(*background, 1, 40, 30, "Tell");
    DrawTextAt(*background, 2, TextX(), 307, "Send the party a message");

    // Without wiping, "Leave the party" would be drawn over an earlier "Disband the party" when
    // the leadership changes.
    std::fill_n(overlay->Pixels(), overlay->PixelCount(), uint16_t{0});
    const bool loot = m_LootToggle ? m_LootToggle->m_Checked != 0 : g_PartyLootAllowed != 0;
    DrawTextAt(*overlay, 2, TextX(), 334, loot ? "Party can loot me" : "Party CANNOT loot me");
    if (g_IsPartyLeader) {
        DrawTextAt(*overlay, 2, TextX(), 360, "Disband the party");
        DrawTextAt(*overlay, 1, 80, 30, "Kick");
        DrawTextAt(*overlay, 2, TextX(), 385, "Add New Member");
    } else {
        DrawTextAt(*overlay, 2, TextX(), 360, "Leave the party");
    }
}

// The toggle is polled from Draw. m_LootSeen limits the work to real changes of the toggle, so a
// value set elsewhere in g_PartyLootAllowed isn't overwritten at each paint. When the player
// switches it from 1 to 0, the global becomes 0 first and the permission is sent after that;
// outside a party the choice is only remembered.
void CPartyGump::CheckLootToggle() {
    const uint8_t state = m_LootToggle && m_LootToggle->m_Checked ? 1 : 0;
    if (state == m_LootSeen) return;
    m_LootSeen = state;
    if (state == g_PartyLootAllowed) return;
    g_PartyLootAllowed = state;
    if (PlayerInParty()) SendPartyLootPermission();
}

void CPartyGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, 0, true);
    DrawFrameToLayer(update, 1, true);
    // The walk runs from the last child to the first, so earlier children in the list end up on
    // top.
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
    CheckLootToggle();
    // What the next paint shows.
    RedrawLayers();
}

bool CPartyGump::HitTest(int32_t x, int32_t y) {
    const CPixelBuffer* background = GetFrameBuffer(0);
    if (!background || x < 0 || y < 0 || x >= background->Width() || y >= background->Height()) return false;
    // A background pixel of 0 counts as a hole, so a click there doesn't hit the window. The
    // overlay's texts are not looked at.
    return background->At(x, y) != 0;
}

void CPartyGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    BringToFront(0);
}

void CPartyGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    ReleaseGumpCapture();
}

void CPartyGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

void CPartyGump::OnMouseDrag(int32_t x, int32_t y) {
    // The coordinates are relative to the window, so the difference keeps the grabbed point under
    // the pointer: grabbed at (100, 40) and dragged to (110, 45), the window moves by (10, 5).
    if (m_MouseDown) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CPartyGump::OnCommand(int32_t id) {
    if (id >= kTellId && id < kTellId + kRows) {
        const int32_t row = id - kTellId;
        if (g_PartyList.m_Entries[row].serial == 0) {
            ShowSystemMessage(0, kSystemFont, kEmptySlot);
            return;
        }
        // The speech line starts with the slot number: row 0 gives "t1" and row 8 gives "t9". Row
        // 9 needs its own case, since adding 9 to the character 1 gives a colon and not "10".
        const std::u16string text =
            row + 1 == 10 ? std::u16string(u"t10") : std::u16string{u't', static_cast<char16_t>(u'1' + row)};
        StartPartySpeech(text.c_str());
        return;
    }
    if (id >= kKickId && id < kKickId + kRows) {
        // A copy, because the loop below clears the slot it came from. It is known not to be 0 by
        // then, so empty slots can't match.
        const uint32_t serial = g_PartyList.m_Entries[id - kKickId].serial;
        if (serial == 0) {
            ShowSystemMessage(0, kSystemFont, kEmptySlot);
            return;
        }
        // Tested again here because a kick button stays on the window until RemoveKickButtons is
        // called, even if the leadership is gone.
        if (!g_IsPartyLeader) {
            ShowSystemMessage(0, kSystemFont, kNotLeader);
            return;
        }
        SendPartyRemoveMember(serial);
        // The kick shows at once; the server's answer only confirms it.
        for (CPartyList::Entry& entry : g_PartyList.m_Entries)
            if (entry.serial == serial) entry = CPartyList::Entry{};
        DrawFrameArt();
        return;
    }
    switch (id) {
    case kAddId:
        // Unlike the two cases below, this one has no membership test: a player without a party
        // may add a member too. The press is dropped while g_TargetMode is set.
        if (!g_TargetMode) SendPartyAddMember(0);
        return;
    case kTellAllId:
        if (!PlayerInParty()) {
            ShowSystemMessage(0, kSystemFont, kNotInParty);
            return;
        }
        StartPartySpeech(u" ");
        return;
    case kLeaveId:
        if (!PlayerInParty()) {
            ShowSystemMessage(0, kSystemFont, kNotInParty);
            return;
        }
        // Leaving is the removal of one's own serial, for a leader as well. Unlike a kick, it
        // leaves the list as it is.
        SendPartyRemoveMember(g_PlayerSerial);
        DrawFrameArt();
        return;
    case kCloseId:
        // The window is gone after this, so nothing may touch its members, and a caller must not
        // use it after passing this id.
        delete this;
        return;
    default:
        return;
    }
}

void CPartyGump::AddKickButton(int32_t row) {
    // A row that already has its button is skipped, so repeated calls don't stack buttons on the
    // same spot.
    if (!g_IsPartyLeader || row < 0 || row >= kRows || m_KickButtons[row]) return;
    m_KickButtons[row] =
        MakeButton(this, 80, 50 + 25 * row, kKickId + row, kKickArt, kKickPressedArt, kKickHoverArt);
}

void CPartyGump::AddKickButtons() {
    if (!g_IsPartyLeader) return;
    for (int32_t i = 0; i < kRows; ++i)
        AddKickButton(i);
    m_HasKickButtons = 1;
}

void CPartyGump::AddAddMemberButton() {
    if (!g_IsPartyLeader || m_AddMemberButton) return;
    m_AddMemberButton = MakeButton(this, 70, 385, kAddId, kAddArt, kAddPressedArt, kAddHoverArt);
    m_HasAddMemberButton = 1;
}

void CPartyGump::RemoveKickButtons() {
    // The loop variable is a reference to the pointer, so the null lands in the array and
    // AddKickButton can fill the row again. The validity test skips buttons that were already
    // destroyed.
    for (CButtonGump*& button : m_KickButtons) {
        if (button && IsValidObject(button)) delete button;
        button = nullptr;
    }
    m_HasKickButtons = 0;
}

void CPartyGump::RemoveAddMemberButton() {
    if (m_AddMemberButton && IsValidObject(m_AddMemberButton)) delete m_AddMemberButton;
    m_AddMemberButton = nullptr;
    m_HasAddMemberButton = 0;
}

// Needs no party, unlike the chat window, because this is where a first member is added. An open
// window is raised and brought back onto the screen instead of being replaced.
void OpenPartyGump() {
    if (g_PartyGump && IsValidObject(g_PartyGump)) {
        g_PartyGump->BringToFront(0);
        g_PartyGump->ClampToScreen();
        return;
    }
    g_PartyGump = new CPartyGump;
    CGump::Attach(g_PartyGump, nullptr, 0);
}

// ---- the party chat window -------------------------------------------------------------------

CPartyChatGump::CPartyChatGump(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* title) {
    m_X = x;
    m_Y = y;
    m_Width = m_Pitch = std::max(width, 1);
    m_Height = std::max(height, 1);
    m_List = new CTextListGump(this, 1, 0, kChatLineLimit, 0, 1);
    m_ScrollBar = new CScrollBarGump(this);
    for (CBorderPanelGump*& panel : m_Panels)
        panel = new CBorderPanelGump(this);
    m_Grip =
        new CButtonGump(0, 0, 0, kPushButton, 0, static_cast<GumpCallback>(&CGump::ResizePartyChatCallback),
                        kGripArt, kGripArt, 0);
    Attach(m_Grip, this, 0);
    // The title is an ordinary line of the list, so it scrolls with the chat and Lines() can
    // return it too.
    if (title) m_List->AddLine(title, g_OptionPartyMessageColor, 0, -1, -1, nullptr);
    // Comes after all parts are created, because Layout places the panels, the scroll bar, the
    // list and the grip together.
    Layout(m_Width, m_Height);
    if (m_List) m_List->ScrollTo(0);
}

CPartyChatGump::~CPartyChatGump() {
    if (g_PartyChatGump == this) g_PartyChatGump = nullptr;
}

// Sets the final size and places every part. With borders 4 wide and 5 high the smallest window is
// 9 x 11, so the resulting size can be larger than the one asked for.
void CPartyChatGump::Layout(int32_t width, int32_t height) {
    int32_t topWidth = 0, top = 0, side = 0, sideHeight = 0;
    GetGumpArtSize(kBorderTopArt, topWidth, top);
    GetGumpArtSize(kBorderSideArt, side, sideHeight);
    // Never smaller than its borders, so no part gets a negative size.
    m_Width = m_Pitch = std::max(width, 2 * side + 1);
    m_Height = std::max(height, 2 * top + 1);
    // Read before the parts are laid out and set again afterwards, so that resizing keeps the
    // reader's place in the chat.
    const int32_t position = m_List ? m_List->m_Scroll : 0;
    LayoutBorderedList(m_Panels, m_ScrollBar, m_List, m_Width, m_Height);
    if (m_List) m_List->ScrollTo(position);
    if (m_Grip) {
        // The grip sits inside the border at the bottom right: in a window 200 wide with a 4 pixel
        // border, a 12 pixel grip gets x 184. In a window narrower than that it stays at 0.
        m_Grip->m_X = std::max(m_Width - m_Grip->m_Width - side, 0);
        m_Grip->m_Y = std::max(m_Height - m_Grip->m_Height - top, 0);
    }
}

void CPartyChatGump::AddLine(const char16_t* line) {
    if (m_List) m_List->AddLine(line ? line : u"", g_OptionPartyMessageColor, 0, -1, -1, nullptr);
}

// Returns copies, which stay valid when the list changes later.
std::vector<std::u16string> CPartyChatGump::Lines() const {
    std::vector<std::u16string> lines;
    if (!m_List) return lines;
    for (int32_t i = 0; i < m_List->LineCount(); ++i)
        lines.push_back(m_List->Line(i).text);
    return lines;
}

void CPartyChatGump::Draw(const Rect& update) {
    // The window paints nothing of its own; its look is that of its panels, list, scroll bar and
    // grip, and HitTest asks the same children.
    DrawChildrenOnly(this, update);
}

bool CPartyChatGump::HitTest(int32_t x, int32_t y) {
    return HitTestChildren(this, x, y);
}

void CPartyChatGump::OnLeftDown(int32_t x, int32_t y) {
    m_MouseDown = 1;
    m_GrabPointX = x;
    m_GrabPointY = y;
}

void CPartyChatGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    ReleaseGumpCapture();
}

void CPartyChatGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

void CPartyChatGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_MouseDown) MoveBy(x - m_GrabPointX, y - m_GrabPointY, 1, nullptr, 1);
}

void CPartyChatGump::OnMouseTick() {
    if (m_Parent) m_Parent->OnMouseTick();
}

void CPartyChatGump::Resize(int32_t width, int32_t height, int32_t) {
    Layout(width, height);
}

void CPartyChatGump::OnChildNotify(const char16_t* text, CGump* sender) {
    if (CUnicodeWindowGump* parent = ::AsUnicodeWindow(m_Parent)) parent->OnChildNotify(text, sender);
}

// The list reports its position here and the bar's thumb follows; OnScrollBarMoved is the opposite
// way, from the thumb to the list.
void CPartyChatGump::OnContentScrolled(int32_t position, int32_t maximum, int32_t) {
    if (m_ScrollBar) m_ScrollBar->SetThumbPosition(position, maximum);
}

void CPartyChatGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    if (m_List) m_List->ScrollFromThumb(position, range);
}

bool CPartyChatGump::OnScrollBarStep(int32_t down, CGump*) {
    if (m_List) m_List->ScrollByLine(down);
    // The step counts as handled even when there is no list to scroll.
    return true;
}

void OpenPartyChatGump() {
    // An open window is raised even if the player has left the party since; membership only
    // decides whether a new one is created.
    if (g_PartyChatGump && IsValidObject(g_PartyChatGump)) {
        g_PartyChatGump->BringToFront(0);
        return;
    }
    if (!PlayerInParty()) return;
    // At the top left corner, under the unfolded menu bar: the window framework puts it just
    // below the bar, at (1, 27) (CGump::Attach).
    g_PartyChatGump = new CPartyChatGump(1, 1, 200, 100, u"Party Chat");
    CGump::Attach(g_PartyChatGump, nullptr, 0);
}
