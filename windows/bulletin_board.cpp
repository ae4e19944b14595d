/*
 * Shows a bulletin board as a scrolling list of rows, with replies folded under their thread, and
 * opens windows that read or compose a message. The board keeps its rows in thread order in
 * m_Rows; Layout turns that order, the fold states and m_FirstRow into positions, so code that
 * changes one of them calls Layout last. A double click on a row asks the server for the message,
 * held back by request state shared between boards. A message window paints its fixed parts into
 * frame 1; RenderBody copies them to frame 0 and adds text and caret, so it must follow edits,
 * scrolling and resizing.
 */
#include "windows/bulletin_board.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/text_utf16.h"
#include "base/text_utf8.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "gump/mouse_tracking.h"
#include "gump/thumb.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

// These three are shared by the boards, not kept per window: RequestMessage sets them, and a
// closing board clears the pending flag. While the flag is set, a further request waits until
// kBulletinRequestTimeout has passed since g_BulletinRequestTime.
uint8_t g_BulletinRequestPending = 0;
uint32_t g_BulletinRequestTime = 0;
// The m_ParentMessage of the row last asked for, so 0 when that row stands at the top level.
uint32_t g_BulletinReplyTo = 0;

namespace {

constexpr int32_t kBoardArt = 2170;
constexpr int32_t kMessageArt = 2080;
constexpr int32_t kThumbArt = 2088;
constexpr int32_t kResizeArt = 2094;
constexpr int32_t kExpandedArt = 56;
constexpr int32_t kCollapsedArt = 55;
constexpr uint16_t kTextColour = 0x8842;
constexpr uint8_t kWholeMessage = 3;
constexpr int32_t kMessageHeight = 300;
constexpr int32_t kKeyPageUp = 0xE021;
constexpr int32_t kKeyPageDown = 0xE022;

// A compose window names its author as the post will: the character who writes it.
std::u16string ComposerAuthor() {
    // strnlen stops at the end of the array, so a name that fills it without a terminator is not
    // read past its last byte.
    return WidenString(std::string_view(g_CharacterName, strnlen(g_CharacterName, sizeof g_CharacterName)));
}

// Unicode font 1 for measuring and drawing, the caller's font afterwards.
class CBoardFont {
public:
    CBoardFont() : m_Saved(GetUnicodeFont()) { SetUnicodeFont(1); }
    ~CBoardFont() { SetUnicodeFont(m_Saved); }
    // A copy would restore the saved font a second time, at the end of some other scope, so
    // copying is ruled out.
    CBoardFont(const CBoardFont&) = delete;
    CBoardFont& operator=(const CBoardFont&) = delete;

private:
    int32_t m_Saved;
};

std::string ToUtf8(const std::u16string& text) {
    // One UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for two units),
    // and one more byte holds the terminator: 10 units reserve 31 bytes. The string is then cut at
    // the first zero byte, so text behind an embedded zero is lost.
    std::string out(text.size() * 3 + 1, '\0');
    WideToUtf8(out.data(), text.c_str(), static_cast<int32_t>(out.size()));
    out.resize(std::string_view(out.c_str()).size());
    return out;
}

// Gives 0 for a null, no longer valid or non-dynamic object. The checks come before the cast,
// because only a dynamic object is treated as a CItem.
uint32_t SerialOf(const CSceneObject* object) {
    return object && IsValidObject(object) && object->IsDynamic()
               ? static_cast<const CItem*>(object)->GetSerial()
               : 0;
}

void Fill(CPixelBuffer& buffer, uint16_t colour) {
    std::fill(buffer.Pixels(), buffer.Pixels() + static_cast<size_t>(buffer.Width()) * buffer.Height(),
              colour);
}

Rect BufferRect(const CPixelBuffer& buffer) {
    return Rect{0, 0, buffer.Width(), buffer.Height()};
}

} // namespace

// ---- the board ----

CBulletinboardGump::CBulletinboardGump(CSceneObject* board, std::u16string name) : m_Name(std::move(name)) {
    m_TypeName = "bulletinboard gump";
    m_Object = board;
    // The container points back at its window; the cast is made only after IsContainer has
    // confirmed the type.
    if (board && board->IsContainer()) static_cast<CContainerItem*>(board)->m_OpenGump = this;
    if (m_Name.size() > kNameChars) m_Name.resize(kNameChars);
    m_ArtId = kBoardArt;
    int32_t w = 0, h = 0;
    GetGumpArtSize(kBoardArt, w, h);
    // A surface is at least 1 x 1, even when the art reports no size. It has to exist before the
    // window is centred, since m_Width and m_Height are read right after it.
    CPixelBuffer* frame = CreateSurface(std::max(w, 1), std::max(h, 1));
    m_X = m_RestoreX = (g_BackBufferWidth - m_Width) / 2;
    m_Y = m_RestoreY = (g_BackBufferHeight - m_Height) / 2;
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(kBoardArt), 0, 0, frame->Pixels(), frame->Width(),
                frame->Height());
    {
        // The inner block gives the caller's font back before the child controls are built. The
        // name is centred on x 240 and y 47: a name 100 pixels wide starts at 190.
        const CBoardFont font;
        const int32_t width = GetUnicodeTextWidth(m_Name.c_str());
        DrawUnicodeText(frame->Pixels(), frame->Width(), m_Name.c_str(), 240 - width / 2,
                        47 - kUnicodeLineHeight / 2, kTextColour, BufferRect(*frame));
    }
    m_ScrollThumb = new CThumbGump(356, 162, 1, 316, this, kThumbArt);
    m_ScrollThumb->SetPosition(0, 1);
    CGump::Attach(m_ScrollThumb, this, 0);
    CGump::Attach(new CButtonGump(21, 171, 92, 250, 0, kPushButton, 0,
                                  static_cast<GumpCallback>(&CBulletinboardGump::PostNewCallback), 0),
                  this, 0);
    // Repeat buttons, unlike the push button for a new post: both scroll callbacks move the list
    // by one row per call.
    m_UpButton = new CButtonGump(356, 144, 374, 156, 0, kRepeatButton, 0,
                                 static_cast<GumpCallback>(&CBulletinboardGump::ScrollUpCallback), 0);
    m_DownButton = new CButtonGump(356, 320, 374, 334, 0, kRepeatButton, 0,
                                   static_cast<GumpCallback>(&CBulletinboardGump::ScrollDownCallback), 0);
    CGump::Attach(m_UpButton, this, 0);
    CGump::Attach(m_DownButton, this, 0);
}

