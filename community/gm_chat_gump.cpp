/*
 * Draws and runs the private chat window with a game master, and opens, raises or ends it as the
 * GM service asks. The window is a set of attached children (buttons, text lists, scroll bar,
 * border strips) that Layout and LayoutChildren place from the current size; the window itself
 * owns a pixel frame just for its minimized icon. Typed text goes from the input list through
 * OnSubmitLine to the service, and arriving text comes through AddGMChatLine and AddServiceLine
 * into the message list. The session opens in the constructor and ends in LeaveOwnerLists. The
 * free functions at the end share the window pointer, the request box and the flag of a waiting
 * reopen.
 */
#include "community/gm_chat_gump.h"

#include <algorithm>
#include <string>

#include "base/text_utf16.h"
#include "base/tick.h"
#include "community/gm_service.h"
#include "community/messenger_gump.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/text_list.h"
#include "platform/double_click.h"
#include "settings/options.h"
#include "windows/window_func.h"

// ShowGMChatWindow fills it and the window's destructor empties it. Check it with IsValidObject
// before calling through it, as IsGMChatWindowOpen does.
CLivePointer<CGMChatGump> g_GMChatGump;

namespace {

constexpr int32_t kHorizontalBorderArt = 2700;
constexpr int32_t kVerticalBorderArt = 2701;
// The arrow's size does double duty: its height is also the height of the title row, and its width
// that of the column left of the message list.
constexpr int32_t kArrowArt = 252;
constexpr int32_t kTrackArt = 256;
constexpr int32_t kGripArt = 2703;
constexpr int32_t kCloseArt = 2708;
constexpr int32_t kClosePressedArt = 2709;
constexpr int32_t kMinimizeArt = 2710;
constexpr int32_t kMinimizePressedArt = 2711;
// The three commands are indices into the prefix table of ComposeGMServiceLine: 10 gives "/i ", 11
// gives "/e " and 12 gives "/m ". A change to that table must be matched here.
constexpr int32_t kSessionOpenCommand = 10;
constexpr int32_t kSessionEndCommand = 11;
constexpr int32_t kChatLineCommand = 12;
constexpr int32_t kNoticeWidth = 150;
constexpr int32_t kNoticeHeight = 100;

// The size starts at 0 and the call's result is not looked at, so art whose size is not filled in
// counts as 0 wide and the layout closes up around it.
int32_t ArtWidth(int32_t art) {
    int32_t width = 0, height = 0;
    GetGumpArtSize(static_cast<uint32_t>(art), width, height);
    return width;
}

int32_t ArtHeight(int32_t art) {
    int32_t width = 0, height = 0;
    GetGumpArtSize(static_cast<uint32_t>(art), width, height);
    return height;
}

std::u16string Number(int32_t value) {
    return WidenString(std::to_string(value));
}

// The open request box: a second "/i" while one waits takes over its session (the globals)
// rather than stacking another box on the first.
CObjectHandle<CMessengerQuestionGump> g_GMChatRequestBox;
// Remembers a wish to reopen the window while the service is not connected. ReconnectGMService
// calls OpenWaitingGMChatWindow once its socket is open, which uses the flag up.
bool g_GMChatReopenWaits = false;

} // namespace

