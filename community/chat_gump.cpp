/*
 * Runs the conference chat window: it builds the child controls, lays them out, and turns clicks,
 * menu choices and typed lines into chat text for the server. A chosen menu row arrives through
 * OnChildNotify and either fills the input area with a command or opens a prompt whose answer
 * comes back to OnPromptResult; finished lines pass through SubmitLine to SendChatText. In the
 * other direction, AddMessage, SetUser and AddConference bring the lists and the conference menu
 * up to date. Filling the input area can submit the line and end the window, so methods that go on
 * afterwards hold a CObjectHandle and test it first. While the window is minimized, drawing, hit
 * testing and clicks deal with an icon kept in frame 1 instead of the children.
 */
#include "community/chat_gump.h"

#include <algorithm>

#include "base/tick.h"
#include "community/chat.h"
#include "community/chat_text.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "graphics/pixel/art.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/drop_down_list.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/text_list.h"
#include "net/network_poll.h"
#include "platform/double_click.h"
#include "settings/options.h"

namespace {

constexpr int32_t kIconArt = 2642;
constexpr int32_t kIconMarkArt = 2643;
constexpr int32_t kMinimizeArt = 2710, kMinimizePressedArt = 2711;
constexpr int32_t kGripArt = 2703;
constexpr int32_t kCloseArt = 2708, kClosePressedArt = 2709;
constexpr int32_t kMenuArt = 252, kMenuPressedArt = 253;
constexpr int32_t kShortPieceArt = 256;
// These two ids are handed to the lists when they are made and come back in OnContentScrolled,
// which uses them to choose the scroll bar. The message area's id also goes out with a translation
// request, and OnChatTranslated shows text for list 2 alone, so the two values must agree.
constexpr int32_t kMessageAreaList = 2;
constexpr int32_t kUserList = 4;
// The join command is built in a buffer of this many characters.
constexpr size_t kJoinCommandLimit = 1023;

// The menu text and command word entries of the ten command rows.
constexpr int32_t kCommandRows[kChatCommandRows][2] = {{3, 68}, {4, 71},  {5, 84},  {6, 83},  {7, 80},
                                                       {9, 72}, {10, 73}, {11, 75}, {12, 76}, {14, 85}};

// Indexes into m_Panels, in the order the header gives for that array. The nine names match its
// nine slots, and Layout positions each one, so a new strip needs a name here, a larger array and
// a SetStrip call.
enum Panel { kTop, kBottom, kHeaderLine, kInputLine, kLeft, kRight, kDivider, kShortLeft, kShortRight };

struct ArtSize {
    int32_t w = 0;
    int32_t h = 0;
};

ArtSize SizeOf(int32_t art) {
    ArtSize size;
    GetGumpArtSize(static_cast<uint32_t>(art), size.w, size.h);
    return size;
}

// A command of 0 or more becomes the button's control id and switches on reporting, which is how
// the two menu buttons reach OnCommand as 0 and 1. Buttons that do their work in the callback
// alone pass -1 and keep the defaults.
CButtonGump* MakeButton(CGump* parent, int32_t art, int32_t pressed, GumpCallback callback, int32_t command) {
    auto* button = new CButtonGump(0, 0, 0, kPushButton, 0, callback, art, pressed, 0);
    if (command >= 0) {
        button->m_ControlId = command;
        button->m_ReportId = 1;
    }
    CGump::Attach(button, parent, 0);
    return button;
}

bool EndsWith(const std::u16string& text, char16_t c) {
    return !text.empty() && text.back() == c;
}

// The colours a line kind is drawn in: text, then name.
std::pair<int32_t, int32_t> KindColours(int32_t kind) {
    // Kinds 1 and 3 share the operator colours and 2 is muted, the same grouping SetUser applies
    // to its status digits. Unknown kinds fall back to the ordinary chat colours.
    switch (kind) {
    case 1:
    case 3:
        return {g_OptionChatColorOpsText, g_OptionChatColorOpsName};
    case 2:
        return {g_OptionChatColorMutedText, g_OptionChatColorMutedName};
    case kChatKindOwn:
        return {g_OptionChatColorSelfText, g_OptionChatColorSelfName};
    case kChatKindSystem:
        return {g_OptionChatColorSystemMessage, g_OptionChatColorSystemMessage};
    default:
        return {g_OptionChatColorText, g_OptionChatColorName};
    }
}

// Walks from the focused gump up through its parents, so focus in the input area counts as focus
// in the window. The validity test ends the walk at a pointer whose object is gone.
bool HoldsFocus(const CGump* window) {
    for (const CGump* gump = g_FocusGump; gump && IsValidObject(gump); gump = gump->m_Parent)
        if (gump == window) return true;
    return false;
}

} // namespace