CBulletinboardGump::~CBulletinboardGump() = default;

void CBulletinboardGump::LeaveOwnerLists() {
    // At once, also when the board ends inside its own entry point: what follows in the same call
    // (another board's request) must not wait for this one's memory to go.
    m_Closing = 1;
    // A lost answer must not block the next board's requests.
    g_BulletinRequestPending = 0;
    // The board object can be gone before its window, so it is fetched through m_Object and
    // checked for validity before its contents are touched.
    CSceneObject* board = m_Object.Get();
    // The client forgets the messages until the board is opened again, by the rule every closing
    // window keeps: a board that holds a trade's box keeps its contents and the trade goes on.
    if (board && IsValidObject(board) && board->IsContainer() && !g_SuppressDisconnect)
        ForgetContentsOnClose(static_cast<CContainerItem*>(board));
}

void CBulletinboardGump::Draw(const Rect& update) {
    DrawVisibleGumpTree(update);
}

void CBulletinboardGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_Dragging = 1;
    m_GrabX = x;
    m_GrabY = y;
}

void CBulletinboardGump::OnLeftUp(int32_t, int32_t) {
    m_Dragging = 0;
    ReleaseGumpCapture();
}

void CBulletinboardGump::OnMouseDrag(int32_t x, int32_t y) {
    // The grab point is not updated during the drag: x and y are relative to the window, so once
    // it has moved, the pointer is back over the grabbed spot and the difference is 0.
    if (m_Dragging) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CBulletinboardGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

CBblineGump* CBulletinboardGump::RowOf(uint32_t message) const {
    // 0 stands for no message. A top-level row has parent 0, so looking up its parent gives null
    // without a search.
    if (!message) return nullptr;
    for (CBblineGump* row : m_Rows)
        if (row->m_Message == message) return row;
    return nullptr;
}

// A row is hidden only when its parent has a row and that row is not expanded (state 1). Just the
// direct parent is looked at.
bool CBulletinboardGump::IsShown(const CBblineGump* row) const {
    const CBblineGump* parent = RowOf(row->m_ParentMessage);
    return !parent || parent->m_ExpandState == 1;
}

std::vector<CBblineGump*> CBulletinboardGump::ShownRows() const {
    std::vector<CBblineGump*> shown;
    for (CBblineGump* row : m_Rows)
        if (IsShown(row)) shown.push_back(row);
    return shown;
}

// Places m_FirstRow at kListTop and the other shown rows around it in steps of kRowHeight. With
// m_FirstRow at index 2, row 0 gets kListTop - 2 * kRowHeight and row 2 gets kListTop. A row
// counts as visible only when it lies wholly between kListTop and kListBottom, so none is drawn
// half outside the list.
void CBulletinboardGump::Layout() {
    const std::vector<CBblineGump*> shown = ShownRows();
    // Folding a thread can hide the row at the top of the list; its thread's row takes over. The
    // lookup finds a row here, because IsShown is false only when the parent has one.
    if (m_FirstRow && !IsShown(m_FirstRow)) m_FirstRow = RowOf(m_FirstRow->m_ParentMessage);
    if (!m_FirstRow && !shown.empty()) m_FirstRow = shown.front();
    const auto first = std::find(shown.begin(), shown.end(), m_FirstRow);
    // A first row that is not among the shown ones counts as index 0, so the list starts at its
    // top.
    const int32_t firstIndex = first == shown.end() ? 0 : static_cast<int32_t>(first - shown.begin());
    int32_t index = 0;
    int32_t y = kListTop - firstIndex * kRowHeight;
    for (CBblineGump* row : m_Rows) {
        if (IsShown(row)) {
            y = kListTop + (index++ - firstIndex) * kRowHeight;
            row->m_Y = y;
            row->m_Visible = row->m_Y >= kListTop && row->m_Y + kRowHeight <= kListBottom;
        } else {
            // A hidden row takes the position of the shown row before it, and m_Visible keeps it
            // from being drawn or clicked.
            row->m_Y = y;
            row->m_Visible = 0;
        }
    }
    // The extent counts shown rows only, so folding a thread shortens the scroll range. It is kept
    // at 2 or more for a list with one row or none.
    if (m_ScrollThumb)
        m_ScrollThumb->SetPosition(firstIndex, std::max(static_cast<int32_t>(shown.size()), 2));
}

void CBulletinboardGump::AddMessageLine(uint32_t message, uint32_t parent, std::u16string author,
                                        std::u16string subject, std::u16string time) {
    if (author.size() > kAuthorChars) author.resize(kAuthorChars);
    if (subject.size() > kTextChars) subject.resize(kTextChars);
    if (time.size() > kTimeChars) time.resize(kTimeChars);
    // A message has one row at most: a second line with the same number is ignored, and so is
    // number 0, which RowOf could not find again.
    if (!message || RowOf(message)) return;
    CBblineGump* parentRow = RowOf(parent);
    // A reply whose thread has no row stands at the top level.
    if (!parentRow) parent = 0;
    auto* row = new CBblineGump(this, message, parent, author + u" - " + subject + u" [" + time + u"]");
    // The item points at its row; the row clears that pointer in LeaveOwnerLists.
    if (CItem* item = FindObjectBySerial(message)) item->m_AttachedGump = row;
    CGump::Attach(row, this, 0);
    auto at = m_Rows.end();
    if (parentRow) {
        // The first reply turns the thread from -1 (no replies, no toggle) to 0 (folded), so a new
        // thread starts closed and its reply is not shown yet. A thread that already has replies
        // keeps its state.
        if (parentRow->m_ExpandState == -1) {
            parentRow->m_ExpandState = 0;
            parentRow->DrawToggle();
        }
        // After the thread's replies, before the next top-level row.
        at = std::find(m_Rows.begin(), m_Rows.end(), parentRow) + 1;
        // With rows A, a1, B and a new reply to A, the search starts behind A, passes a1 and stops
        // at B, whose parent is 0. The reply goes in before B, and the thread stays together in
        // order of arrival.
        while (at != m_Rows.end() && (*at)->m_ParentMessage != 0)
            ++at;
    }
    m_Rows.insert(at, row);
    if (!m_FirstRow) m_FirstRow = row;
    Layout();
}

// Ignores null, a gump of another kind and a row this board doesn't hold. The row is deleted here,
// so the caller must not use the pointer afterwards.
void CBulletinboardGump::RemoveMessageLine(CGump* line) {
    if (m_Closing || !line || !line->IsBblineGump()) return;
    auto* row = static_cast<CBblineGump*>(line);
    const auto at = std::find(m_Rows.begin(), m_Rows.end(), row);
    if (at == m_Rows.end()) return;
    if (row->m_ParentMessage) {
        // Looks for another reply of the same thread. When the removed one was the last, the
        // thread goes back to -1 and loses its toggle picture.
        const bool others = std::any_of(m_Rows.begin(), m_Rows.end(), [row](const CBblineGump* other) {
            return other != row && other->m_ParentMessage == row->m_ParentMessage;
        });
        if (CBblineGump* parent = RowOf(row->m_ParentMessage); parent && !others) {
            parent->m_ExpandState = -1;
            parent->DrawToggle();
        }
    }
    // Replies of a removed thread become top-level rows.
    for (CBblineGump* other : m_Rows)
        if (other->m_ParentMessage == row->m_Message) other->m_ParentMessage = 0;
    // The row at the top hands its place to the next shown row, or else to the one before it, or
    // else to none. This comes after the replies were freed from their thread: removing a folded A
    // from A, a1, B makes a1 a shown row, and a1 becomes the first.
    if (m_FirstRow == row) {
        const std::vector<CBblineGump*> shown = ShownRows();
        const auto here = std::find(shown.begin(), shown.end(), row);
        if (here != shown.end() && here + 1 != shown.end())
            m_FirstRow = *(here + 1);
        else if (here != shown.end() && here != shown.begin())
            m_FirstRow = *(here - 1);
        else
            m_FirstRow = nullptr;
    }
    // The row leaves the vector before it is deleted, because Layout and RowOf read through the
    // pointers held there. The iterator is still good: nothing was inserted or erased since it was
    // found.
    m_Rows.erase(at);
    delete row;
    Layout();
}

void CBulletinboardGump::ToggleExpand(CBblineGump* row) {
    // -1 means the row has no replies, so there is nothing to unfold.
    if (row->m_ExpandState < 0) return;
    row->m_ExpandState = row->m_ExpandState ? 0 : 1;
    row->DrawToggle();
    Layout();
}

// Moves by one shown row, so folded replies are skipped. At the first row, or when m_FirstRow is
// not shown, nothing happens.
void CBulletinboardGump::ScrollUp() {
    const std::vector<CBblineGump*> shown = ShownRows();
    const auto here = std::find(shown.begin(), shown.end(), m_FirstRow);
    if (here == shown.end() || here == shown.begin()) return;
    m_FirstRow = *(here - 1);
    Layout();
}

void CBulletinboardGump::ScrollDown() {
    const std::vector<CBblineGump*> shown = ShownRows();
    const auto here = std::find(shown.begin(), shown.end(), m_FirstRow);
    // The comparison with end comes first, since here + 1 must not be formed from end.
    if (here == shown.end() || here + 1 == shown.end()) return;
    m_FirstRow = *(here + 1);
    Layout();
}

void CBulletinboardGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    const std::vector<CBblineGump*> shown = ShownRows();
    // A thumb without a track keeps the first row.
    if (shown.empty() || extent <= 0) return;
    // Scales the thumb's position to a row index: with 10 shown rows and extent 100, position 50
    // gives row 5, and position 100 gives 10, held at 9. The product is taken in 64 bits so it
    // can't overflow. The check for an empty list above keeps the upper bound from being -1.
    const int64_t n =
        std::clamp<int64_t>(static_cast<int64_t>(position) * static_cast<int64_t>(shown.size()) / extent, 0,
                            static_cast<int64_t>(shown.size()) - 1);
    m_FirstRow = shown[static_cast<size_t>(n)];
    Layout();
}