// Builds the children first, then sizes and places them, then attaches the window itself, and
// tells the service last. GetLeastSize reads the buttons and Layout reaches through the panels
// without a null check, so those must exist before either is called.
CGMChatGump::CGMChatGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sessionId,
                         const char16_t* gmName)
    : m_SessionId(sessionId) {
    m_TypeName = "GM chat gump";
    m_X = x;
    m_Y = y;
    const std::u16string_view name = gmName ? std::u16string_view(gmName) : std::u16string_view();
    // A null name becomes an empty one and a long name is cut at the limit; this shortened copy is
    // what the session and chat lines carry and what AddServiceLine compares with.
    m_GMName = std::u16string(name.substr(0, std::min(name.size(), kGMChatNameChars)));
    AllocateFrames(2);
    DrawMinimizedFrame();

    m_MinimizeButton = new CButtonGump(0, 0, 0, kPushButton, 0, static_cast<GumpCallback>(&CGump::Minimize),
                                       kMinimizeArt, kMinimizePressedArt, 0);
    Attach(m_MinimizeButton, this, 0);
    m_CloseButton =
        new CButtonGump(0, 0, 0, kPushButton, 0, static_cast<GumpCallback>(&CGump::DestroyGumpCallback),
                        kCloseArt, kClosePressedArt, 0);
    Attach(m_CloseButton, this, 0);
    m_ResizeGrip =
        new CButtonGump(0, 0, 0, kPushButton, 0, static_cast<GumpCallback>(&CGump::ResizeGmChatCallback),
                        kGripArt, kGripArt, 0);
    Attach(m_ResizeGrip, this, 0);
    m_TitleList = new CGMChatTextListGump(this, 0, 0, 1, 0, g_OptionChatColorConferenceMenuBackground);
    m_TitleList->AddLine(u"QUELLMOOR GM CHAT", g_OptionChatColorSystemMessage, g_OptionChatColorSystemMessage,
                         -1, -1, nullptr);
    m_MessageList = new CGMChatTextListGump(this, 1, 0, 256, 1, g_OptionChatColorTextBackground);
    m_MessageList->AddLine(u"Welcome to Quellmoor GM chat!", g_OptionChatColorSystemMessage,
                           g_OptionChatColorSystemMessage, -1, -1, nullptr);
    m_InputLine = new CGMChatTextListGump(this, 1, 0, 12, 2, g_OptionChatColorInputBackground);
    m_InputLine->AddLine(u"", g_OptionChatColorInput, g_OptionChatColorInput, -1, -1, nullptr);
    m_ScrollBar = new CGMChatScrollBarGump(this);
    for (CGMChatBorderPanelGump*& panel : m_Panels)
        panel = new CGMChatBorderPanelGump(this);
    // Publishes this window's message list through the shared pointer; LeaveOwnerLists takes it
    // back if no other list has replaced it since.
    g_GMChatTextList = m_MessageList;

    int32_t leastWidth = 0, leastHeight = 0;
    GetLeastSize(leastWidth, leastHeight);
    // The asked size is raised to the least size, so a small or zero width or height from the
    // caller cannot squeeze out the buttons. Width and pitch are kept equal, here and in Resize.
    m_Width = m_Pitch = std::max(width, leastWidth);
    m_Height = std::max(height, leastHeight);
    Layout();
    LayoutChildren();
    Attach(this, nullptr, 0);
    SendSessionLine(kSessionOpenCommand);
}

// The comparison keeps an old window, destroyed late, from clearing the pointer to a newer one.
CGMChatGump::~CGMChatGump() {
    if (g_GMChatGump == this) g_GMChatGump = nullptr;
}

void CGMChatGump::LeaveOwnerLists() {
    // The session ends with the window, not when its memory goes: a window opened within the same
    // call sends its "/i" after this "/e", or the service would end the new session.
    if (g_GMChatTextList == m_MessageList) g_GMChatTextList = nullptr;
    SendSessionLine(kSessionEndCommand);
    CUnicodeWindowGump::LeaveOwnerLists();
}

// Sends the session id, a space and the GM's name. With session 7 and the name Ann, command 10
// goes out as "/i 7 Ann" and command 11 as "/e 7 Ann", each with a line break added by
// ComposeGMServiceLine.
void CGMChatGump::SendSessionLine(int32_t command) const {
    const std::u16string text = Number(m_SessionId) + u" " + m_GMName;
    SendGMServiceWideText(command, text.c_str());
}

// Builds frame 1, the icon that Draw shows and HitTest probes while the window is minimized. Frame
// 1 must exist for a minimized window to be clickable: HitTest answers false without it.
void CGMChatGump::DrawMinimizedFrame() {
    int32_t width = 0, height = 0;
    const bool hasArt = GetGumpArtSize(kGMChatMinimizedArt, width, height) && width > 0 && height > 0;
    if (!hasArt) {
        // An installation without the art still gets an icon: a plain tile, so a minimized
        // window can be found and restored
        width = height = 32;
    }
    m_MinimizedWidth = width;
    m_MinimizedHeight = height;
    auto buffer = std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    // The fill colour must not be 0, since HitTest takes a 0 pixel of the icon as outside the
    // window and the tile could then not be clicked.
    if (!hasArt) std::fill(buffer->Pixels(), buffer->Pixels() + buffer->PixelCount(), uint16_t{0x2108});
    DrawGumpArt(CopyOpaqueSpan, kGMChatMinimizedArt, 0, 0, buffer->Pixels(), buffer->Width(),
                buffer->Height());
    SetFrameBuffer(1, std::move(buffer));
}

