/*
 * Shows the account's characters as rows and carries out what the player does with the selected
 * one: play it, delete it, start a new one or go back. Rows are only places on the screen;
 * m_SlotKeys gives the slot behind each row, and that slot is what requests and settings use. The
 * password prompt and the delete question act on the list's current selection while the list is
 * hidden. Both make it visible again as they end, so a step that continues towards the server must
 * hide it after deleting the prompt, not before.
 */
#include "frontend/character_list.h"

#include <algorithm>
#include <cstring>

#include "base/cliloc.h"
#include "base/memory.h"
#include "frontend/creation_stats.h"
#include "frontend/front_end_controls.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/login_steps.h"
#include "frontend/main_menu.h"
#include "frontend/server_config_files.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "gump/toggle_control.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/window_title.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"
#include "world/feature_flags.h"
#include "world/filter_lists.h"
#include "world/login_world.h"
#include "world/view_size.h"

CLivePointer<CLoginGump> g_LoginGump;
CLivePointer<CToggleControlGump> g_UploadBackToggle;

namespace {

constexpr int32_t kListArt = 1100;
constexpr int32_t kFrameArt = 2600;
constexpr int32_t kPromptArt = 1140;
constexpr int32_t kRowTooltipEmpty = 100023;
constexpr int32_t kRowTooltipNamed = 100022;
constexpr int32_t kRowMaxChars = 30;
constexpr uint16_t kRowFont = 5;
constexpr uint16_t kRowHue = 902;
constexpr uint16_t kRowHoverHue = 696;
constexpr uint16_t kRowSelectedHue = 35;
constexpr NoticeStyle kPlainNotice{true, false, true};
constexpr int32_t kUploadBackOffArt = 210;
constexpr int32_t kUploadBackOnArt = 211;
constexpr int32_t kUploadBackLabel = 1043323;
constexpr uint16_t kUploadBackLabelColour = 0x7BDE;

// The sizes start at zero, so the layout sums never use unset values even if the lookup writes
// nothing.
void FrameArtSize(int32_t& width, int32_t& height) {
    width = height = 0;
    GetGumpArtSize(kFrameArt, width, height);
}

// Who plays: the name and slot go into the settings, the hues follow the slot, then 0x5D.
void StartPlaying(const std::string& name, const char* password, int32_t slot) {
    // The global name must be set first, because the play request at the end is given that copy
    // and not the argument.
    CopyTextSetting(g_CharacterName, name);
    g_ConfigDefaultChar = slot;
    // "DefaultChar" keeps the slot key, not the row: the character's own settings file is
    // read again on entering the world, and the speech and emote hues the player then sets
    // are kept under the slot that "DefaultChar" names. A row index would give them to
    // another character wherever an emptied slot lies above this one. The list selects the
    // row of that slot.
    const std::string key = std::to_string(slot);
    WriteConfigKey(kKeyPlayerName, name);
    WriteConfigKey(kKeyDefaultChar, key);
    WriteGlobalConfigKey(kKeyPlayerName, name);
    WriteGlobalConfigKey(kKeyDefaultChar, key);
    ApplyCharacterSlotHues(slot);
    RequestPlayCharacter(g_CharacterName, password, slot);
}

} // namespace

// Values outside the rows fall back to 0 and are not moved to the nearest end: both -1 and
// kCharacterListRows give 0.
int32_t ClampDefaultCharacter(int32_t value) {
    return value >= 0 && value < kCharacterListRows ? value : 0;
}

// ---- the list -------------------------------------------------------------------------