void CBulletinboardGump::OpenComposer(uint32_t replyTo, std::u16string subject) {
    CSceneObject* board = m_Object.Get();
    if (!board || !IsValidObject(board)) return;
    // The window gets the board as its object and read mode 0. It is attached to no parent, so it
    // is not a child of the board window.
    CGump::Attach(new CBbmsgGump(board, replyTo, ComposerAuthor(), std::move(subject), u"", 0), nullptr, 0);
}

// ---- rows ----

CBblineGump::CBblineGump(CBulletinboardGump* board, uint32_t message, uint32_t parent,
                         const std::u16string& text)
    : m_Board(board), m_Message(message), m_ParentMessage(parent), m_Text(text) {
    m_TypeName = "bbline gump";
    // A reply is indented by 20 and is 20 narrower, so both kinds of row end on the same column:
    // kListLeft + 20 plus a width of kListRight - kListLeft - 19 has its last pixel at kListRight.
    const int32_t x = parent ? CBulletinboardGump::kListLeft + 20 : CBulletinboardGump::kListLeft;
    const int32_t width = parent ? CBulletinboardGump::kListRight - CBulletinboardGump::kListLeft - 19
                                 : CBulletinboardGump::kListRight - CBulletinboardGump::kListLeft + 1;
    m_X = x;
    CPixelBuffer* frame = CreateSurface(width, CBulletinboardGump::kRowHeight);
    // The art starts at x 18; the space to its left is where DrawToggle puts the fold picture.
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(kRowArt), 18, 0, frame->Pixels(), frame->Width(),
                frame->Height());
    const CBoardFont font;
    DrawUnicodeTextEllipsis(frame->Pixels(), frame->Width(), m_Text.c_str(), GetGumpArtWidth(kRowArt) + 24,
                            (CBulletinboardGump::kRowHeight - kUnicodeLineHeight) / 2, kTextColour,
                            BufferRect(*frame));
}

CBblineGump::~CBblineGump() = default;

