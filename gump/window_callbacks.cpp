// The callbacks that the buttons of every window share: closing, command and minimize
// forwarding, and the resize handles with the limits of each kind of window.
#include <algorithm>

#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/resize_gump.h"
#include "gump/unicode_window.h"

namespace {

constexpr int32_t kBottomMargin = 20;
constexpr int32_t kLeastFreeWidth = 93;
constexpr int32_t kLeastPanelWidth = 39;
constexpr int32_t kLeastPanelHeight = 80;

// A rubber band over the gump from width x height, attached at top level. A window low on the
// screen would get a maximum below its minimum: the minimum wins.
void OpenResizeBand(CGump* gump, int32_t width, int32_t height, int32_t minWidth, int32_t minHeight,
                    int32_t maxWidth, int32_t maxHeight, int32_t mode) {
    int32_t x = 0, y = 0;
    gump->GetScreenPosition(x, y);
    maxWidth = std::max(maxWidth, minWidth);
    maxHeight = std::max(maxHeight, minHeight);
    CGump::Attach(new CResizeGump(x, y, width, height, minWidth, minHeight, maxWidth, maxHeight, gump, mode),
                  nullptr, 0);
}

// Windows that grow only downward, to 20 pixels above the screen's bottom.
void OpenVerticalBand(CGump* gump, int32_t leastHeight) {
    int32_t x = 0, y = 0;
    gump->GetScreenPosition(x, y);
    OpenResizeBand(gump, gump->m_Width, gump->m_Height, gump->m_Width, leastHeight, gump->m_Width,
                   g_BackBufferHeight - y - kBottomMargin, 0);
}

// Windows that grow to the screen's right and bottom edges.
void OpenFreeBand(CGump* gump) {
    int32_t x = 0, y = 0;
    gump->GetScreenPosition(x, y);
    OpenResizeBand(gump, gump->m_Width, gump->m_Height, kLeastFreeWidth, kLeastFreeHeight,
                   g_BackBufferWidth - x, g_BackBufferHeight - y, 0);
}

} // namespace

void CGump::DestroyGumpCallback() {
    delete this;
}

void CGump::CloseOnRightUp() {
    SetMouseCapture(nullptr);
    delete this;
}

void CGump::CommandCallback() {
    OnCommand(m_ReportedId);
}

void CGump::MinimizeButtonCallback() {
    OnMinimizeButton();
}

void CGump::ResizeSkillsCallback() {
    OpenVerticalBand(this, kLeastVerticalHeight);
}

void CGump::ResizeVerticalCallback() {
    OpenVerticalBand(this, kLeastVerticalHeight);
}

void CGump::ResizeBulletinMessageCallback() {
    OpenVerticalBand(this, kLeastMessageHeight);
}

void CGump::ResizeGmChatCallback() {
    OpenFreeBand(this);
}

void CGump::ResizeMessengerCallback() {
    OpenFreeBand(this);
}

void CGump::ResizePartyChatCallback() {
    OpenFreeBand(this);
}

void CGump::ResizeChatCallback() {
    // On a window with a divider: the band starts from the part left of and above it.
    int32_t width = 0, height = 0;
    if (const CUnicodeWindowGump* split = AsUnicodeWindow(); split && split->GetDividerStart(width, height)) {
        OpenResizeBand(this, width + 5, height + 4, kLeastPanelWidth, kLeastPanelHeight, m_Width - 60,
                       m_Height - 8, 1);
        return;
    }
    const CGump* window = m_Parent && IsValidObject(m_Parent) ? m_Parent : this;
    OpenResizeBand(this, m_Width + 5, m_Height + 4, kLeastPanelWidth, kLeastPanelHeight, window->m_Width - 60,
                   window->m_Height - 8, 1);
}