CLoginGump::CLoginGump() {
    m_TypeName = "Login gump";
    m_ArtId = kListArt;
    m_TooltipId = -1;
    // Brought into range before any character is added, since AddCharacter compares each slot with
    // it to find the row to select.
    g_ConfigDefaultChar = ClampDefaultCharacter(g_ConfigDefaultChar);
    AllocateFrames(1);
    CreateSurface(640, 480);
    int32_t w = 0, h = 0;
    FrameArtSize(w, h);
    const int32_t a = kFrameArt;
    DrawFrame(160, 70, 2 * w + 320, 2 * h + 300, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1,
              0, 0);
    m_ArtId = -1;
    DrawLabelInto(*this, w + 220, h + 60, 320, 2, 847, "Character Selection");
    // All rows are made now and stay hidden until AddCharacter fills them, so the other methods
    // can use m_Rows without null checks. A row 280 wide from w + 180 has its middle at w + 320,
    // which is also the middle of the frame. Rows are 30 high and 40 apart, leaving a gap of 10.
    for (int32_t i = 0; i < kCharacterListRows; ++i) {
        auto* row = new CInputControlHighlightGump(w + 180, 150 + 40 * i, 0, 280, 30, kInputSelectionMode,
                                                   kRowMaxChars, kRowFont, kRowHue, 0, 0, 0);
        row->m_HoverHue = kRowHoverHue;
        row->m_SelectedHue = kRowSelectedHue;
        row->m_LeftMargin = 22;
        row->m_TopMargin = 0;
        row->m_TooltipId = kRowTooltipEmpty;
        row->m_Visible = 0;
        m_Rows[i] = row;
        CGump::Attach(row, this, 0);
    }
    // m_Selected and the m_Selected flag of that row must always agree, because SelectRow clears
    // only the flag of the row it leaves. The first row is marked by hand, as SelectRow ignores a
    // request for the row that is already current.
    m_Selected = 0;
    m_Rows[0]->m_Selected = 1;
    for (CInputControlHighlightGump* row : m_Rows)
        row->Redraw();
    m_NewButton = MakeFrontEndButton(w + 180, 395, 5533, 5534, 5535,
                                     static_cast<GumpCallback>(&CLoginGump::StartNewCharacter), 100025);
    CGump::Attach(m_NewButton, this, 0);
    m_DeleteButton = MakeFrontEndButton(w + 398, 395, 5530, 5531, 5532,
                                        static_cast<GumpCallback>(&CLoginGump::AskDeleteCharacter), 100024);
    CGump::Attach(m_DeleteButton, this, 0);
    m_PlayArrow = MakeFrontEndButton(610, 445, 5540, 5541, 5542,
                                     static_cast<GumpCallback>(&CLoginGump::PlayCharacter), 100027);
    CGump::Attach(m_PlayArrow, this, 0);
    m_BackArrow = MakeFrontEndButton(586, 445, 5537, 5538, 5539,
                                     static_cast<GumpCallback>(&CLoginGump::ReconnectLoginServer), 100026);
    CGump::Attach(m_BackArrow, this, 0);
    // The check box exists only when server files are in use, so code that reads it must test the
    // pointer.
    if (g_ServerConfigFiles.UsesServerFiles()) {
        g_UploadBackToggle =
            new CToggleControlGump(200, 420, 0, kUploadBackOffArt, kUploadBackOnArt, 0, 902, nullptr,
                                   g_ServerConfigFiles.GetUploadBack() ? 1 : 0, 0, 0);
        CGump::Attach(g_UploadBackToggle, this, 0);
        // The label is painted once into the list's own picture; only the box beside it is a
        // control.
        if (CPixelBuffer* frame = GetFrameBuffer(0)) {
            const CWideString label = GetLocalizedString(kUploadBackLabel, 0, 1);
            if (label.GetText())
                DrawUnicodeText(frame->Pixels(), frame->Width(), label.GetText(), 230, 420,
                                kUploadBackLabelColour, Rect{0, 0, frame->Width(), frame->Height()});
        }
    }
    AddFrontEndButtons(this);
}

CLoginGump::~CLoginGump() {
    // Compared before clearing, because a newer list may already be stored there when this one
    // goes.
    if (g_LoginGump == this) g_LoginGump = nullptr;
    // The check box goes with this gump's children; another list may own the pointer already.
    if (g_UploadBackToggle && g_UploadBackToggle->m_Parent == this) g_UploadBackToggle = nullptr;
}

bool CLoginGump::HitTest(int32_t x, int32_t y) {
    return HitTestFrameRect(x, y);
}