void CBblineGump::LeaveOwnerLists() {
    // The item is looked up by number, as it may be gone already. Its pointer is cleared only
    // while it still names this row, so a newer row's entry is left alone.
    if (CItem* item = FindObjectBySerial(m_Message); item && item->m_AttachedGump == this)
        item->m_AttachedGump = nullptr;
}

void CBblineGump::DrawToggle() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // The toggle area is limited to the frame, because the art can be larger than the row and the
    // loop below writes pixels directly.
    const int32_t w = std::min<int32_t>(GetGumpArtWidth(kToggleArt), frame->Width());
    const int32_t h = std::min<int32_t>(GetGumpArtHeight(kToggleArt), frame->Height());
    // Wipes the old picture first. With state -1 nothing is drawn afterwards, and without the wipe
    // the toggle would stay after the last reply has gone.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            frame->At(x, y) = 0;
    if (m_ExpandState >= 0)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_ExpandState ? kExpandedArt : kCollapsedArt), 0, 0,
                    frame->Pixels(), frame->Width(), frame->Height());
}

void CBblineGump::Draw(const Rect& update) {
    if (m_Visible) DrawFrameToLayer(update, 0, true);
}

bool CBblineGump::HitTest(int32_t x, int32_t y) {
    // Rows scrolled out or folded away keep their position and size, so m_Visible must be tested
    // too, or they would take clicks meant for what is shown there.
    return m_Visible && x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CBblineGump::OnLeftDown(int32_t x, int32_t y) {
    if (m_Board) m_Board->BringToFront(0);
    m_ButtonDown = 1;
    // m_Toggled belongs to one press: it records that OnLeftUp has already folded or unfolded the
    // thread for it.
    m_Toggled = 0;
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
    m_GrabX = x;
    m_GrabY = y;
}

void CBblineGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_ButtonDown && m_Board) m_Board->MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CBblineGump::OnMouseTick() {
    // Acts once a single press is settled. A button still held makes it a drag, which OnLeftUp
    // then ends without treating it as a click. A released one toggles the thread if the press was
    // on the toggle and OnLeftUp has not done so.
    if (!LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource())) return;
    if (m_ButtonDown) {
        m_DragStarted = 1;
    } else if (!m_Toggled && m_Board) {
        const int32_t w = GetGumpArtWidth(kToggleArt), h = GetGumpArtHeight(kToggleArt);
        if (m_GrabX < w && m_GrabY < h) m_Board->ToggleExpand(this);
    }
}

void CBblineGump::RequestMessage() {
    const uint32_t now = g_TickSource();
    // A request is dropped while an earlier one is still open and younger than the timeout.
    // Without the time limit, one lost answer would block further requests until a board closes.
    if (g_BulletinRequestPending && TickDifference(now, g_BulletinRequestTime) < kBulletinRequestTimeout)
        return;
    g_BulletinRequestPending = 1;
    g_BulletinRequestTime = now;
    g_BulletinReplyTo = m_ParentMessage;
    uint8_t message[16];
    // A row without a board, or whose board object is gone, sends 0 as the board's serial.
    SendBulletinRequest(message, kWholeMessage, m_Board ? SerialOf(m_Board->m_Object.Get()) : 0, m_Message);
    SendBuiltMessage(message);
}

void CBblineGump::OnLeftUp(int32_t x, int32_t y) {
    m_ButtonDown = 0;
    // The order matters: a drag is settled first, so letting go after moving the board neither
    // opens a message nor folds a thread. Then comes the double click, and last the single click
    // on the toggle.
    if (m_DragStarted) {
        m_DragStarted = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        RequestMessage();
    } else if (m_ClickState == 1 && x < 22 && !m_Toggled && m_Board) {
        const int32_t w = GetGumpArtWidth(kToggleArt), h = GetGumpArtHeight(kToggleArt);
        if (x < w && y < h) {
            // Set before toggling, so that OnMouseTick does not toggle the same click a second
            // time and undo it.
            m_Toggled = 1;
            m_Board->ToggleExpand(this);
        }
    }
    ReleaseGumpCapture();
}

void CBblineGump::OnRightUp(int32_t x, int32_t y) {
    // The row's coordinates are turned into the board's by adding the row's position.
    if (m_Board) m_Board->OnRightUp(x + m_X, y + m_Y);
}

// ---- the message window ----

CBbmsgGump::CBbmsgGump(CSceneObject* item, uint32_t replyTo, std::u16string author, std::u16string subject,
                       std::u16string time, uint8_t readMode)
    : m_ReplyTo(replyTo), m_Author(std::move(author)), m_Subject(std::move(subject)), m_Time(std::move(time)),
      m_ReadMode(readMode) {
    m_TypeName = "bbmsg gump";
    m_Object = item;
    // Uses m_AttachedGump2, since m_AttachedGump holds the item's row in the list; a message can
    // have both at once. When composing, the item is the board itself.
    if (item && item->IsDynamic()) static_cast<CItem*>(item)->m_AttachedGump2 = this;
    if (m_Author.size() > CBulletinboardGump::kAuthorChars) m_Author.resize(CBulletinboardGump::kAuthorChars);
    if (m_Subject.size() > CBulletinboardGump::kTextChars) m_Subject.resize(CBulletinboardGump::kTextChars);
    if (m_Time.size() > CBulletinboardGump::kTimeChars) m_Time.resize(CBulletinboardGump::kTimeChars);
    int32_t width = 0, height = 0, base = 0;
    // m_TextBase keeps its initial value when the font can't be measured. It shifts the header
    // labels and the subject entry alike.
    if (MeasureFontText(9, "Aq", width, height, base)) m_TextBase = base;
    // The body is drawn in the Unicode font: its lines are spaced, clicked and counted by that
    // font's line height, never by the smaller bitmap font's (lines would overlap), and never 0.
    m_LineHeight = kUnicodeLineHeight;
    m_Width = std::max(GetGumpArtWidth(kMessageArt), 1);
    m_Height = m_MinimizedHeight = kMessageHeight;
    m_MinimizedWidth = m_Width;
    m_Pitch = m_Width;
    m_X = m_RestoreX = std::max((g_BackBufferWidth - m_Width) / 2, 0);
    m_Y = m_RestoreY = std::max((g_BackBufferHeight - m_Height) / 2, 0);
    // Frame 1 holds the background and frame 0 the finished picture. Both have the same size here
    // and after Resize, which the copy in RenderBody relies on.
    AllocateFrames(2);
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height)));
    SetFrameBuffer(
        1, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height)));
    // A new post starts with one empty line for the caret. A message being read starts with none
    // and is filled through AddBodyLine.
    if (!m_ReadMode) m_Body.emplace_back();
    // RenderBody copies frame 1, so the background has to be drawn before it.
    DrawBackground();
    BuildChildren();
    RenderBody();
}