// ---- the chat window -------------------------------------------------------------------------

CChatGump::CChatGump(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* ownName) {
    m_TypeName = "chat gump";
    m_X = x;
    m_Y = y;
    m_Width = m_Pitch = std::max(width, 1);
    m_Height = std::max(height, 1);
    m_OwnName = ownName ? ownName : u"";
    if (m_OwnName.size() > kChatStringLimit) m_OwnName.resize(kChatStringLimit);
    // Two frames are needed because DrawIcon puts the minimized picture into frame 1. The open
    // window has no picture of its own; its children cover it.
    AllocateFrames(2);
    DrawIcon(false);

    for (CBorderPanelGump*& panel : m_Panels)
        panel = new CBorderPanelGump(this);
    m_Messages =
        new CTextListGump(this, 1, 0, kChatMessageLines, kMessageAreaList, g_OptionChatColorTextBackground);
    m_Users = new CTextListGump(this, 0, 1, kChatUserLines, kUserList, g_OptionChatColorUserListBackground);
    m_Input = new CTextListGump(this, 1, 0, kChatInputLines, 3, g_OptionChatColorInputBackground);
    m_ConferenceHeader = new CTextListGump(this, 0, 0, 1, 0, g_OptionChatColorConferenceMenuBackground);
    m_CommandHeader = new CTextListGump(this, 0, 0, 1, 1, g_OptionChatColorCommandMenuBackground);
    m_MessageBar = new CScrollBarGump(this);
    m_UserBar = new CScrollBarGump(this);
    m_ConferenceButton = MakeButton(this, kMenuArt, kMenuPressedArt, &CGump::CommandCallback, 0);
    m_CommandButton = MakeButton(this, kMenuArt, kMenuPressedArt, &CGump::CommandCallback, 1);
    m_CloseButton = MakeButton(this, kCloseArt, kClosePressedArt, &CGump::DestroyGumpCallback, -1);
    m_DividerGrip = MakeButton(this, kGripArt, kGripArt, &CGump::ResizeChatCallback, -1);
    m_WindowGrip = MakeButton(this, kGripArt, kGripArt, &CGump::ResizePartyChatCallback, -1);
    m_MinimizeButton = MakeButton(this, kMinimizeArt, kMinimizePressedArt, &CGump::Minimize, -1);

    // Row 0 is not a conference: choosing it opens the prompt for a new one. AddConference and
    // RemoveConference start at row 1 so that it stays in place, and it has to be there before
    // either is called.
    m_Conferences.push_back(MenuRow{ChatString(0), u""});
    BuildCommandMenu();
    // Must come after the strips, buttons, lists and bars are made, since Layout uses those
    // pointers without testing them.
    Layout();
    AddSystemLine(ChatString(94));
    m_Input->AddLine(u"", g_OptionChatColorInput, g_OptionChatColorInput, -1, -1, nullptr);
    SetConferenceHeader(ChatString(1));
    m_CommandHeader->AddLine(ChatString(2).c_str(), g_OptionChatColorMenuOption, g_OptionChatColorMenuOption,
                             -1, -1, nullptr);
}

CChatGump::~CChatGump() {
    // The global is cleared only while it still names this window. If a newer window has already
    // taken its place, that one stays registered.
    if (g_ChatGump == this) g_ChatGump = nullptr;
}

void CChatGump::LeaveOwnerLists() {
    // At its end, not when its memory goes: a chat window opened within the same call opens where
    // this one was, and the server hears of the leaving before anything that window sends.
    RememberChatPlacement(*this);
    // The server is told with 'X' only during play and only when the window was not replaced by
    // the server itself, which clears m_TellServerOnClose beforehand.
    if (g_GameViewActive && m_TellServerOnClose) SendChatText(u'X', u"");
    CUnicodeWindowGump::LeaveOwnerLists();
}