void CLoginGump::OnKey(int32_t key) {
    if (key == 27)
        OnEscapeKey();
    else
        ActivateOnEnter(key);
}

void CLoginGump::OnMouseOver(int32_t, int32_t) {
    // With the pointer on the list itself, no row should stay lit. Testing the flag first limits
    // the redraw to rows that were lit.
    for (CInputControlHighlightGump* row : m_Rows)
        if (row->m_Hover) {
            row->m_Hover = 0;
            row->Redraw();
        }
    SetCursorType(0);
}

void CLoginGump::AddCharacter(const char* name, int32_t slot) {
    // A null or empty name, or one beyond the smaller of the slot limit and the row count, is
    // dropped without a notice. An empty name must not take a row, because an empty row name means
    // "no character" elsewhere in this class.
    if (!name || !name[0] || m_Count >= std::min(GetCharacterSlotLimit(), kCharacterListRows)) return;
    CInputControlHighlightGump* row = m_Rows[m_Count];
    row->SetText(name);
    row->m_Visible = 1;
    row->m_TooltipId = kRowTooltipNamed;
    row->Redraw();
    // A focused row shows its caret after the name.
    if (g_FocusGump == row) row->OnKey(kKeyEnd);
    // The key is stored at the same index as the name. m_Count still names this new row here and
    // is raised only after the row is complete.
    m_SlotKeys[m_Count] = slot;
    // "DefaultChar" names a slot: its row becomes the selected one.
    if (slot == g_ConfigDefaultChar) SelectRow(m_Count);
    ++m_Count;
    if (m_Count >= GetCharacterSlotLimit()) m_NewButton->m_Visible = 0;
}

// Takes the slot, finds its row and closes the gap by moving later names and keys up together.
// With slots 0, 1 and 3 listed, removing 1 leaves the keys 0, 3 and -1. The selection keeps its
// row index, so it may then stand on the character that moved up. An unknown slot changes nothing
// and returns the count; a removal returns the slot limit.
int32_t CLoginGump::RemoveCharacter(int32_t slot) {
    const int32_t limit = GetCharacterSlotLimit();
    int32_t row = -1;
    for (int32_t i = 0; i < m_Count; ++i)
        if (m_SlotKeys[i] == slot) row = i;
    if (row < 0) return m_Count;
    for (int32_t i = row; i + 1 < m_Count; ++i) {
        m_Rows[i]->SetText(m_Rows[i + 1]->GetText().c_str());
        // A moved row still names a character.
        m_Rows[i]->m_TooltipId = kRowTooltipNamed;
        m_Rows[i]->Redraw();
        m_SlotKeys[i] = m_SlotKeys[i + 1];
    }
    // After the move the last used row is a duplicate, so it is emptied and hidden and its key set
    // to -1 before the count drops.
    CInputControlHighlightGump* last = m_Rows[m_Count - 1];
    last->SetText("");
    last->m_TooltipId = kRowTooltipEmpty;
    last->m_Mode = kInputSelectionMode;
    last->m_Visible = 0;
    last->Redraw();
    m_SlotKeys[m_Count - 1] = -1;
    --m_Count;
    // Undoes the hiding that AddCharacter does when the list reaches the limit.
    if (m_Count < limit) m_NewButton->m_Visible = 1;
    return limit;
}

// Gives each name with its slot in row order; FindFreeCharacterSlot uses these slots to find a
// gap.
std::vector<CLoginGump::Character> CLoginGump::GetCharacters() const {
    std::vector<Character> characters;
    for (int32_t i = 0; i < m_Count; ++i)
        characters.push_back({m_Rows[i]->GetText(), m_SlotKeys[i]});
    return characters;
}

// A row that is out of range or not filled gives an empty string, which the play and delete steps
// take as "no character".
std::string CLoginGump::GetRowName(int32_t row) const {
    return row >= 0 && row < m_Count ? m_Rows[row]->GetText() : std::string();
}

