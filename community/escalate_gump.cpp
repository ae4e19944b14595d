/*
 * Runs the window in which a note is typed to escalate a GM call. Mouse, keys, thumb and resizing
 * change the text, caret, scroll offset or size, and Redraw then paints the whole picture into the
 * window's own frame. Paint also works out how far the text can scroll, so code that needs the
 * range must paint first. OK closes the window and sends the note with the call's identity taken
 * at opening; Cancel only closes it. OpenEscalateGump keeps one window for the current call.
 */
#include "community/escalate_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text_utf16.h"
#include "community/gm_calls.h"
#include "community/link_func.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/thumb.h"

namespace {

constexpr uint16_t kInkColour = 2144;
constexpr int32_t kMiddlePieces = 1;
constexpr int32_t kPromptLeft = 90;
constexpr int32_t kPromptTop = 61;
constexpr int32_t kTextLeft = 40;
constexpr int32_t kClipTop = 60;
constexpr int32_t kSeparatorGap = 35;
constexpr int32_t kTextGap = 50;
// The caret's line counts while the note is empty.
constexpr int32_t kLineHeight = 18;
// Repeats of a repaint whose scroll offset moved: the offset settles after one, never loops.
constexpr int32_t kMostRepaints = 3;
constexpr int32_t kEnter = 13;
constexpr int32_t kBackspace = 8;
constexpr int32_t kTab = 9;
constexpr int32_t kEscape = 27;
// A press and release farther apart than this moved the window: no click.
constexpr int32_t kClickSlack = 3;

// Empty text has height 0; Paint puts one line's height in its place for the caret.
int32_t WrappedHeight(const std::u16string& text, int32_t wrap) {
    if (text.empty()) return 0;
    int32_t width = 0, height = 0, baseline = 0;
    MeasureWrappedUnicodeText(text.c_str(), wrap, width, height, baseline);
    return height;
}

// The separator: the left piece at x, the middle piece tiled up to the right piece, which ends
// at right.
void DrawSeparator(CPixelBuffer& frame, const Rect& clip, int32_t x, int32_t right, int32_t y) {
    auto piece = [&](int32_t id, int32_t px, const Rect& area) {
        DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(id), area, px, y, frame.Pixels(),
                           frame.Width(), frame.Height());
    };
    const int32_t first = kEscalateSeparatorArt;
    const int32_t leftWidth = GetGumpArtWidth(first), middleWidth = GetGumpArtWidth(first + 1);
    const int32_t rightX = right - GetGumpArtWidth(first + 2);
    // The last middle tile may reach past the right piece, so it is cut there. With tiles 16 wide
    // from 50 and the right piece at 100, tiles start at 50, 66, 82 and 98, and the last shows 2
    // columns.
    Rect middleClip = clip;
    middleClip.right = std::min(clip.right, rightX);
    // A middle piece without width would never advance the loop.
    if (middleWidth > 0)
        for (int32_t px = x + leftWidth; px < rightX; px += middleWidth)
            piece(first + 1, px, middleClip);
    piece(first, x, clip);
    piece(first + 2, rightX, clip);
}

// The art comes in threes: normal at art, pressed at art + 1, hover at art + 2.
CButtonGump* AddButton(CEscalateGump* gump, int32_t x, int32_t y, int32_t art, int32_t id) {
    auto* button = new CButtonGump(x, y, 0, kPushButton, 0, &CGump::CommandCallback, art, art + 1, 0);
    button->m_HoverArt = art + 2;
    button->m_ControlId = id;
    button->m_ReportId = 1;
    CGump::Attach(button, gump, 0);
    return button;
}

} // namespace