// Builds the icon afresh in a new buffer instead of painting over the old one, so a call with
// false is enough to take the new-message mark away. Sizes are held at 1 or more so the buffer has
// pixels even if the art reports no size.
void CChatGump::DrawIcon(bool marked) {
    const ArtSize icon = SizeOf(kIconArt);
    m_MinimizedWidth = std::max(icon.w, 1);
    m_MinimizedHeight = std::max(icon.h, 1);
    auto buffer = std::make_unique<CPixelBuffer>(m_MinimizedWidth, m_MinimizedHeight);
    DrawGumpArt(CopySpan, static_cast<uint32_t>(kIconArt), 0, 0, buffer->Pixels(), buffer->Width(),
                buffer->Height());
    // The mark's see-through pixels leave the icon as it is.
    if (marked)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(kIconMarkArt), 0, 0, buffer->Pixels(),
                    buffer->Width(), buffer->Height());
    SetFrameBuffer(1, std::move(buffer));
}

// With a window 600 wide and a user column of 200, the button's column starts at 400. A menu 250
// wide would run past the edge there, so it opens at 350. A menu wider than the window starts at
// 0.
int32_t CChatGump::CommandMenuX(const CGump& menu) const {
    // Under its button, moved left as far as it must to stay inside the window.
    return std::max(std::min(GetMinResizeWidth(), m_Width - menu.m_Width), 0);
}

// In effect the x of the divider between the left column and the user list: window width less user
// column, for example 600 - 200 = 400, with a floor of 34. Layout places by it, and
// GetDividerStart hands it out as the starting width for a divider drag.
int32_t CChatGump::GetMinResizeWidth() const {
    return std::max(m_Width - m_UserColumnWidth, kChatLeastLeftColumn);
}

// The y of the strip above the input area, found the same way: a window 500 high with an input
// area of 120 gives 380, and the result is not less than 90.
int32_t CChatGump::GetMinResizeHeight() const {
    return std::max(m_Height - m_InputHeight, kChatLeastMessageBottom);
}