// The old row is unmarked through m_Selected before that changes, so exactly one row is marked and
// just the two affected rows are redrawn.
void CLoginGump::SelectRow(int32_t row) {
    if (row < 0 || row >= kCharacterListRows || row == m_Selected) return;
    m_Rows[m_Selected]->m_Selected = 0;
    m_Rows[m_Selected]->Redraw();
    m_Selected = row;
    m_Rows[row]->m_Selected = 1;
    m_Rows[row]->Redraw();
}

// A child that is not a row, such as a button, matches nothing and leaves the selection alone.
void CLoginGump::OnChildFocus(CGump* child) {
    for (int32_t i = 0; i < kCharacterListRows; ++i)
        if (m_Rows[i] == child) SelectRow(i);
}

void CLoginGump::OnChildDoubleClick(CGump* child) {
    // The row is selected first, so that the name test and PlayCharacter below work on the row
    // that was clicked.
    OnChildFocus(child);
    if (GetRowName(m_Selected).empty()) {
        StartNewCharacter();
        return;
    }
    // Only this way of playing takes the check box's state.
    if (g_ServerConfigFiles.UsesServerFiles() && g_UploadBackToggle)
        g_ServerConfigFiles.SetUploadBack(g_UploadBackToggle->m_Checked != 0);
    PlayCharacter();
}

void CLoginGump::PlayCharacter() {
    ReleaseGumpFocus();
    const std::string name = GetRowName(m_Selected);
    if (name.empty()) {
        m_Visible = 0;
        g_LoginProgressGump = OpenNotice("No character to login with.", this, kPlainNotice);
        return;
    }
    const int32_t slot = m_SlotKeys[m_Selected];
    // The range test guards the password array against a key such as -1. A slot with a stored
    // password opens the prompt, which then starts the play itself; any other slot plays at once
    // with an empty password.
    if (slot >= 0 && slot < kCharacterSlotCount && g_CharacterSlotPasswords[slot][0]) {
        auto* prompt = new CPlayCharGump(name.c_str(), m_Selected);
        CGump::Attach(prompt, nullptr, 0);
        m_Visible = 0;
        return;
    }
    StartPlaying(name, "", slot);
    m_Visible = 0;
}

void CLoginGump::AskDeleteCharacter() {
    // Hidden before either path. When the question is opened, its LeaveOwnerLists brings the list
    // back.
    m_Visible = 0;
    const std::string name = GetRowName(m_Selected);
    if (name.empty()) {
        OpenNotice("No character to delete.", this, kPlainNotice);
        return;
    }
    CGump::Attach(new CDeleteCharGump(name.c_str()), nullptr, 0);
}

// The leading :: is needed: inside the class the plain name would mean this method, which would
// call itself without end.
void CLoginGump::StartNewCharacter() {
    ::StartNewCharacter();
}

void CLoginGump::ReconnectLoginServer() {
    ::ReconnectLoginServer(this);
}

void CLoginGump::LeaveCharacterList() {
    // Cleared at once, although the object lives until the last line, so that whatever is called
    // in between finds no list.
    g_LoginGump = nullptr;
    uint8_t message[5];
    SendDisconnect(message);
    SendBuiltMessage(message);
    // The goodbye leaves before the connection closes.
    if (g_GameConnection) g_GameConnection->FlushAll();
    DeleteScreen(g_MainMenuGump);
    g_MainMenuGump = new CMainMenuGump;
    CGump::Attach(g_MainMenuGump, nullptr, 0);
    g_LoginActive = false;
    g_GameLoginSent = false;
    CloseGameConnection();
    SetWindowTitleText(nullptr);
    // Must stay last, since no member may be used after it.
    delete this;
}