CBbmsgGump::~CBbmsgGump() = default;

void CBbmsgGump::LeaveOwnerLists() {
    CSceneObject* item = m_Object.Get();
    if (item && IsValidObject(item) && item->IsDynamic() &&
        static_cast<CItem*>(item)->m_AttachedGump2 == this)
        static_cast<CItem*>(item)->m_AttachedGump2 = nullptr;
}

// The lower edge of the text, derived from the current height so that it follows a resize. The
// body's clip, the line count and the click area use it, as does the scroll track when it is
// built.
int32_t CBbmsgGump::BodyBottom() const {
    return m_Height - GetGumpArtHeight(kResizeArt) - 50;
}

int32_t CBbmsgGump::VisibleLines() const {
    // At least one line, even in a window too low for it, so ScrollToCaret keeps the caret's line
    // at the top instead of scrolling past it.
    return std::max((BodyBottom() - kBodyTop) / m_LineHeight, 1);
}

void CBbmsgGump::DrawBackground() {
    CPixelBuffer* frame = GetFrameBuffer(1);
    if (!frame) return;
    Fill(*frame, 0);
    DrawVerticalThreePiece(kMessageArt, 1, *frame, 0, 0);
    const int32_t width = frame->Width(), height = frame->Height();
    if (!m_ReadMode) DrawGumpArt(CopyOpaqueSpan, 2179, 97, 12, frame->Pixels(), width, height);
    DrawGumpArt(CopyOpaqueSpan, 2091, 30, 34, frame->Pixels(), width, height);
    DrawGumpArt(CopyOpaqueSpan, 2091, 30, height - GetGumpArtHeight(kResizeArt) - 48, frame->Pixels(), width,
                height);
    const CBoardFont font;
    const Rect clip = BufferRect(*frame);
    // When composing, the subject has no value here: the entry control made in BuildChildren
    // stands in that place.
    struct Label {
        const char16_t* label;
        const std::u16string* value;
        int32_t y;
    } labels[] = {{u"Author:", &m_Author, 40},
                  {u"Time:", &m_Time, 58},
                  {u"Subject:", m_ReadMode ? &m_Subject : nullptr, 76}};
    for (const Label& label : labels) {
        DrawUnicodeTextEllipsis(frame->Pixels(), width, label.label, 30, m_TextBase + label.y, kTextColour,
                                clip);
        if (label.value)
            DrawUnicodeTextEllipsis(frame->Pixels(), width, label.value->c_str(),
                                    30 + GetUnicodeTextWidth(label.label) + 4, m_TextBase + label.y,
                                    kTextColour, clip);
    }
    // The width is the loop's step; at least 1 keeps the loop from running forever when the art
    // has no width. The last piece may reach past kBodyRight and is clipped there.
    const int32_t ruleWidth = std::max(GetGumpArtWidth(2101), 1);
    const Rect rule{30, 0, std::min(kBodyRight + 1, width), height};
    for (int32_t x = 30; x <= kBodyRight; x += ruleWidth)
        DrawGumpArtClipped(CopyOpaqueSpan, 2101, rule, x, 110, frame->Pixels(), width, height);
}

void CBbmsgGump::BuildChildren() {
    const int32_t resizeHeight = GetGumpArtHeight(kResizeArt);
    if (!m_ReadMode) {
        const CBoardFont font;
        // The entry starts at label + 34, that is 30 + label + 4, the same place where
        // DrawBackground puts the subject's value when reading.
        const int32_t label = GetUnicodeTextWidth(u"Subject:");
        m_SubjectEntry =
            new CUnicodeInputControlGump(label + 34, m_TextBase + 74, 0, kBodyRight - label - kBodyLeft - 4,
                                         20, kInputTextMode, 60, 9, 8, 1, 0, 0);
        m_SubjectEntry->SetText(m_Subject.c_str());
        // The end key puts the caret behind a subject already filled in, such as that of a reply.
        m_SubjectEntry->OnKey(kKeyEnd);
        CGump::Attach(m_SubjectEntry, this, 0);
        m_SubjectEntry->Redraw();
        // Typing starts in the subject. The body gets the focus, and with it a visible caret, when
        // it is clicked.
        SetGumpFocus(m_SubjectEntry);
    }
    m_BodyThumb = new CThumbGump(254, kBodyTop, 1, BodyBottom(), this, kThumbArt);
    m_BodyThumb->SetPosition(0, 1);
    CGump::Attach(m_BodyThumb, this, 0);
    auto* resize = new CButtonGump(139, m_Height - resizeHeight - 3, 0, kPushButton, 0,
                                   static_cast<GumpCallback>(&CGump::ResizeBulletinMessageCallback),
                                   kResizeArt, kResizeArt, 0);
    resize->m_HoverArt = 2095;
    CGump::Attach(resize, this, 0);
    CGump::Attach(new CButtonGump(246, 106, 0, kRepeatButton, 0,
                                  static_cast<GumpCallback>(&CBbmsgGump::ScrollUpCallback), 2084, 2084, 0),
                  this, 0);
    CGump::Attach(new CButtonGump(246, m_Height - resizeHeight - 52, 0, kRepeatButton, 0,
                                  static_cast<GumpCallback>(&CBbmsgGump::ScrollDownCallback), 2085, 2085, 0),
                  this, 0);
    // Both modes share one button and one callback; ActionCallback tells them apart by m_ReadMode.
    const int32_t actionArt = m_ReadMode ? 2180 : 2182;
    m_ActionButton =
        new CButtonGump(37, m_Height - GetGumpArtHeight(actionArt) - 24, 0, kPushButton, 0,
                        static_cast<GumpCallback>(&CBbmsgGump::ActionCallback), actionArt, actionArt, 0);
    CGump::Attach(m_ActionButton, this, 0);
}