void CChatGump::Layout() {
    const ArtSize a = SizeOf(kBorderTopArt), k = SizeOf(kMenuArt), grip = SizeOf(kGripArt);
    const ArtSize close = SizeOf(kCloseArt), minimize = SizeOf(kMinimizeArt);
    const int32_t b = GetGumpArtWidth(kBorderSideArt);
    // Never smaller than its frame, its headers and the least columns: no part gets a negative size.
    m_Width = m_Pitch = std::max(m_Width, kChatLeastLeftColumn + 2 * b + 2 * k.w + close.w + minimize.w + 2);
    // The window's minimum sizes must be applied before the two clamps below. They make the upper
    // bound of each clamp larger than its lower bound, which std::clamp requires; with a smaller
    // window the bounds could cross.
    m_Height = std::max(m_Height, kChatLeastMessageBottom + 3 * a.h + k.h + 2);
    // The user column and the input area keep a pixel inside their borders.
    m_UserColumnWidth = std::clamp(m_UserColumnWidth, 2 * b + k.w + 1, m_Width - kChatLeastLeftColumn);
    m_InputHeight = std::clamp(m_InputHeight, 2 * a.h + 1, m_Height - kChatLeastMessageBottom);
    const int32_t W = m_Width, H = m_Height;
    // Read after the clamps, so the floors inside both getters no longer bite: C is exactly W less
    // the user column and M exactly H less the input height.
    const int32_t C = GetMinResizeWidth(), M = GetMinResizeHeight();
    auto positive = [](int32_t v) { return std::max(v, 1); };

    // The top and bottom strips span the full width, and the upright ones fit between them, hence
    // H - 2 * a.h. The input line stops at the divider C, because the user list runs down to the
    // bottom border.
    m_Panels[kTop]->SetStrip(false, kBorderTopArt, 0, 0, W);
    m_Panels[kBottom]->SetStrip(false, kBorderTopArt, 0, H - a.h, W);
    m_Panels[kLeft]->SetStrip(true, kBorderSideArt, 0, a.h, H - 2 * a.h);
    m_Panels[kRight]->SetStrip(true, kBorderSideArt, W - b, a.h, H - 2 * a.h);
    m_Panels[kDivider]->SetStrip(true, kBorderSideArt, C, a.h, H - 2 * a.h);
    m_Panels[kHeaderLine]->SetStrip(false, kBorderTopArt, b, a.h + k.h, W - 2 * b);
    m_Panels[kInputLine]->SetStrip(false, kBorderTopArt, b, M, C - b);
    m_Panels[kShortLeft]->SetStrip(true, kShortPieceArt, b, a.h, k.h);
    m_Panels[kShortRight]->SetStrip(true, kShortPieceArt, C + b, a.h, k.h);

    auto place = [](CGump* gump, int32_t x, int32_t y) {
        gump->m_X = x;
        gump->m_Y = y;
    };
    // The divider grip sits with its lower right corner at (C, M), where the divider meets the
    // input line, so one drag changes both the user column and the input height.
    place(m_WindowGrip, W - grip.w - b, H - grip.h - a.h);
    place(m_DividerGrip, C - grip.w, M - grip.h);
    place(m_CloseButton, W - close.w - b, a.h);
    place(m_MinimizeButton, W - close.w - b - minimize.w, a.h);
    place(m_ConferenceButton, b, a.h);
    place(m_CommandButton, C + b, a.h);

    m_ConferenceHeader->SetRect(b + k.w, a.h, positive(C - k.w - b), positive(k.h));
    // Runs from the command button to the minimize button. The user column may be as narrow as 2 *
    // b + k.w + 1, which leaves this header 1 - close.w - minimize.w, a negative width once those
    // buttons are wider than a pixel; positive() turns that into 1.
    m_CommandHeader->SetRect(C + k.w + b, a.h, positive(W - 2 * b - close.w - minimize.w - C - k.w),
                             positive(k.h));
    // The first row below the top border, the menu row and the header line. The message area ends
    // at M, so its height is M - top; the user list ends at H - a.h, so its height is H - a.h -
    // top.
    const int32_t top = 2 * a.h + k.h;
    m_MessageBar->Layout(b, top, positive(M - 2 * a.h - k.h));
    m_Messages->SetRect(b + k.w, top, positive(C - k.w - b), positive(M - 2 * a.h - k.h));
    m_Input->SetRect(b, M + a.h, positive(C - b), positive(H - 2 * a.h - M));
    m_UserBar->Layout(C + b, top, positive(H - 3 * a.h - k.h));
    m_Users->SetRect(C + k.w + b, top, positive(W - 2 * b - C - k.w), positive(H - 3 * a.h - k.h));
    m_Users->ScrollTo(0);

    // A menu left open during a resize is fitted again. For the command menu the x is worked out
    // after FitToParent, from the width the menu has by then.
    if (m_ConferenceMenu) {
        m_ConferenceMenu->m_X = 0;
        m_ConferenceMenu->m_Y = a.h + k.h;
        m_ConferenceMenu->FitToParent();
    }
    if (m_CommandMenu) {
        m_CommandMenu->m_Y = a.h + k.h;
        m_CommandMenu->FitToParent();
        m_CommandMenu->m_X = CommandMenuX(*m_CommandMenu);
    }
}

// Copies the menu text and command word of the ten rows, in table order. The row index matters
// later: ChooseCommand packs it into a prompt id and OnPromptResult unpacks it to find the command
// word again. A missing table entry leaves an empty string.
void CChatGump::BuildCommandMenu() {
    for (int32_t i = 0; i < kChatCommandRows; ++i)
        m_Commands[i] = MenuRow{ChatString(kCommandRows[i][0]), ChatString(kCommandRows[i][1])};
    m_CommandCount = kChatCommandRows;
}

// first and last are the inclusive range of the sender's name within the text: for "Bob: hi" that
// is 0 to 2. A range of -1 to -1 means no name part. The tag is cut to three characters, the
// fourth place of shortTag keeping its zero.
void CChatGump::AddMessage(const std::u16string& text, int32_t kind, int32_t first, int32_t last,
                           const char* tag) {
    if (!m_Messages) return;
    const auto [textColour, nameColour] = KindColours(kind);
    char shortTag[4] = {};
    for (int32_t i = 0; tag && i < 3 && tag[i]; ++i)
        shortTag[i] = tag[i];
    std::u16string line = text;
    // The text is cut before the range is checked, so the range is measured against what will be
    // shown. With 7 characters left, a range of 0 to 9 becomes 0 to 6, while one starting at 7 is
    // dropped. An empty line drops any range.
    if (line.size() > kChatLineLimit) line.resize(kChatLineLimit);
    const auto length = static_cast<int32_t>(line.size());
    if (first < 0 || first >= length || last < first) first = last = -1;
    last = std::min(last, length - 1);
    m_Messages->AddLine(line.c_str(), textColour, nameColour, first, last, tag ? shortTag : nullptr);
}