void StartNewCharacter() {
    // Checked before the creation screens open, so the player does not fill them in for nothing;
    // CreateCharacter looks for a free slot again at the end.
    if (g_LoginGump && g_LoginGump->GetCharacterCount() >= GetCharacterSlotLimit()) {
        OpenNotice("You already have the maximum number of characters.", nullptr, kPlainNotice);
        return;
    }
    if (g_LoginGump) g_LoginGump->m_Visible = 0;
    // Screens left from an earlier attempt are removed, so creation begins again with a single new
    // stats screen.
    DeleteScreen(g_CreationStatsGump);
    DeleteScreen(g_CharCreationGump);
    DeleteScreen(g_CityMapGump);
    g_CreationStatsGump = new CCreationStatsGump;
    CGump::Attach(g_CreationStatsGump, nullptr, 0);
}

// ---- the password prompt -----------------------------------------------------------------

CPlayCharGump::CPlayCharGump(const char* name, int32_t row) : m_Row(row) {
    m_TypeName = "PlayChar gump";
    m_ArtId = kPromptArt;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kPromptArt, width, height);
    AllocateFrames(1);
    CreateSurface(width, height);
    DrawGumpArtInto(*this, kPromptArt, 0, 0);
    m_ArtId = -1;
    m_X = 121;
    m_Y = 102;
    // A null name is treated as empty, because building a std::string from a null pointer is
    // undefined.
    m_Question = std::string("Play as ") + (name ? name : "") + "?";
    DrawLabelInto(*this, 60, 125, width - 120, 2, 902, "Password");
    DrawLabelInto(*this, 60, 50, width - 120, 2, 902, m_Question.c_str(), true);
    m_PasswordEntry =
        new CInputControlGump(kSizedFromArt, 60, 130, 0, 1141, 0, kInputTextMode, 30, 1, 902, 1, 0, 0);
    // Marked as a password field before it gets the focus and is first drawn.
    m_PasswordEntry->m_Password = 1;
    m_PasswordEntry->m_HoverArt = 1142;
    m_PasswordEntry->m_SelectedArt = 1143;
    m_PasswordEntry->m_Selected = 1;
    m_PasswordEntry->m_LeftMargin = 12;
    m_PasswordEntry->m_TopMargin = 5;
    CGump::Attach(m_PasswordEntry, this, 0);
    auto* ok = MakeFrontEndButton(117, 190, 1147, 1149, 1148,
                                  static_cast<GumpCallback>(&CPlayCharGump::PlayCharacterWithPassword), -123);
    CGump::Attach(ok, this, 0);
    auto* cancel = MakeFrontEndButton(204, 190, 1144, 1146, 1145,
                                      static_cast<GumpCallback>(&CPlayCharGump::Close), -123);
    CGump::Attach(cancel, this, 0);
    SetGumpFocus(m_PasswordEntry);
    m_PasswordEntry->Redraw();
}

void CPlayCharGump::LeaveOwnerLists() {
    // As the prompt ends, not when its memory goes after the press that ended it: the play that
    // follows within the same call hides the list again, and it stays hidden.
    if (g_LoginGump) g_LoginGump->m_Visible = 1;
    // The base version still has to run, as this override only adds the return of the list.
    CGump::LeaveOwnerLists();
}

void CPlayCharGump::OnLeftUp(int32_t, int32_t) {
    EndGumpDrag();
}

void CPlayCharGump::OnRightUp(int32_t, int32_t) {
    // The capture is released while the gump still exists; nothing may touch it after the delete.
    ReleaseGumpCapture();
    delete this;
}

void CPlayCharGump::PlayCharacterWithPassword() {
    CLoginGump* list = g_LoginGump;
    // Without a list the name stays empty and the branch below returns, so a non-empty name also
    // proves that list is not null where the slot is read.
    const std::string name = list ? list->GetRowName(list->m_Selected) : std::string();
    if (name.empty()) {
        m_Visible = 0;
        g_LoginProgressGump = OpenNotice("No character to login with.", this, kPlainNotice);
        return;
    }
    const int32_t slot = list->m_SlotKeys[list->m_Selected];
    // Name, slot and password are all copied out of the list and the entry before the prompt is
    // deleted. The entry is then emptied, so the typed text does not stay in the control.
    CopyTextSetting(g_CharacterPassword, m_PasswordEntry->GetText());
    m_PasswordEntry->SetText("");
    delete this;
    StartPlaying(name, g_CharacterPassword, slot);
    // The play request carries no password: nothing needs it any more.
    WipeBytes(g_CharacterPassword, sizeof g_CharacterPassword);
    // Deleting the prompt made the list visible again, so it is hidden here, after that.
    if (g_LoginGump) g_LoginGump->m_Visible = 0;
}