// The height adds the lowest message bottom, two border strips and the grip. With strips 4 high
// and a grip 16 high that is 90 + 8 + 16 = 114; MessageBottom then gives 90, and 114 - 8 - 90
// leaves the input pane exactly the grip's 16 rows.
void CGMChatGump::GetLeastSize(int32_t& width, int32_t& height) const {
    const int32_t h0 = ArtHeight(kHorizontalBorderArt), w1 = ArtWidth(kVerticalBorderArt);
    const int32_t buttons =
        (m_CloseButton ? m_CloseButton->m_Width : 0) + (m_MinimizeButton ? m_MinimizeButton->m_Width : 0);
    const int32_t scrollBar = ArtWidth(kArrowArt) + 2;
    const int32_t grip = m_ResizeGrip ? m_ResizeGrip->m_Height : 0;
    // The title keeps a pixel beside the buttons, the message list one beside the scroll bar,
    // and the input pane holds the grip.
    width = 2 * w1 + std::max(buttons, scrollBar) + 1;
    height = kGMChatLeastMessageBottom + 2 * h0 + std::max(grip, 1);
}

int32_t CGMChatGump::GetLeastHeight() const {
    int32_t width = 0, height = 0;
    GetLeastSize(width, height);
    // The window's own need and the general limit both apply, so the larger one wins.
    return std::max(height, kLeastFreeHeight);
}

// The input pane keeps its full height until the message area would end above its least bottom;
// from there on the pane gives way. At 480 high the area ends at 480 - 120 = 360; at 200 high it
// ends at 90 rather than 80, leaving 110 rows below it.
int32_t CGMChatGump::MessageBottom() const {
    return std::max(m_Height - m_InputPaneHeight, kGMChatLeastMessageBottom);
}

// Places the seven border strips: top, bottom, under the title, between messages and input, left,
// right, and a short upright piece beside the title above the scroll bar. Lengths and far
// positions are held at 0 or more. It must use the same measures as LayoutChildren, or the strips
// would cut across the panes.
void CGMChatGump::Layout() {
    const int32_t h0 = ArtHeight(kHorizontalBorderArt), w1 = ArtWidth(kVerticalBorderArt);
    const int32_t h2 = ArtHeight(kArrowArt);
    const int32_t b = MessageBottom();
    const int32_t inner = std::max(m_Width - 2 * w1, 0);
    const int32_t side = std::max(m_Height - 2 * h0, 0);
    m_Panels[0]->SetStrip(false, kHorizontalBorderArt, 0, 0, m_Width);
    m_Panels[1]->SetStrip(false, kHorizontalBorderArt, 0, std::max(m_Height - h0, 0), m_Width);
    m_Panels[2]->SetStrip(false, kHorizontalBorderArt, w1, h0 + h2, inner);
    m_Panels[3]->SetStrip(false, kHorizontalBorderArt, w1, b, inner);
    m_Panels[4]->SetStrip(true, kVerticalBorderArt, 0, h0, side);
    m_Panels[5]->SetStrip(true, kVerticalBorderArt, std::max(m_Width - w1, 0), h0, side);
    m_Panels[6]->SetStrip(true, kTrackArt, w1, h0, h2);
}