// Lines over the limit are dropped without notice and long ones are cut. Nothing is redrawn, so
// RenderBody has to be called once the lines are in.
void CBbmsgGump::AddBodyLine(std::u16string line) {
    if (static_cast<int>(m_Body.size()) >= kBodyLineLimit) return;
    if (line.size() > kLineChars) line.resize(kLineChars);
    m_Body.push_back(std::move(line));
}

void CBbmsgGump::RenderBody() {
    ++m_RenderCount;
    CPixelBuffer* frame = GetFrameBuffer(0);
    const CPixelBuffer* background = GetFrameBuffer(1);
    if (!frame || !background) return;
    std::copy(background->Pixels(),
              background->Pixels() + static_cast<size_t>(background->Width()) * background->Height(),
              frame->Pixels());
    const CBoardFont font;
    const int32_t bottom = BodyBottom();
    const Rect body{kBodyLeft, kBodyTop, std::min<int32_t>(kBodyRight + 1, frame->Width()),
                    std::clamp<int32_t>(bottom, kBodyTop, frame->Height())};
    // Brings the first line back into range after lines were removed; an empty body gives 0.
    m_FirstLine = std::clamp(m_FirstLine, 0, std::max(static_cast<int32_t>(m_Body.size()) - 1, 0));
    // Only whole lines are drawn: a line is left out when its lower edge would reach the bottom.
    for (int32_t k = 0;
         m_FirstLine + k < static_cast<int32_t>(m_Body.size()) && kBodyTop + (k + 1) * m_LineHeight < bottom;
         ++k)
        DrawUnicodeText(frame->Pixels(), frame->Width(), m_Body[static_cast<size_t>(m_FirstLine + k)].c_str(),
                        kBodyLeft, kBodyTop + k * m_LineHeight, kTextColour, body);
    // The caret shows only while this window itself has the focus, not its subject entry, and only
    // when its line isn't scrolled out above.
    if (!m_ReadMode && g_FocusGump == this && m_CaretLine >= m_FirstLine) {
        // The caret may stand one line below the last; there is no text to measure there, so it is
        // drawn at the left edge.
        const std::u16string* line = m_CaretLine < static_cast<int32_t>(m_Body.size())
                                         ? &m_Body[static_cast<size_t>(m_CaretLine)]
                                         : nullptr;
        const int32_t x = kBodyLeft + (line ? GetUnicodeTextWidthN(m_CaretColumn, line->c_str()) : 0);
        DrawUnicodeText(frame->Pixels(), frame->Width(), u"_", x,
                        kBodyTop + (m_CaretLine - m_FirstLine) * m_LineHeight + 3, kTextColour, body);
    }
}

void CBbmsgGump::Draw(const Rect& update) {
    DrawVisibleGumpTree(update);
}

void CBbmsgGump::PlaceThumb() {
    if (m_BodyThumb) m_BodyThumb->SetPosition(m_FirstLine, std::max(static_cast<int32_t>(m_Body.size()), 1));
}

void CBbmsgGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    // A thumb without a track keeps the first line.
    if (extent <= 0) return;
    const int32_t count = static_cast<int32_t>(m_Body.size());
    m_FirstLine = std::clamp(static_cast<int32_t>(static_cast<int64_t>(position) * count / extent), 0,
                             std::max(count - 1, 0));
    RenderBody();
}

void CBbmsgGump::ScrollUpCallback() {
    if (m_FirstLine <= 0) return;
    --m_FirstLine;
    PlaceThumb();
    RenderBody();
}

void CBbmsgGump::ScrollDownCallback() {
    // Scrolling stops when the last line is at the top, not when it reaches the bottom of the
    // window.
    if (m_FirstLine + 1 >= static_cast<int32_t>(m_Body.size())) return;
    ++m_FirstLine;
    PlaceThumb();
    RenderBody();
}

void CBbmsgGump::ActionCallback() {
    // What the object is depends on the mode: the board when composing, the message when reading.
    // If it is gone, the button does nothing and the text written stays in the window.
    CSceneObject* item = m_Object.Get();
    if (!item || !IsValidObject(item) || !item->IsDynamic()) return;
    if (!m_ReadMode) {
        // The views below point into these strings, so all lines are converted before the first
        // view is made: another push_back could move the strings and leave the views dangling.
        std::vector<std::string> utf8;
        for (const std::u16string& line : m_Body)
            utf8.push_back(ToUtf8(line));
        std::vector<std::string_view> lines(utf8.begin(), utf8.end());
        // The entry holds the subject as edited; m_Subject is only what the window was opened
        // with.
        const std::string subject = ToUtf8(m_SubjectEntry ? m_SubjectEntry->GetText() : m_Subject);
        std::vector<uint8_t> message(0x10000);
        SendBulletinPost(message.data(), SerialOf(item), m_ReplyTo, subject, lines);
        SendBuiltMessage(message.data());
        // The window ends itself after sending, so no member may be touched between here and the
        // return.
        delete this;
        return;
    }
    // The reply goes to the message's board, in the thread of the message read.
    CItem* board = static_cast<CItem*>(item)->m_Parent;
    if (!board || !IsValidObject(board)) return;
    // A reply to a reply joins the same thread: reading message 501 with m_ReplyTo 500 gives 500,
    // and reading message 500 with m_ReplyTo 0 gives 500 as well.
    const uint32_t replyTo = m_ReplyTo ? m_ReplyTo : SerialOf(item);
    std::u16string subject = u"RE: " + m_Subject;
    if (subject.size() > CBulletinboardGump::kTextChars) subject.resize(CBulletinboardGump::kTextChars);
    CGump::Attach(new CBbmsgGump(board, replyTo, ComposerAuthor(), std::move(subject), u"", 0), nullptr, 0);
}

void CBbmsgGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_ButtonDown = 1;
    m_GrabX = x;
    m_GrabY = y;
    // A press outside the text, or in a window for reading, leaves m_ButtonDown set and so can
    // drag the window.
    if (m_ReadMode || x < kBodyLeft || x > kBodyRight || y < kBodyTop || y > BodyBottom()) return;
    SetGumpFocus(this);
    const int32_t count = static_cast<int32_t>(m_Body.size());
    m_CaretLine = std::min(m_FirstLine + (y - kBodyTop) / m_LineHeight, count);
    const CBoardFont font;
    m_CaretColumn =
        m_CaretLine < count
            ? CountFittingUnicodeChars(m_Body[static_cast<size_t>(m_CaretLine)].c_str(), x - kBodyLeft)
            : 0;
    // A press in the text places the caret and must not move the window as well.
    m_ButtonDown = 0;
    RenderBody();
}

void CBbmsgGump::OnLeftUp(int32_t, int32_t) {
    m_ButtonDown = 0;
    ReleaseGumpCapture();
}

void CBbmsgGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_ButtonDown) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CBbmsgGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

// Only the height changes; the width passed in is ignored.
void CBbmsgGump::Resize(int32_t width, int32_t height, int32_t) {
    height = std::max(height, 1);
    // Both values come from the old height, so they are taken before m_Height is overwritten.
    const int32_t change = height - m_Height;
    const int32_t middle = m_Height / 2;
    // Children below the old middle move with the lower edge and the others stay. Going from 300
    // to 340, a child at y 200 moves to 240 and one at 106 stays. The thumb only gets a longer
    // track, and PlaceThumb puts it in position afterwards.
    for (CGump* child = m_FirstChild; child; child = child->m_Next) {
        if (child == m_BodyThumb) {
            m_BodyThumb->m_MaxY += change;
            continue;
        }
        if (child->m_Y > middle) child->m_Y += change;
    }
    m_Height = m_MinimizedHeight = height;
    // New buffers are needed for the new height. They start without content, so the background is
    // drawn again before the body is copied over it.
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height)));
    SetFrameBuffer(
        1, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height)));
    DrawBackground();
    PlaceThumb();
    RenderBody();
    (void)width;
}

// ---- composing ----

void CBbmsgGump::OnKey(int32_t key) {
    if (m_ReadMode) return;
    // Held for the whole key press, because wrapping and joining lines measure text in whichever
    // font is current.
    const CBoardFont font;
    switch (key) {
    case 8:
        Backspace();
        break;
    case 13:
        Enter();
        break;
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
    case kKeyHome:
    case kKeyEnd:
    case kKeyPageUp:
    case kKeyPageDown:
        MoveCaret(key);
        break;
    default:
        // Control characters and values from 0xE000 up are not text; the page keys (0xE021,
        // 0xE022) lie in that upper range. A rejected key, or one without a glyph, returns without
        // scrolling or redrawing.
        if (key < 32 || key > 0xFFFF || key >= 0xE000) return;
        if (!HasUnicodeGlyph(static_cast<char16_t>(key))) return;
        TypeCharacter(static_cast<char16_t>(key));
        break;
    }
    ScrollToCaret();
    RenderBody();
}

void CBbmsgGump::ScrollToCaret() {
    const int32_t shown = VisibleLines();
    if (m_CaretLine < m_FirstLine) m_FirstLine = m_CaretLine;
    if (m_CaretLine >= m_FirstLine + shown) m_FirstLine = m_CaretLine - shown + 1;
    m_FirstLine = std::max(m_FirstLine, 0);
    PlaceThumb();
}

void CBbmsgGump::TypeCharacter(char16_t ch) {
    // Below the last line, the character first needs a line of its own, and it is lost when the
    // body is already at the line limit.
    if (m_CaretLine >= static_cast<int32_t>(m_Body.size())) {
        if (static_cast<int32_t>(m_Body.size()) >= kEditLineLimit) return;
        m_Body.emplace_back();
        m_CaretLine = static_cast<int32_t>(m_Body.size()) - 1;
        m_CaretColumn = 0;
    }
    std::u16string& line = m_Body[static_cast<size_t>(m_CaretLine)];
    // A full line takes no further character, even when the caret is in its middle.
    if (line.size() >= kLineChars) return;
    m_CaretColumn = std::clamp<int32_t>(m_CaretColumn, 0, static_cast<int32_t>(line.size()));
    line.insert(line.begin() + m_CaretColumn, ch);
    // The caret moves before the wrap, so Wrap sees it behind the new character and takes it along
    // if that character goes to the next line.
    ++m_CaretColumn;
    Wrap(m_CaretLine);
}

namespace {

// The character after the last fitting space (kept up), or -1 when the line fits.
int32_t MessageBreak(const std::u16string& text, int32_t width) {
    const int32_t at = FindUnicodeLineBreak(text.c_str(), width);
    if (at < 0) return -1;
    // A space right at the break stays on the upper line. For "aaaa bbbb", a break at 3 steps over
    // the space to 5, and a break at 4 gives 5 directly, so the lower line starts with "bbbb" both
    // times.
    int32_t index = at + 1;
    if (index < static_cast<int32_t>(text.size()) && text[static_cast<size_t>(index)] == u' ') ++index;
    // Nothing left after the break counts as fitting, so a space typed at the right edge doesn't
    // open an empty line.
    return index < static_cast<int32_t>(text.size()) ? index : -1;
}

} // namespace

// Pushes what doesn't fit in front of the next line, then checks that line in turn, until one fits
// or the line limit is reached. A break index is at least 1, so a broken line keeps at least one
// character.
void CBbmsgGump::Wrap(int32_t lineIndex) {
    const int32_t width = kBodyRight - kBodyLeft - 2;
    while (lineIndex < static_cast<int32_t>(m_Body.size())) {
        std::u16string& text = m_Body[static_cast<size_t>(lineIndex)];
        const int32_t at = MessageBreak(text, width);
        if (at < 0) return;
        const bool caretHere = m_CaretLine == lineIndex && m_CaretColumn >= at;
        std::u16string tail = text.substr(static_cast<size_t>(at));
        if (lineIndex + 1 >= static_cast<int32_t>(m_Body.size())) {
            if (static_cast<int32_t>(m_Body.size()) >= kEditLineLimit) {
                // No room for another line: the tail is dropped and the caret stays.
                text.resize(static_cast<size_t>(at));
                // With a break at 20, a caret at 25 goes to 20, the end of the shortened line.
                if (caretHere) m_CaretColumn = std::min(m_CaretColumn - 1, at);
                return;
            }
            m_Body.emplace_back();
        }
        // The line is indexed anew, because emplace_back may have moved the vector's strings and
        // left the reference text dangling. The tail was copied out before that.
        m_Body[static_cast<size_t>(lineIndex)].resize(static_cast<size_t>(at));
        std::u16string& below = m_Body[static_cast<size_t>(lineIndex + 1)];
        // What goes beyond kLineChars on the lower line is lost.
        below = (tail + below).substr(0, kLineChars);
        // A caret in the moved part goes with it: break 20 and column 23 give column 3 on the next
        // line. The next pass may carry it further down.
        if (caretHere) {
            m_CaretLine = lineIndex + 1;
            m_CaretColumn -= at;
        }
        ++lineIndex;
    }
}