CEscalateGump::CEscalateGump(int32_t category, CGump* page) : m_Category(category), m_Page(page) {
    m_TypeName = "escalate gump";
    m_ArtId = kEscalateBackgroundArt;
    // The call's identity is copied because the global record may move to another call while the
    // note is being typed. OnButton sends these copies and OpenEscalateGump compares them with the
    // record.
    m_CallId = g_GMCallRecord.callId;
    std::snprintf(m_IdText, sizeof m_IdText, "%s", g_GMCallRecord.idText);
    m_X = m_RestoreX = m_MinimizedX = kEscalateX;
    m_Y = m_RestoreY = m_MinimizedY = kEscalateY;
    m_Width = std::max(GetGumpArtWidth(kEscalateBackgroundArt), 1);
    m_Height = kEscalateHeight;
    GetGumpArtSize(kEscalateMinimizedArt, m_MinimizedWidth, m_MinimizedHeight);
    m_CurrentFrame = 0;
    m_Prompt = WidenString("Enter call escalation text to be passed to the GQ menu.");

    const int32_t resizeHeight = GetGumpArtHeight(kEscalateResizeArt);
    m_Thumb = new CThumbGump(256, 72, 1, m_Height - resizeHeight - 56, this, kEscalateThumbArt);
    AddButton(this, 65, 240, kEscalateOkArt, kEscalateOkCommand);
    AddButton(this, 190, 240, kEscalateCancelArt, kEscalateCancelCommand);
    auto* resize = new CButtonGump(137, m_Height - resizeHeight - 3, 0, kPushButton, 0,
                                   &CGump::ResizeVerticalCallback, kEscalateResizeArt, kEscalateResizeArt, 0);
    resize->m_HoverArt = kEscalateResizeHoverArt;
    Attach(resize, this, 0);
    // The size is unchanged, so no child moves; this call creates the frame and paints the first
    // picture.
    Resize(m_Width, m_Height, 0);
}

CEscalateGump::~CEscalateGump() {
    m_Thumb = nullptr;
}

// Returns true when it changed the scroll offset, which leaves the picture just drawn out of date.
// Prompt, separator and note are placed one below the other from a start moved up by the offset,
// so a taller prompt pushes the rest down.
bool CEscalateGump::Paint() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return false;
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    DrawVerticalThreePiece(kEscalateBackgroundArt, kMiddlePieces, *frame, 0,
                           GetGumpArtHeight(kEscalateResizeArt));
    const Rect bounds{0, 0, frame->Width(), frame->Height()};
    // Cut to the frame as well, since a small window can put these edges outside it.
    const Rect promptClip = IntersectRect(Rect{kPromptLeft, kClipTop, m_Width - 70, m_Height - 70}, bounds);
    const int32_t promptWrap = std::max(m_Width - 160, 1);
    const int32_t promptY = kPromptTop - m_ScrollOffset;
    DrawUnicodeTextWrapped(frame->Pixels(), promptWrap, frame->Width(), m_Prompt.c_str(), kPromptLeft,
                           promptY, kInkColour, promptClip, false);

    const Rect clip = IntersectRect(Rect{kTextLeft, kClipTop, m_Width - 40, m_Height - 70}, bounds);
    const int32_t separatorY = promptY + WrappedHeight(m_Prompt, promptWrap) + kSeparatorGap;
    DrawSeparator(*frame, clip, kTextLeft, m_Width - 85, separatorY);

    const int32_t wrap = std::max(m_Width - 90, 1);
    const int32_t textY = separatorY + kTextGap;
    DrawUnicodeTextWrapped(frame->Pixels(), wrap, frame->Width(), m_Text.c_str(), kTextLeft, textY,
                           kInkColour, clip, false);
    int32_t bottom = textY + std::max(WrappedHeight(m_Text, wrap), kLineHeight);
    if (m_Editing) {
        int32_t cx = 0, cy = 0;
        // Measures the first m_Caret characters to find where the underscore that marks the caret
        // goes.
        MeasureWrappedUnicodeTextN(m_Caret, m_Text.c_str(), wrap, cx, cy);
        DrawUnicodeText(frame->Pixels(), frame->Width(), u"_", kTextLeft + cx, textY + cy, kInkColour, clip);
        // Typing at the end keeps the last line in view: a bottom of 300 against a clip bottom of
        // 270 scrolls 30 further. The flag is cleared first, so the repaint does not scroll for it
        // again.
        if (m_FollowEnd && bottom > clip.bottom) {
            m_FollowEnd = false;
            m_ScrollOffset += bottom - clip.bottom;
            return true;
        }
    }
    // Adding the offset back gives the bottom as if unscrolled. For a bottom of 350 in a window
    // 300 high the range is 350 - 300 + 100 = 150; scrolled fully, the text ends at 200, 30 above
    // the clip edge at 230.
    m_ScrollRange = std::max(bottom + m_ScrollOffset - m_Height + 100, 0);
    // Erased text or a taller window can shrink the range below the offset, which is then pulled
    // back and painted again.
    if (m_ScrollOffset > m_ScrollRange) {
        m_ScrollOffset = m_ScrollRange;
        return true;
    }
    return false;
}