// Places the buttons before the panes, because the minimize button is set against the close button
// and the title's width is what both buttons leave over. It reaches through the children without
// null checks, so it can run only after the constructor has made them.
void CGMChatGump::LayoutChildren() {
    const int32_t h0 = ArtHeight(kHorizontalBorderArt), w1 = ArtWidth(kVerticalBorderArt);
    const int32_t h2 = ArtHeight(kArrowArt), w2 = ArtWidth(kArrowArt);
    const int32_t b = MessageBottom();
    m_ResizeGrip->m_X = std::max(m_Width - m_ResizeGrip->m_Width - w1, 0);
    m_ResizeGrip->m_Y = std::max(m_Height - m_ResizeGrip->m_Height - h0, 0);
    m_CloseButton->m_X = std::max(m_Width - m_CloseButton->m_Width - w1, 0);
    m_CloseButton->m_Y = h0;
    m_MinimizeButton->m_X = std::max(m_CloseButton->m_X - m_MinimizeButton->m_Width, 0);
    m_MinimizeButton->m_Y = h0;
    // Every size is kept at 0 or more: a small window shrinks its panes, never inverts them.
    // The title starts right of the strip above the scroll bar, which would hide its first letters.
    const int32_t strip = ArtWidth(kTrackArt);
    m_TitleList->SetRect(
        w1 + strip, h0,
        std::max(m_Width - 2 * w1 - strip - m_CloseButton->m_Width - m_MinimizeButton->m_Width, 0), h2);
    // The list starts below the top border, the title row and the strip under it, and ends at the
    // message bottom. With a strip of 4, a title row of 20 and a bottom of 360, it starts at 28
    // and is 332 high.
    const int32_t listTop = 2 * h0 + h2;
    const int32_t listHeight = std::max(b - 2 * h0 - h2, 0);
    m_ScrollBar->Layout(w1, listTop, listHeight);
    m_MessageList->SetRect(w1 + w2 + 2, listTop, std::max(m_Width - 2 * w1 - w2 - 2, 0), listHeight);
    m_InputLine->SetRect(w1, b + h0, std::max(m_Width - 2 * w1, 0), std::max(m_Height - 2 * h0 - b, 0));
    // The lists are redrawn after their new rectangles are set, so that their contents match the
    // new size.
    m_TitleList->Redraw();
    m_MessageList->Redraw();
    m_InputLine->Redraw();
}

// Types without a case of their own, such as the 0 that AddServiceLine passes, keep the plain
// colours set at the start. The last three arguments are ignored, and null text adds an empty
// line.
void CGMChatGump::AddLine(const char16_t* text, int32_t type, int32_t, int32_t, int32_t) {
    int32_t colour = g_OptionChatColorText, name = g_OptionChatColorName;
    switch (type) {
    case 1:
    case 3:
        colour = g_OptionChatColorOpsText;
        name = g_OptionChatColorOpsName;
        break;
    case 2:
        colour = g_OptionChatColorMutedText;
        name = g_OptionChatColorMutedName;
        break;
    case 4:
        colour = g_OptionChatColorSelfText;
        name = g_OptionChatColorSelfName;
        break;
    case 5:
        colour = name = g_OptionChatColorSystemMessage;
        break;
    default:
        break;
    }
    m_MessageList->AddLine(text ? text : u"", colour, name, -1, -1, nullptr);
}