void CChatGump::AddSystemLine(const std::u16string& text) {
    AddMessage(text, kChatKindSystem, -1, -1, nullptr);
}

// The header list is made to hold one line, so adding a text replaces the previous one.
void CChatGump::SetConferenceHeader(const std::u16string& text) {
    if (m_ConferenceHeader)
        m_ConferenceHeader->AddLine(text.c_str(), g_OptionChatColorMenuOption, g_OptionChatColorMenuOption,
                                    -1, -1, nullptr);
}

// The last character of a row's command decides what choosing it does: '$' submits the line at
// once, a space leaves it in the input area for more typing. A name already listed gets no second
// row, only a new last character. The count returned includes row 0.
int32_t CChatGump::AddConference(const std::u16string& name, bool staysOpen) {
    const char16_t end = staysOpen ? u' ' : u'$';
    for (size_t i = 1; i < m_Conferences.size(); ++i) {
        if (m_Conferences[i].text != name) continue;
        std::u16string& command = m_Conferences[i].command;
        if (!command.empty()) command.back() = end;
        return static_cast<int32_t>(m_Conferences.size());
    }
    // A server announcing conference after conference would grow the menu without end.
    if (static_cast<int32_t>(m_Conferences.size()) >= kChatConferenceRows)
        return static_cast<int32_t>(m_Conferences.size());
    std::u16string command = ChatString(65) + u'"' + name + u'"';
    // Leaves room for the end character: the text is cut to 1022, and the pushed character makes
    // 1023 at most. Cutting after the push could lose it, and the update above relies on it being
    // the last one.
    if (command.size() > kJoinCommandLimit - 1) command.resize(kJoinCommandLimit - 1);
    command.push_back(end);
    m_Conferences.push_back(MenuRow{name, std::move(command)});
    return static_cast<int32_t>(m_Conferences.size());
}

// The search starts at row 1, so row 0 stays even if a conference has the same name. An unknown
// name changes nothing.
void CChatGump::RemoveConference(const std::u16string& name) {
    if (m_Conferences.size() < 2) return;
    const auto found = std::find_if(m_Conferences.begin() + 1, m_Conferences.end(),
                                    [&](const MenuRow& row) { return row.text == name; });
    if (found != m_Conferences.end()) m_Conferences.erase(found);
}

// Text from the input area goes through MatchChatCommand, which may turn it into another letter
// and argument. A line from any other source is sent under 'a' just as it stands. A null text
// counts as an empty line.
bool CChatGump::SubmitLine(const char16_t* text, CGump* sourceList) {
    const std::u16string line = text ? text : u"";
    ChatCommand command{u'a', line};
    if (sourceList == m_Input) command = MatchChatCommand(line, GetChatString);
    SendChatText(command.letter, command.argument);
    return true;
}

// The caret goes to the end so that typing continues after a command or name that was just filled
// in.
void CChatGump::FocusInput() {
    if (!m_Input) return;
    SetGumpFocus(m_Input);
    m_Input->MoveCaretToEnd();
}

// A second call for an open menu closes it. The rows are gathered at the moment of opening;
// AddConference and RemoveConference do not touch an open menu, so their changes show the next
// time it opens.
void CChatGump::ToggleMenu(int32_t which) {
    CDropDownListGump*& menu = which == 0 ? m_ConferenceMenu : m_CommandMenu;
    if (menu) {
        delete menu; // its destructor forgets it
        return;
    }
    std::vector<CDropDownItem> items;
    if (which == 0)
        for (const MenuRow& row : m_Conferences)
            items.push_back(CDropDownItem{row.text, 0});
    else
        for (int32_t i = 0; i < m_CommandCount; ++i)
            items.push_back(CDropDownItem{m_Commands[i].text, 0});
    const int32_t background =
        which == 0 ? g_OptionChatColorConferenceMenuBackground : g_OptionChatColorCommandMenuBackground;
    menu = new CDropDownListGump(this, items, background);
    menu->m_X = which == 0 ? 0 : CommandMenuX(*menu);
    menu->m_Y = GetGumpArtHeight(kBorderTopArt) + GetGumpArtHeight(kMenuArt);
}

void CChatGump::OnCommand(int32_t id) {
    if (id == 0 || id == 1) ToggleMenu(id);
}