void CEscalateGump::Redraw() {
    for (int32_t pass = 0; pass < kMostRepaints && Paint(); ++pass) {
    }
    // A key that did not need scrolling leaves the flag set; cleared here, it cannot move the view
    // at a later repaint.
    m_FollowEnd = false;
}

void CEscalateGump::Draw(const Rect& update) {
    DrawVisibleGumpTree(update);
}

bool CEscalateGump::HitTest(int32_t x, int32_t y) {
    // A closing window still exists until its delayed deletion, but no longer takes the mouse.
    if (m_Closing) return false;
    return HitTestFrameRect(x, y);
}

void CEscalateGump::OnLeftDown(int32_t x, int32_t y) {
    StartGumpDrag(x, y);
    m_Pressed = 1;
}

void CEscalateGump::OnMouseDrag(int32_t x, int32_t y) {
    DragGumpByGrabPoint(x, y);
}

// A click starts editing with the caret at the end of the note. While editing is on, a further
// click leaves the caret where it is.
void CEscalateGump::OnLeftUp(int32_t x, int32_t y) {
    const bool click =
        m_Pressed && std::abs(x - m_GrabX) <= kClickSlack && std::abs(y - m_GrabY) <= kClickSlack;
    m_Pressed = 0;
    EndGumpDrag();
    if (!click || m_Editing) return;
    ReleaseGumpFocus();
    SetGumpFocus(this);
    m_Editing = 1;
    m_Caret = static_cast<int32_t>(m_Text.size());
    ScrollToEditing();
    Redraw();
}

// Sets the offset without painting it, so the callers redraw afterwards.
void CEscalateGump::ScrollToEditing() {
    // The range is known only after a paint at the current size.
    Redraw();
    m_ScrollOffset = m_ScrollRange;
    if (m_Thumb) m_Thumb->m_Y = m_Thumb->m_MaxY;
}

void CEscalateGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    if (extent <= 0) return;
    // The product is taken in 64 bits so that it cannot overflow. Position 50 of 200 with a range
    // of 150 gives 37, rounded down.
    const auto offset = static_cast<int32_t>(int64_t{position} * m_ScrollRange / extent);
    if (offset == m_ScrollOffset) return;
    m_ScrollOffset = offset;
    Redraw();
}

// Children beyond the middle of the old size move with the right or bottom edge; the others stay.
// Growing from 300 to 340 high moves a button at 240 to 280, while one at 100 keeps its place. The
// old size is needed for this, so the new one is stored only after the loop.
void CEscalateGump::Resize(int32_t width, int32_t height, int32_t) {
    height = std::max(height, 1);
    const int32_t dx = width - m_Width, dy = height - m_Height;
    const int32_t halfWidth = m_Width / 2, halfHeight = m_Height / 2;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (child == m_Thumb) {
            // The thumb keeps its place in the track; the track's end follows the height.
            m_Thumb->m_MaxY = std::max(m_Thumb->m_MaxY + dy, m_Thumb->m_MinY);
            m_Thumb->m_Y = std::min(m_Thumb->m_Y, m_Thumb->m_MaxY);
            continue;
        }
        if (child->m_X > halfWidth) child->m_X += dx;
        if (child->m_Y > halfHeight) child->m_Y += dy;
    }
    m_Width = std::max(width, 1);
    m_Height = height;
    // The frame and surface must have the new size before Redraw paints into them.
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    Redraw();
}