// Takes the line apart from left to right: session id, name, text. For session 7 with the GM Ann,
// "/m 7 Ann hi there" yields the id 7, the name Ann and the text "hi there", shown as "Ann: hi
// there". A line without a number near its start, or with another session's number, adds nothing.
void CGMChatGump::AddServiceLine(const char16_t* line) {
    if (!line) return;
    const std::u16string_view text(line);
    // "/m", at most two characters before the session id, the GM's name, the text.
    size_t at = 2;
    while (at < text.size() && at < 4 && !IsDigitWide(text[at]) && text[at] != u'-')
        ++at;
    if (at >= text.size()) return;
    size_t end = at;
    if (text[end] == u'-') ++end;
    while (end < text.size() && IsDigitWide(text[end]))
        ++end;
    // The id is compared as a number, so leading zeros make no difference. A minus sign is taken
    // as part of it.
    const std::u16string number(text.substr(at, end - at));
    if (end == at || ParseWideInt(number.c_str()) != m_SessionId) return;
    if (end < text.size() && text[end] == u' ') ++end;
    std::u16string_view rest = text.substr(end);
    std::u16string_view name;
    // The session's own GM may have spaces in the name; anyone else is one word.
    if (!m_GMName.empty() && rest.substr(0, m_GMName.size()) == m_GMName &&
        (rest.size() == m_GMName.size() || rest[m_GMName.size()] == u' ')) {
        // The match had to end at a space or at the end of the line, so a GM named Ann does not
        // claim a line from Anna.
        name = rest.substr(0, m_GMName.size());
    } else {
        // Without a space, find gives the largest size value; the clamp then makes the whole
        // remainder the name and leaves the text empty.
        name = rest.substr(0, std::min(rest.find(u' '), rest.size()));
    }
    rest.remove_prefix(name.size());
    if (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    // A line break at the end belongs to the service's line format, not to the text to be shown.
    while (!rest.empty() && (rest.back() == u'\r' || rest.back() == u'\n'))
        rest.remove_suffix(1);
    if (name.empty() && rest.empty()) return;
    std::u16string shown(name);
    shown += u": ";
    shown += rest;
    AddLine(shown.c_str(), 0);
}

// Takes a point relative to this window and goes down to the deepest visible child under it,
// shifting the point into each child's own space. A minimized window answers for itself, as its
// children are not drawn. If the one child under the point is the excluded one, the window itself
// is the answer.
CGump* CGMChatGump::ChildAt(int32_t x, int32_t y, CGump* exclude) {
    if (!HitTest(x, y)) return nullptr;
    if (m_Minimized) return this;
    for (CGump* child = m_FirstChild; child; child = child->m_Next) {
        if (child == exclude || !child->m_Visible) continue;
        if (!child->HitTest(x - child->m_X, y - child->m_Y)) continue;
        CGump* deeper = child->ChildAt(x - child->m_X, y - child->m_Y, exclude);
        return deeper ? deeper : child;
    }
    return this;
}

void CGMChatGump::Draw(const Rect& update) {
    if (m_Minimized) {
        DrawFrameToLayer(update, 1, false);
        return;
    }
    // Children are drawn from last to first, so the first child ends up on top. ChildAt searches
    // from the first, which makes the topmost child get the mouse; the two orders must stay
    // opposite.
    for (CGump* child = m_LastChild; child; child = child->m_Prev)
        if (child->m_Visible) child->Draw(update);
}

// The open window has no area of its own: a point belongs to it where a visible child accepts it.
// The minimized icon is tested by pixel, so clicks on its empty parts fall through.
bool CGMChatGump::HitTest(int32_t x, int32_t y) {
    if (m_Minimized) {
        const CPixelBuffer* icon = GetFrameBuffer(1);
        return icon && x >= 0 && y >= 0 && x < icon->Width() && y < icon->Height() &&
               icon->Pixels()[y * icon->Width() + x] != 0;
    }
    // Hidden children are skipped here as in Draw and ChildAt, so an invisible control does not
    // catch the mouse.
    for (CGump* child = m_FirstChild; child; child = child->m_Next)
        if (child->m_Visible && child->HitTest(x - child->m_X, y - child->m_Y)) return true;
    return false;
}

// Starts a press. The grab point is kept for OnMouseDrag, and while minimized the presses are
// counted: the first sets state 1 and its time, and a second one before OnMouseTick lets state 1
// run out makes it a double click.
void CGMChatGump::OnLeftDown(int32_t x, int32_t y) {
    const bool focused = g_FocusGump && (g_FocusGump == this || g_FocusGump->m_Parent == this);
    BringToFront(focused ? 1 : 0);
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    if (!m_Minimized) return;
    if (m_ClickState == 1) {
        m_ClickState = 2;
    } else {
        m_ClickState = 1;
        m_ClickTime = g_TickSource();
    }
}

// Ends a lone first press once the double-click time has passed. If the button is still held, the
// press has become a drag, and OnLeftUp will then end the drag without treating it as a click.
void CGMChatGump::OnMouseTick() {
    if (m_ClickState != 1 || TickDifference(g_TickSource(), m_ClickTime) <= platform::GetDoubleClickTime())
        return;
    m_ClickState = 0;
    if (m_MouseDown) m_Dragging = 1;
}

// Settles a press in order: the end of a drag, then the minimized icon, then the open window. Each
// way out releases the capture; a new early return must do so too, or the mouse would stay bound
// to this window.
void CGMChatGump::OnLeftUp(int32_t x, int32_t y) {
    m_MouseDown = 0;
    if (m_Dragging) {
        m_Dragging = 0;
        m_ClickState = 0;
        ReleaseGumpCapture();
        return;
    }
    if (m_Minimized) {
        // The restore waits for the release of the second press, so the button is up before the
        // window takes its full size.
        if (m_ClickState == 2) {
            m_ClickState = 0;
            Restore();
            DrawMinimizedFrame();
        }
        ReleaseGumpCapture();
        return;
    }
    const bool inTitle = x >= m_TitleList->m_X && y >= m_TitleList->m_Y &&
                         x < m_TitleList->m_X + m_TitleList->m_Width &&
                         y < m_TitleList->m_Y + m_TitleList->m_Height;
    if (inTitle) {
        // OnCommand is empty in this class, so a click on the title row, unlike one elsewhere,
        // does not send the caret to the input line.
        OnCommand(0);
    } else {
        ReleaseGumpFocus();
        SetGumpFocus(this);
        m_InputLine->MoveCaretToEnd();
    }
    // This runs after either branch above. With manual translation on, a click on a message line
    // in a foreign language asks for its translation, and the answer goes to OnGMChatTranslated.
    int32_t top = 0;
    const CTextLine* line = m_MessageList->LineAtMouse(top);
    if (line && g_TranslationManual && CheckForeignLanguage(line->tag)) {
        RequestTranslation(nullptr, line->text.c_str(), OnGMChatTranslated, 0, 0);
    }
    ReleaseGumpCapture();
}

// The point is relative to the window, so its distance from the grab point is how far the window
// must move to stay under the pointer.
void CGMChatGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_MouseDown) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