// Called as a menu ends. Without it ToggleMenu and Layout would go on using a pointer to a deleted
// list.
void CChatGump::OnDropDownClosed(CGump* list) {
    if (list == m_ConferenceMenu) m_ConferenceMenu = nullptr;
    if (list == m_CommandMenu) m_CommandMenu = nullptr;
}

// The row is looked up by its text, not by position, so a conference added or removed while the
// menu was open cannot shift the choice. If the text is no longer found, the menu just closes and
// the input area gets the focus.
void CChatGump::ChooseConference(const std::u16string& text) {
    bool prompted = false;
    const auto found = std::find_if(m_Conferences.begin(), m_Conferences.end(),
                                    [&](const MenuRow& row) { return row.text == text; });
    // A '$' at the end submits the line at once; the window may be gone afterwards.
    const CObjectHandle<CGump> self(this);
    if (found == m_Conferences.begin()) {
        new CChatPromptGump(this, -1, GetChatString(18), GetChatString(19), GetChatString(20));
        prompted = true;
    } else if (found != m_Conferences.end()) {
        // A copy, because submitting the line can end the window and the row along with it while
        // the text is still in use.
        const std::u16string command = found->command;
        m_Input->SetEditText(command.c_str());
    }
    if (!IsGumpOpen(self)) return;
    // When a prompt was opened the focus is left alone, so that FocusInput does not take it back
    // to the window behind.
    if (m_ConferenceMenu) delete m_ConferenceMenu;
    if (!prompted) FocusInput();
}

// A command word ending in '$' is complete and goes straight to the input area, which submits it.
// Any other word needs an argument, so a prompt asks for it first.
void CChatGump::ChooseCommand(const std::u16string& text) {
    bool prompted = false;
    const CObjectHandle<CGump> self(this);
    int32_t argumentRows = 0;
    for (int32_t i = 0; i < m_CommandCount; ++i) {
        const MenuRow& row = m_Commands[i];
        if (row.text != text) {
            // Counts the argument-taking rows before the chosen one, since the prompt texts from
            // entry 96 on exist for those rows alone. If two such rows come before it, the prompt
            // shows entry 98.
            if (!EndsWith(row.command, u'$')) ++argumentRows;
            continue;
        }
        if (EndsWith(row.command, u'$')) {
            const std::u16string command = row.command;
            m_Input->SetEditText(command.c_str());
        } else {
            // Ids of 2 * i + 1 are positive and cannot be mistaken for the conference prompt's -1.
            // Row 3 gives 7, and OnPromptResult gets (7 - 1) / 2 = 3 back.
            new CChatPromptGump(this, 2 * i + 1, GetChatString(96 + argumentRows), u"", nullptr);
            prompted = true;
        }
        break;
    }
    if (!IsGumpOpen(self)) return;
    if (m_CommandMenu) delete m_CommandMenu;
    if (!prompted) FocusInput();
}

void CChatGump::OnPromptResult(CGump* prompt, const char16_t* first, const char16_t* second) {
    // Only the window's own prompts report here.
    const int32_t id = prompt ? static_cast<const CChatPromptGump*>(prompt)->m_Id : -1;
    const std::u16string entry = first ? first : u"";
    const std::u16string extra = second ? second : u"";
    const CObjectHandle<CGump> self(this);
    // The new-conference prompt sends its answer directly under 'c', the second entry in braces:
    // "Trade" and "key" become "Trade{key}", and an empty second entry adds no braces.
    if (id == -1) {
        std::u16string text = entry;
        if (!extra.empty()) text += u"{" + extra + u"}";
        SendChatText(u'c', text);
    } else if (m_Input) {
        const int32_t row = (id - 1) / 2;
        if (row < 0 || row >= m_CommandCount) return;
        // The command word and the entry are joined in the input area. The '$' submits the result
        // at once; row 0, whose id is 1, gets a space instead, so the player can go on typing
        // after the entry.
        m_Input->SetEditText((m_Commands[row].command + entry + (id == 1 ? u' ' : u'$')).c_str());
    }
    if (IsGumpOpen(self)) FocusInput();
}