// Cases that break end in a repaint; those that return changed nothing to draw here. The caret is
// first brought into the text, since the erase and insert below use it as an index.
void CEscalateGump::OnKey(int32_t key) {
    const auto length = static_cast<int32_t>(m_Text.size());
    m_Caret = std::clamp(m_Caret, 0, length);
    switch (key) {
    case kBackspace:
        if (m_Caret == 0) return;
        --m_Caret;
        m_Text.erase(static_cast<size_t>(m_Caret), 1);
        break;
    case kKeyDelete:
        if (m_Caret >= length) return;
        m_Text.erase(static_cast<size_t>(m_Caret), 1);
        break;
    case kKeyLeft:
        if (m_Caret > 0) --m_Caret;
        break;
    case kKeyRight:
        if (m_Caret < length) ++m_Caret;
        break;
    // Up acts as Home and Down as End: the caret does not move line by line.
    case kKeyHome:
    case kKeyUp:
        m_Caret = 0;
        m_ScrollOffset = 0;
        if (m_Thumb) m_Thumb->m_Y = m_Thumb->m_MinY;
        break;
    case kKeyEnd:
    case kKeyDown:
        m_Caret = length;
        ScrollToEditing();
        break;
    // Leaving with Escape keeps the window and the typed text.
    case kEscape:
        ReleaseGumpFocus();
        return;
    case kTab:
        return;
    default: {
        if (key <= 0 || key > 0xFFFF) return;
        const auto ch = static_cast<char16_t>(key);
        // Enter is let through as a line break without needing a glyph; other characters must be
        // ones the font can draw.
        if (key != kEnter && !HasUnicodeGlyph(ch)) return;
        if (m_Text.size() >= kGMEscalationTextLimit) return;
        // Decided before the insertion, while length still matches the text: with 5 characters, a
        // caret at 5 follows the end and one at 3 does not.
        m_FollowEnd = m_Caret == length;
        m_Text.insert(static_cast<size_t>(m_Caret), 1, ch);
        ++m_Caret;
        break;
    }
    }
    Redraw();
}

// Repaints so that the caret mark disappears; the text stays as typed.
void CEscalateGump::LoseFocus() {
    if (!m_Editing) return;
    m_Editing = 0;
    Redraw();
}

// The deletion is delayed, so members stay usable for the rest of the current call, and a repeated
// close does nothing.
void CEscalateGump::Close() {
    if (m_Closing) return;
    m_Closing = 1;
    // The buttons' own handlers still run: the window goes when they are done.
    DeleteGumpLater(this);
}

void CEscalateGump::OnButton(int32_t id) {
    if (m_Closing) return;
    if (id == kEscalateOkCommand) {
        // Closing first makes a second press return at the check above, so a note is sent once.
        // The text and call identity are still there for the send.
        Close();
        SendGMCallEscalation(m_Category, m_Text, m_CallId, m_IdText);
    } else if (id == kEscalateCancelCommand) {
        Close();
    }
}

// Walks the top-level windows and acts on those of this type that are not already closing. If none
// is for the current call, a new one is opened.
void OpenEscalateGump(int32_t category, CGump* page) {
    // One note at a time: the open window comes forward while it is for this call; a window
    // left over from an earlier call gives way.
    // A window that gives way ends, and leaves the list at once: the next one is read first.
    for (CGump *gump = g_GumpListHead, *next = nullptr; gump && IsValidObject(gump); gump = next) {
        next = gump->m_Next;
        auto* open = gump->IsEscalateGump() ? static_cast<CEscalateGump*>(gump) : nullptr;
        if (!open || open->m_Closing) continue;
        // Both the number and the id text must match for the window to count as this call's.
        if (open->m_CallId == g_GMCallRecord.callId &&
            std::strcmp(open->m_IdText, g_GMCallRecord.idText) == 0) {
            open->BringToFront(0);
            return;
        }
        // Ending it through Cancel discards its note without sending it.
        open->OnButton(kEscalateCancelCommand);
    }
    CGump::Attach(new CEscalateGump(category, page), nullptr, 0);
}

// Accepts null or a window of another type and does nothing for them; the type is checked before
// the cast.
void EndEscalateGumpEditing(CGump* gump) {
    if (gump && gump->IsEscalateGump()) static_cast<CEscalateGump*>(gump)->LoseFocus();
}