// Applies the same limits as the constructor and lays everything out anew. The flag is ignored.
void CGMChatGump::Resize(int32_t width, int32_t height, int32_t) {
    int32_t leastWidth = 0, leastHeight = 0;
    GetLeastSize(leastWidth, leastHeight);
    m_Width = m_Pitch = std::max(width, leastWidth);
    m_Height = std::max(height, leastHeight);
    Layout();
    LayoutChildren();
}

// The window holds the keyboard focus, not the input list, so keys are passed on from here.
void CGMChatGump::OnKey(int32_t key) {
    m_InputLine->OnKey(key);
}

void CGMChatGump::CommitEdit() {
    m_InputLine->CommitEdit();
}

// Text handed up by a child is added to what is being typed. Focus then returns to the window, so
// that further keys reach the input line through OnKey.
void CGMChatGump::OnChildNotify(const char16_t* text, CGump*) {
    m_InputLine->AppendEditText(text);
    SetGumpFocus(this);
    m_InputLine->MoveCaretToEnd();
}

void CGMChatGump::OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) {
    // The message list's scroll bar follows it; the title and the input line have none.
    if (listId == 1 && m_ScrollBar) m_ScrollBar->SetThumbPosition(position, maximum);
}

// The opposite way to OnContentScrolled: here the user moves the thumb and the message list
// follows.
void CGMChatGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    m_MessageList->ScrollFromThumb(position, range);
}

bool CGMChatGump::OnScrollBarStep(int32_t down, CGump*) {
    m_MessageList->ScrollByLine(down);
    return true;
}

// With session 7 and the GM Ann, typing "hello" sends "/m 7 Ann hello". The name sent is the
// session's GM name, not the player's. True means the line was passed on; it does not tell whether
// the connection had room for it.
bool CGMChatGump::OnSubmitLine(const char16_t* text, CGump*) {
    // The typed line shows only when the service sends it back as a "/m" line.
    if (!text || !*text) return false;
    const std::u16string line = Number(m_SessionId) + u" " + m_GMName + u" " + text;
    SendGMServiceWideText(kChatLineCommand, line.c_str());
    return true;
}