// The first character is a status digit and the rest the name: "2Bob" shows Bob in the muted
// colour. A name already listed is recoloured in its line. A text shorter than two characters
// holds no name and is ignored.
void CChatGump::SetUser(const std::u16string& statusAndName) {
    if (statusAndName.size() < 2 || !m_Users) return;
    const char16_t status = statusAndName[0];
    const std::u16string name = statusAndName.substr(1);
    const int32_t colour = status == u'1' || status == u'3' ? g_OptionChatColorOpsName
                           : status == u'2'                 ? g_OptionChatColorMutedName
                                                            : g_OptionChatColorName;
    if (m_UserNames.contains(name)) {
        m_Users->UpdateLine(name.c_str(), colour, colour, -1, -1, nullptr);
        return;
    }
    // A full list lets its oldest line go.
    if (m_Users->LineCount() >= kChatUserLines) m_UserNames.erase(m_Users->Line(0).text);
    // m_UserNames must hold the same names as the list. A name missing from the set would be added
    // twice, and RemoveUser would leave its line standing.
    m_Users->AddLine(name.c_str(), colour, colour, -1, -1, nullptr);
    m_UserNames.insert(name);
}

void CChatGump::RemoveUser(const std::u16string& name) {
    if (!m_Users || m_UserNames.erase(name) == 0) return;
    m_Users->RemoveLine(name.c_str());
}

void CChatGump::ClearUsers() {
    m_UserNames.clear();
    if (m_Users) m_Users->Clear();
}

// Does nothing for an open window or an icon already marked, so a run of messages redraws the icon
// once.
void CChatGump::MarkNewMessage() {
    if (!m_Minimized || m_NewMessage) return;
    m_NewMessage = 1;
    DrawIcon(true);
}

// The icon is redrawn without its mark now, ready for the next time the window is minimized.
void CChatGump::RestoreFromIcon() {
    Restore();
    m_NewMessage = 0;
    DrawIcon(false);
}

// While minimized the window answers for itself, so its hidden children receive no clicks.
CGump* CChatGump::ChildAt(int32_t x, int32_t y, CGump* exclude) {
    if (!HitTest(x, y)) return nullptr;
    if (m_Minimized) return this;
    return CGump::ChildAt(x, y, exclude);
}

void CChatGump::SaveBackground(const Rect& update) {
    if (!m_Minimized) {
        CGump::SaveBackground(update);
        return;
    }
    if (!m_Visible) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    // The icon's rectangle is clipped to the back buffer: an icon 50 wide at x 780 on a buffer 800
    // wide covers 780 to 800. Only the part inside the update area is then saved.
    Rect rect = IntersectRect(Rect{x, y, x + m_MinimizedWidth, y + m_MinimizedHeight},
                              Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    if (rect.IsEmpty() || !RectsIntersect(rect, update)) return;
    m_Drawn = 1;
    SaveGumpLayerRect(IntersectRect(rect, update));
}

void CChatGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    if (m_Minimized)
        DrawFrameToLayer(update, 1, true);
    else
        DrawChildrenOnly(this, update);
}

bool CChatGump::HitTest(int32_t x, int32_t y) {
    if (m_Minimized) return HitTestBookFrame(x, y);
    return HitTestChildren(this, x, y);
}

// The grab point is kept for dragging. Only presses on the icon are counted: the first notes its
// time, and a second one before OnMouseTick resets the count makes 2, which OnLeftUp takes as a
// double click.
void CChatGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(HoldsFocus(this) ? 1 : 0);
    m_GrabPointX = x;
    m_GrabPointY = y;
    m_MouseDown = 1;
    if (!m_Minimized) return;
    if (m_ClickCount == 1) {
        m_ClickCount = 2;
    } else {
        m_ClickCount = 1;
        m_FirstClickTick = g_TickSource();
    }
}

// Decides that a first press was not the start of a double click. With a double-click time of 500
// and a press at tick 1000, the count falls back to 0 from tick 1501 on, and if the button is
// still down the press becomes an icon drag.
void CChatGump::OnMouseTick() {
    if (m_ClickCount != 1 || g_TickSource() - m_FirstClickTick <= platform::GetDoubleClickTime()) return;
    m_ClickCount = 0;
    if (m_MouseDown) m_IconDrag = 1;
}

// The coordinates are relative to the window, so the grab point stays fixed while the window
// moves: grabbed at 10 with the pointer now at 14, the window moves by 4.
void CChatGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_MouseDown) MoveBy(x - m_GrabPointX, y - m_GrabPointY, 1, nullptr, 1);
}

void CChatGump::OnRightUp(int32_t, int32_t) {
    // The close button is not the only way out: the strips, lists and bars pass a right click
    // on to the window, and it goes as every other game window does (telling the server as
    // the close button would).
    CloseOnRightUp();
}