void CBbmsgGump::Enter() {
    if (static_cast<int32_t>(m_Body.size()) >= kEditLineLimit) return;
    // A caret below the last line gets an empty line to stand on first, so that the index below is
    // valid.
    if (m_CaretLine >= static_cast<int32_t>(m_Body.size()))
        m_Body.resize(static_cast<size_t>(m_CaretLine) + 1);
    std::u16string& line = m_Body[static_cast<size_t>(m_CaretLine)];
    const size_t column = std::min<size_t>(static_cast<size_t>(std::max(m_CaretColumn, 0)), line.size());
    // Copied before the line is cut. The insert below may move the strings, so the reference line
    // must not be used after it.
    std::u16string tail = line.substr(column);
    line.resize(column);
    m_Body.insert(m_Body.begin() + m_CaretLine + 1, std::move(tail));
    ++m_CaretLine;
    m_CaretColumn = 0;
}

void CBbmsgGump::Backspace() {
    const int32_t count = static_cast<int32_t>(m_Body.size());
    // Below the last line there is nothing to delete; the caret only goes to the end of the last
    // line.
    if (m_CaretLine >= count) {
        if (count == 0) return;
        m_CaretLine = count - 1;
        m_CaretColumn = static_cast<int32_t>(m_Body.back().size());
        return;
    }
    std::u16string& line = m_Body[static_cast<size_t>(m_CaretLine)];
    if (m_CaretColumn > 0) {
        const int32_t column = std::min<int32_t>(m_CaretColumn, static_cast<int32_t>(line.size()));
        if (column > 0) line.erase(static_cast<size_t>(column - 1), 1);
        m_CaretColumn = std::max(column - 1, 0);
    } else if (m_CaretLine > 0) {
        std::u16string& above = m_Body[static_cast<size_t>(m_CaretLine - 1)];
        // The length before joining is where the two lines meet, so the caret goes there: "abc"
        // and "def" give "abcdef" with the caret at 3.
        const int32_t former = static_cast<int32_t>(above.size());
        std::u16string combined = (above + line).substr(0, kLineChars);
        const int32_t at = MessageBreak(combined, kBodyRight - kBodyLeft);
        if (at < 0) {
            above = std::move(combined);
            m_Body.erase(m_Body.begin() + m_CaretLine);
        } else {
            // Both parts are cut from the combined copy, so writing the upper line doesn't disturb
            // the lower. Here both lines stay, with the text divided anew between them.
            above = combined.substr(0, static_cast<size_t>(at));
            line = combined.substr(static_cast<size_t>(at));
        }
        --m_CaretLine;
        m_CaretColumn = former;
    }
    // A single empty line turns into no lines, so a post with nothing typed sends none.
    // TypeCharacter makes a new line when needed.
    if (m_Body.size() == 1 && m_Body[0].empty()) m_Body.clear();
}

void CBbmsgGump::MoveCaret(int32_t key) {
    const int32_t count = static_cast<int32_t>(m_Body.size());
    // Gives 0 for the place below the last line, where the caret may stand, so it has only column
    // 0 there.
    auto lengthOf = [&](int32_t line) {
        return line >= 0 && line < count ? static_cast<int32_t>(m_Body[static_cast<size_t>(line)].size()) : 0;
    };
    switch (key) {
    case kKeyLeft:
        if (m_CaretColumn > 0) {
            --m_CaretColumn;
        } else if (m_CaretLine > 0) {
            --m_CaretLine;
            m_CaretColumn = lengthOf(m_CaretLine);
        }
        break;
    case kKeyRight:
        if (m_CaretColumn < lengthOf(m_CaretLine)) {
            ++m_CaretColumn;
        } else if (m_CaretLine < count && (m_CaretLine + 2) * m_LineHeight <= BodyBottom() - kBodyTop) {
            ++m_CaretLine;
            m_CaretColumn = 0;
        }
        break;
    case kKeyUp:
        if (m_CaretLine > 0) --m_CaretLine;
        break;
    case kKeyDown:
        if (m_CaretLine < count) ++m_CaretLine;
        break;
    case kKeyHome:
        m_CaretColumn = 0;
        break;
    case kKeyEnd:
        m_CaretColumn = lengthOf(m_CaretLine);
        break;
    case kKeyPageUp:
        m_CaretLine = 0;
        break;
    case kKeyPageDown:
        m_CaretLine = std::max(count - 1, 0);
        break;
    default:
        break;
    }
    // Moving up or down keeps the column as far as the new line allows: column 30 on a line of 12
    // characters becomes 12.
    m_CaretColumn = std::clamp(m_CaretColumn, 0, lengthOf(m_CaretLine));
}

void RemoveBulletinMessageLine(CGump* board, CGump* line) {
    // The type is checked before the cast, so null or another kind of gump is ignored;
    // RemoveMessageLine checks the line itself in the same way.
    if (board && board->IsBulletinboardGump())
        static_cast<CBulletinboardGump*>(board)->RemoveMessageLine(line);
}

void RenderBulletinMessage(CGump* gump) {
    // Lets callers redraw after filling a message through AddBodyLine; null or another kind of
    // gump is ignored.
    if (gump && gump->IsBbmsgGump()) static_cast<CBbmsgGump*>(gump)->RenderBody();
}