// Keeps to one window: an open one is raised, whatever the state of the connection. A new one
// needs an open socket, though the connect may still be in progress; the opening line then waits
// in the send queue.
void ShowGMChatWindow() {
    if (g_GMChatGump && IsValidObject(g_GMChatGump)) {
        g_GMChatGump->BringToFront(0);
        return;
    }
    if (!g_GMSSock || !g_GMSSock->IsOpen()) return;
    int32_t x = 0, y = 0, width = kGMChatDefaultWidth, height = kGMChatDefaultHeight;
    bool minimized = false;
    GetRememberedGMChatLayout(x, y, width, height, minimized);
    // The window sends "/i" once, as it is made; the request is not repeated here. The default
    // window fills a 640 x 480 screen from its top left: the window framework puts it below the
    // unfolded menu bar, at y 27 rather than 0, and 27 rows shorter there (640 x 453), so that the
    // entry line shows what is typed (KeepClearOfMenubar).
    g_GMChatGump = new CGMChatGump(x, y, width, height, g_GMChatSessionId, g_GMChatPartnerName);
    // The position is corrected while the window still has its full size, before it may shrink to
    // its icon.
    g_GMChatGump->ClampToScreen();
    if (minimized) g_GMChatGump->Minimize();
}

// ---- the GM-service lines of the chat ------------------------------------------------------

bool IsGMChatWindowOpen() {
    return g_GMChatGump && IsValidObject(g_GMChatGump);
}

// Ends the chat from the service's side: a waiting request box goes away, and an open window is
// replaced by a notice over its middle. A window of 640 x 480 at 0, 0 puts the 150 x 100 notice at
// 245, 190.
void EndGMChatSession() {
    // A GM who gives up before the player answers withdraws the question: a late yes would
    // open a chat with no one on the other side.
    if (CMessengerQuestionGump* box = g_GMChatRequestBox.Live()) {
        // The handle is emptied before the box closes, so nothing run by Close can find the box
        // through it.
        g_GMChatRequestBox = nullptr;
        box->Close();
    }
    CGMChatGump* window = g_GMChatGump;
    if (!window || !IsValidObject(window)) return;
    const int32_t x = window->m_X + window->m_Width / 2 - kNoticeWidth / 2;
    const int32_t y = window->m_Y + window->m_Height / 2 - kNoticeHeight / 2;
    auto* notice = new CMessengerNoticeGump(nullptr, x, y, kNoticeWidth, kNoticeHeight, 0,
                                            u"The GM has ended this chat session.");
    // A window dragged half off the screen still leaves its notice readable.
    notice->ClampToScreen();
    // The window goes last, since the notice's place is worked out from it. The notice was made
    // without a parent and so does not depend on the window.
    delete window;
}

void AskGMChatSession() {
    if (IsValidObject(g_GMChatRequestBox)) {
        g_GMChatRequestBox->BringToFront(0);
        return;
    }
    // Centred on the screen: the box has no parent to sit over.
    auto* box = new CMessengerQuestionGump(
        nullptr, (g_BackBufferWidth - kNoticeWidth) / 2, (g_BackBufferHeight - kNoticeHeight) / 2,
        kNoticeWidth, kNoticeHeight, kGMChatQuestionCode, u"A GM is requesting a chat session.", 0);
    box->ClampToScreen();
    g_GMChatRequestBox = box;
}

// With no window open the line is dropped; nothing is kept for a window opened later.
void AddGMChatLine(const char16_t* line) {
    if (IsGMChatWindowOpen()) g_GMChatGump->AddServiceLine(line);
}

// The flag is set first, then tried at once. With the service connected the window opens now;
// otherwise the flag stays set for the next connect.
void ReopenGMChatWindow() {
    g_GMChatReopenWaits = true;
    OpenWaitingGMChatWindow();
}

void OpenWaitingGMChatWindow() {
    if (!g_GMChatReopenWaits || !g_GMSSock || !g_GMSSock->IsOpen()) return;
    // Cleared before the window is shown, so one request opens the window once, even if a later
    // reconnect comes through here again.
    g_GMChatReopenWaits = false;
    ShowGMChatWindow();
}

// StartGMServiceForGame calls this, so a wish left over from one game does not open a window in
// the next.
void ForgetGMChatReopen() {
    g_GMChatReopenWaits = false;
}