// ---- the delete confirmation ---------------------------------------------------------------

CDeleteCharGump::CDeleteCharGump(const char* name) {
    m_TypeName = "DeleteChar gump";
    m_ArtId = kFrameArt;
    int32_t w = 0, h = 0;
    FrameArtSize(w, h);
    // The frame art's size is counted twice, once for each side, around an inner area of 268 by
    // 124.
    const int32_t width = 2 * w + 268, height = 2 * h + 124;
    AllocateFrames(1);
    CreateSurface(width, height);
    // Half the view less half the width centres the box: with a half view of 320 and a width of
    // 308 it starts at 166.
    m_X = GetViewHalfWidth() - width / 2;
    m_Y = GetViewHalfHeight() - height / 2;
    const int32_t a = kFrameArt;
    DrawFrame(0, 0, width, height, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    m_ArtId = -1;
    m_Question = std::string("Permanently delete ") + (name ? name : "") + "?";
    DrawLabelInto(*this, 60, 50, width - 120, 2, 902, m_Question.c_str(), true);
    int32_t b = 0, c = 0;
    GetGumpArtSize(1150, b, c);
    // The two buttons and the gap between them span four button widths, centred. With a width of
    // 308 and buttons of 60, the first starts at 34, the second at 214 and ends at 274, which
    // leaves 34 on both sides.
    const int32_t x = (width - 4 * b) / 2;
    auto* ok = MakeFrontEndButton(x, height - 2 * c, 1153, 1154, 1155,
                                  static_cast<GumpCallback>(&CDeleteCharGump::ConfirmDeleteCharacter), -123);
    CGump::Attach(ok, this, 0);
    auto* cancel = MakeFrontEndButton(x + 3 * b, height - 2 * c, 1150, 1151, 1152,
                                      static_cast<GumpCallback>(&CDeleteCharGump::Close), -123);
    CGump::Attach(cancel, this, 0);
    // The question has no entry field, so it takes the focus itself and its OnKey receives Enter
    // and Escape.
    SetGumpFocus(this);
}

void CDeleteCharGump::LeaveOwnerLists() {
    // As the question ends: the deletion that follows within the same call hides the list behind
    // its notice, and it stays hidden.
    if (g_LoginGump) g_LoginGump->m_Visible = 1;
    CGump::LeaveOwnerLists();
}

void CDeleteCharGump::OnLeftUp(int32_t, int32_t) {
    EndGumpDrag();
}

void CDeleteCharGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    delete this;
}

void CDeleteCharGump::OnKey(int32_t key) {
    if (key == 13)
        OnEnterKey();
    else if (key == 27)
        OnEscapeKey();
}

void CDeleteCharGump::ConfirmDeleteCharacter() {
    // Held in a local, because the list is still needed after this question has deleted itself.
    CLoginGump* list = g_LoginGump;
    if (!list || list->GetRowName(list->m_Selected).empty()) {
        OpenNotice("No character to delete.", nullptr, kPlainNotice);
        delete this;
        return;
    }
    // An earlier progress notice is removed before the new one is shown.
    DeleteLoginProgressGump();
    delete this;
    // Comes after the delete, and is given the list, not this question, as the gump it belongs to.
    ShowLoginProgress("Deleting character... ", list, NoticeStyle{true, false, false, true});
    uint8_t message[39];
    // The confirmation asks for no password: the field goes empty.
    SendDeleteCharacter(message, "", static_cast<uint32_t>(list->m_SlotKeys[list->m_Selected]),
                        GetLocalAddressForMessages());
    SendBuiltMessage(message);
    // Hidden again, because the end of the question showed it. The row itself stays in place until
    // RemoveCharacter is called for its slot.
    list->m_Visible = 0;
}