// A finished drag clears the click count, so it cannot also restore the window. A release on an
// icon that stays minimized ends here, before the header and translation steps meant for the open
// window.
void CChatGump::OnLeftUp(int32_t x, int32_t y) {
    m_MouseDown = 0;
    if (m_IconDrag) {
        m_IconDrag = 0;
        m_ClickCount = 0;
    } else if (m_ClickCount == 2) {
        m_ClickCount = 0;
        if (m_Minimized) RestoreFromIcon();
    }
    if (m_Minimized) {
        ReleaseGumpCapture();
        return;
    }
    // The left stretch of each header, 10 pixels shorter than the menu button is wide, opens the
    // same menu as the button beside it. A click elsewhere on the window puts the focus in the
    // input area.
    const int32_t reach = GetGumpArtWidth(kMenuArt) - 10;
    auto inHeader = [&](const CGump* header) {
        return header && x >= header->m_X && x < header->m_X + reach && y >= header->m_Y &&
               y < header->m_Y + header->m_Height;
    };
    const CObjectHandle<CGump> self(this);
    if (inHeader(m_ConferenceHeader))
        OnCommand(0);
    else if (inHeader(m_CommandHeader))
        OnCommand(1);
    else
        FocusInput();
    if (!IsGumpOpen(self)) return;
    // With manual translation on, a click on a message whose tag counts as foreign asks for its
    // translation. The answer arrives through OnChatTranslated as a further line in the message
    // area.
    if (g_TranslationManual && m_Messages) {
        int32_t top = 0;
        const CTextLine* line = m_Messages->LineAtMouse(top);
        if (line && CheckForeignLanguage(line->tag)) {
            const std::u16string text = line->text;
            RequestTranslation(nullptr, text.c_str(), OnChatTranslated, kMessageAreaList, 0);
        }
    }
    ReleaseGumpCapture();
}

// From the divider grip the sizes are the new left column and message bottom: in a window of 600
// by 500, 350 and 400 give a user column of 250 and an input height of 100. Otherwise both of
// those stay as they are and the message area takes up the change. Layout corrects values that are
// too small or too large.
void CChatGump::Resize(int32_t width, int32_t height, int32_t flag) {
    if (flag == 1) {
        m_UserColumnWidth = m_Width - width;
        m_InputHeight = m_Height - height;
    } else {
        m_Width = width;
        m_Height = height;
    }
    Layout();
}

void CChatGump::OnKey(int32_t key) {
    if (m_Input) m_Input->OnKey(key);
}

void CChatGump::CommitEdit() {
    if (m_Input) m_Input->CommitEdit();
}

void CChatGump::OnChildNotify(const char16_t* text, CGump* sender) {
    // A copy, since ChooseConference and ChooseCommand delete the menu the text may belong to. The
    // tests for a null sender below matter because the pointer of a closed menu is null too and
    // would otherwise match.
    const std::u16string chosen = text ? text : u"";
    if (sender && sender == m_ConferenceMenu) {
        ChooseConference(chosen);
    } else if (sender && sender == m_CommandMenu) {
        ChooseCommand(chosen);
    } else if (sender && sender == m_Users && m_Input) {
        // Choosing a user with the input area empty starts a line with entry 68, the command word
        // of the first command row, then the name and a space. If something is already typed, just
        // the name is appended.
        if (m_Input->GetEditText().empty())
            m_Input->SetEditText((ChatString(68) + chosen + u' ').c_str());
        else
            m_Input->AppendEditText(chosen.c_str());
        FocusInput();
    }
}

// The lists report their position here and the bars follow. OnScrollBarMoved and OnScrollBarStep
// carry movement the other way, from a bar to its list.
void CChatGump::OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) {
    if (listId == kMessageAreaList && m_MessageBar) m_MessageBar->SetThumbPosition(position, maximum);
    if (listId == kUserList && m_UserBar) m_UserBar->SetThumbPosition(position, maximum);
}

void CChatGump::OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) {
    if (bar == m_MessageBar && m_Messages) m_Messages->ScrollFromThumb(position, range);
    if (bar == m_UserBar && m_Users) m_Users->ScrollFromThumb(position, range);
}

bool CChatGump::OnScrollBarStep(int32_t down, CGump* bar) {
    if (bar == m_MessageBar && m_Messages) m_Messages->ScrollByLine(down);
    if (bar == m_UserBar && m_Users) m_Users->ScrollByLine(down);
    return true;
}
