/*
 * Lays the typed line out as pixels and copies the rows that need redrawing to the gump layer. A
 * new line is attached first and then handed to the 8-bit or the UTF-16 layout, which measures the
 * text, sets the position and draws into one buffer shared by all speech lines. The latest layout
 * therefore decides what is shown. Painting only reads that buffer, so a layout must come before
 * it.
 */
#include "windows/speech_line.h"

#include <algorithm>
#include <cstdio>

#include "base/tick.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/mouse.h"
#include "platform/window.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "world/view_size.h"

std::vector<uint16_t> g_SpeechLinePixels;
uint32_t g_LastFrameCounterTick = 0;

namespace {

constexpr int32_t kUnicodeTextLevel = 30;
constexpr uint16_t kOutlineColour = 1;
// A view this close to the screen's height loses its bottom rows under the screen's edge
// (a title bar pushes the window down); the line then keeps this far above the edge.
constexpr int32_t kTitleBarRoom = 20;
constexpr int32_t kScreenEdgeRoom = 25;

int32_t ScreenHeight() {
    int width = 0, height = 0;
    platform::GetDesktopSize(width, height);
    return height;
}

// The top of a line of that height: on the game area's bottom edge, or, on a screen hardly
// taller than the view, raised to stay on the screen. Both forms of the line place
// themselves by it, so that neither sits below what the screen shows.
int32_t LineTop(int32_t height) {
    const int32_t screen = ScreenHeight();
    if (GetViewHeight() >= screen - kTitleBarRoom) return screen - height - kScreenEdgeRoom;
    return GetViewHeight() - height;
}

} // namespace

CSpeechLineGump::CSpeechLineGump(const char* text, uint16_t hue, uint16_t font) {
    Construct();
    SetText(text, hue, font);
}

CSpeechLineGump::CSpeechLineGump(const char16_t* text, uint16_t hue, uint16_t font) {
    Construct();
    SetUnicodeText(text, hue, font);
}

void CSpeechLineGump::Construct() {
    m_X = 0;
    const int32_t screen = ScreenHeight();
    // A provisional top, for the text's height is not known yet. The layout that follows replaces
    // it by LineTop, unless SetText returns early for lack of a size.
    m_Y = GetViewHeight() >= screen - kTitleBarRoom ? screen - 45 : GetViewHeight();
    Attach(this, nullptr, 0);
}

uint16_t* CSpeechLineGump::Pixels(int32_t width, int32_t height) {
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (g_SpeechLinePixels.size() < needed) g_SpeechLinePixels.assign(needed, 0);
    // The buffer may be larger than this line and still hold an older one, so the part about to be
    // used is cleared on each layout.
    std::fill_n(g_SpeechLinePixels.begin(), needed, uint16_t{0});
    m_Width = m_Pitch = width;
    m_Height = height;
    return g_SpeechLinePixels.data();
}

void CSpeechLineGump::SetText(const char* text, uint16_t hue, uint16_t font) {
    BringToFront(1);
    std::string line = text ? text : "";
    if (g_ConfigFrameCounter) {
        const uint32_t now = g_TickSource();
        // Unsigned subtraction stays right when the tick counter wraps. The time runs between two
        // 8-bit layouts: 16 ms gives 1000 / 16 = 62 fps, and two layouts in the same tick give 0
        // instead of a division by zero.
        const uint32_t elapsed = now - g_LastFrameCounterTick;
        const uint32_t fps = elapsed ? 1000u / elapsed : 0u;
        g_LastFrameCounterTick = now;
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%3u fps ", fps);
        line = prefix + line;
    }
    // Starting from the present size is what lets a font that is not loaded keep it.
    int32_t width = m_Width, height = m_Height, offset = 0;
    if (IsFontLoaded(font)) {
        MeasureFontText(font, line.c_str(), width, height, offset);
        width = std::max(width, 2);
        height = std::max(height, 1);
    }
    if (width <= 0 || height <= 0) return;
    m_X = 0;
    m_Y = LineTop(height);
    uint16_t* pixels = Pixels(width, height);
    DrawFontText(0, offset, font, hue, line.c_str(), pixels, width, Rect{0, 0, width, height});
}

void CSpeechLineGump::SetUnicodeText(const char16_t* text, uint16_t hue, uint16_t) {
    BringToFront(1);
    // The Unicode font is a global setting that both measuring and drawing read, so it is put back
    // only after the text is drawn.
    const int32_t savedFont = GetUnicodeFont();
    SetUnicodeFont(g_OptionBarkFontNumber);
    int32_t width = 0, height = 0, offset = 0;
    MeasureUnicodeText(text, width, height, offset);
    // One pixel is added on each side for the outline, and the text is drawn from 1 instead of 0
    // to match: text of 50 by 14 takes 52 by 16.
    width = std::max(width + 2, 2);
    height = std::max(height + 2, 1);
    m_X = 0;
    m_Y = LineTop(height);
    uint16_t* pixels = Pixels(width, height);
    // The speech line takes the hue number itself as the entry, unlike the barks.
    DrawUnicodeText(pixels, width, text, 1, offset + 1, HueColors(hue)[kUnicodeTextLevel],
                    Rect{0, 0, width, height});
    SetUnicodeFont(savedFont);
    OutlineGlyphs(pixels, width, height, kOutlineColour);
}

void CSpeechLineGump::Draw(const Rect& update) {
    if (!m_Visible || m_Width <= 0 || m_Height <= 0) return;
    // FreeSpeechLinePixels may have emptied the buffer while this gump still has its size; nothing
    // is drawn until the next layout fills it again.
    if (g_SpeechLinePixels.size() < static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height)) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    const Rect screen{x, y, x + m_Width, y + m_Height};
    if (!RectsIntersect(screen, update)) return;
    const Rect clip = IntersectRect(screen, update);
    const uint16_t* source = g_SpeechLinePixels.data() + static_cast<size_t>(clip.top - y) * m_Width +
                             static_cast<size_t>(clip.left - x);
    BlitToGumpLayer(clip, source, m_Width, true);
}

uint64_t CSpeechLineGump::DrawnState() const {
    return HashDrawnPixels(g_SpeechLinePixels.data(), g_SpeechLinePixels.size());
}

void CSpeechLineGump::OnLeftDown(int32_t, int32_t) {
    SetMouseCapture(nullptr);
}
void CSpeechLineGump::OnLeftUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
}
void CSpeechLineGump::OnRightDown(int32_t, int32_t) {
    SetMouseCapture(nullptr);
}
void CSpeechLineGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
}

void FreeSpeechLinePixels() {
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    std::vector<uint16_t>().swap(g_SpeechLinePixels);
    g_LastFrameCounterTick = 0;
}
