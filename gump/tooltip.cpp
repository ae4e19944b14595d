/*
 * Decides at a repaint whether the gump under the mouse gets a tooltip, and builds it.
 * ShowTooltipForRepaint compares the hovered gump and its text with the remembered pair: a change
 * restarts the delay, and an unchanged pair that outlasts it yields a new CTooltipGump. That gump
 * wraps the text in markup, tries widths until the shape is flat enough, and hands the markup to
 * an HTML child over a checkered background. Apart from this, LookupTooltipText finds texts by
 * number in string tables opened at first use.
 */
#include "gump/tooltip.h"

#include <algorithm>
#include <cstring>

#include "base/cliloc.h"
#include "base/languages.h"
#include "base/string_tables.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/gump_list.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"

// Index into the three opening tags of CTooltipGump: 0 is the first, and values outside 0 to 2 are
// clamped there. The option hooks at the end keep it current.
int32_t g_TooltipFont = 1;

namespace {

constexpr int32_t kBackgroundArt = 9274;
// Outlined, frameless, without a scroll bar or caret.
constexpr int32_t kTooltipHtmlFlags = 32902;

struct TooltipTable {
    const char* name;
    // Subtracted from the id to get the index in the table.
    int32_t firstId;
    CStringTable* table;
};

bool g_TablesOpened = false;
// Checked in this order: the first matching range wins.
TooltipTable g_Tables[] = {
    {"gt_5400", 5400, nullptr}, {"gt_5000", 5000, nullptr}, {"gt_4000", 4000, nullptr},
    {"gt_2400", 2400, nullptr}, {"gt_2310", 2310, nullptr}, {"gt_2000", 2000, nullptr},
    {"gt_1010", 1010, nullptr}, {"gt_0000", 0, nullptr},    {"tooltips", 100000, nullptr}};

// The hover remembered when it last changed.
CGump* g_TooltipHoverGump = nullptr;
CWideString g_TooltipHoverText;
// When the remembered gump and text were first seen together; the delay counts from here.
uint32_t g_TooltipHoverTick = 0;

// A copy of at most kTooltipTextLimit characters.
CWideString Bounded(const CWideString& text) {
    if (text.GetLength() <= kTooltipTextLimit) return text;
    std::u16string cut(text.GetText(), static_cast<size_t>(kTooltipTextLimit));
    return CWideString(cut.c_str());
}

void OpenTables() {
    if (g_TablesOpened) return;
    // Set before the tables open, so a table that stays null is skipped by lookups and not tried
    // again until ForgetTooltipTables.
    g_TablesOpened = true;
    const char* code = GetLanguageCode();
    for (TooltipTable& entry : g_Tables)
        entry.table = OpenStringTable(entry.name, code ? code : "", entry.name, false, false, false);
}

} // namespace

const CWideString* LookupTooltipText(int32_t id) {
    if (id < 0) return nullptr;
    OpenTables();
    for (const TooltipTable& entry : g_Tables) {
        if (!entry.table || id < entry.firstId) continue;
        const int32_t index = id - entry.firstId;
        // An index past the end goes on to the next range: 5005 is entry 5 of gt_5000, but if that
        // table is shorter, entry 1005 of gt_4000 is tried.
        if (index < entry.table->GetCount()) return entry.table->GetString(index);
    }
    if (id >= 500000) {
        // The result points into this one static string, which the next lookup that gets here
        // overwrites; a caller that keeps the text must copy it.
        static CWideString localized;
        localized = Bounded(GetLocalizedString(id, 0, 1));
        if (!localized.IsEmpty()) return &localized;
    }
    return nullptr;
}

// Drops the pointers without freeing anything here; the next lookup opens the tables again with
// the language code of that moment.
void ForgetTooltipTables() {
    g_TablesOpened = false;
    for (TooltipTable& entry : g_Tables)
        entry.table = nullptr;
}

CTooltipGump::CTooltipGump(int32_t x, int32_t y, const CWideString& text) {
    m_X = x;
    m_Y = y;
    const CWideString bounded = Bounded(text);
    // A text this long goes in as it is, without the centring and font tags.
    if (bounded.GetLength() >= 1000) {
        m_Markup = bounded;
    } else {
        static const char* const kOpen[] = {"<CENTER><BASEFONT SIZE 7>", "<CENTER><BASEFONT SIZE 4>",
                                            "<CENTER><BASEFONT SIZE 1>"};
        m_Markup.AssignNarrow(kOpen[std::clamp(g_TooltipFont, 0, 2)]);
        m_Markup += bounded;
        m_Markup += CWideString("</CENTER>");
    }
    m_Html = new CHtmlGump(this, 0, kTooltipHtmlFlags, 0, 1);
    // The narrowest layout at least twice as wide as high.
    CHtmlDocument layout(m_Markup.GetText(), kTooltipHtmlFlags, g_OptionToolTipTextColor);
    int32_t laidWidth = 0, laidHeight = 0;
    const int32_t widest = std::max(g_BackBufferWidth, 640);
    // The integer division exceeds 1 once the width is at least twice the height: at height 36, 65
    // / 36 is 1 and goes on, 81 / 36 is 2 and stops. The height test also prevents a division by
    // zero. If no width fits, the last measurement stands.
    for (int32_t width = 65; width <= widest; width += 16) {
        layout.Measure(width, laidWidth, laidHeight);
        if (laidHeight > 0 && width / laidHeight > 1) break;
    }
    m_BackgroundWidth = laidWidth + 6;
    m_BackgroundHeight = laidHeight + 2;
    CPixelBuffer* frame = CreateSurface(m_BackgroundWidth, m_BackgroundHeight);
    // A see-through background: every other pixel of the tiled art.
    int32_t artWidth = 0, artHeight = 0;
    // An art size of 0 would keep the tiling loops from ever advancing.
    if (frame && GetGumpArtSize(kBackgroundArt, artWidth, artHeight) && artWidth > 0 && artHeight > 0) {
        for (int32_t ty = 0; ty < m_Height; ty += artHeight)
            for (int32_t tx = 0; tx < m_Width; tx += artWidth)
                DrawGumpArt(CheckerSpan, kBackgroundArt, tx, ty, frame->Pixels(), frame->Width(),
                            frame->Height());
    }
    m_Html->SetText(m_Markup.GetText(), g_OptionToolTipTextColor);
    m_Html->SetRect(2, 2, m_Width - 4, m_Height - 4);
    Attach(this, nullptr, 0);
}

void CTooltipGump::OnRightUp(int32_t, int32_t) {
    // The gump destroys itself, so a caller must not touch it after this call or after
    // OnMouseLeave.
    delete this;
}

void CTooltipGump::OnMouseLeave() {
    delete this;
}

CGump* ShowTooltipForRepaint() {
    if (!g_OptionUseToolTips) return nullptr;
    int32_t mouseX = 0, mouseY = 0, cursorWidth = 0, cursorHeight = 0;
    GetMousePosition(mouseX, mouseY);
    GetCursorSize(cursorWidth, cursorHeight);
    CGump* gump = HoverGumpAt(mouseX, mouseY, 0);
    // Leaves the remembered hover as it was: going over empty space and back to the same gump and
    // text does not restart the delay.
    if (!gump || std::strcmp(gump->GetTypeName(), "tutorial gump") == 0) return nullptr;
    int32_t localX = mouseX, localY = mouseY;
    gump->ScreenToLocal(localX, localY);
    const CWideString text = Bounded(gump->GetTooltipText(localX, localY));
    const uint32_t now = g_TickSource();
    // The text counts too, since one gump can give different texts at different points; a
    // difference in case alone is no change.
    if (gump != g_TooltipHoverGump || !text.EqualsNoCase(g_TooltipHoverText)) {
        g_TooltipHoverGump = gump;
        g_TooltipHoverText = text;
        g_TooltipHoverTick = now;
        return nullptr;
    }
    const uint32_t delay = static_cast<uint32_t>(std::max(g_OptionToolTipPreDelay, 0));
    // The delay must be exceeded: with 500 and a hover first seen at tick 1000, the tooltip can
    // appear from 1501 on. An empty text is remembered but not shown.
    if (TickDifference(now, g_TooltipHoverTick) <= delay || text.IsEmpty()) return nullptr;
    // Built at 0,0 first because its place depends on the size the layout gives it.
    auto* tooltip = new CTooltipGump(0, 0, text);
    // Opens to the left of a mouse beyond 320 and above one beyond 240: at 400,300 a 120 x 40
    // tooltip goes to 280,260. Otherwise it starts right of the cursor, or at the mouse itself if
    // the cursor is wider than 250.
    const int32_t x = mouseX > 320         ? mouseX - tooltip->m_Width
                      : cursorWidth <= 250 ? mouseX + cursorWidth
                                           : mouseX;
    const int32_t y = mouseY > 240 ? mouseY - tooltip->m_Height : mouseY;
    if (x < g_BackBufferWidth && y < g_BackBufferHeight) {
        tooltip->m_X = x;
        tooltip->m_Y = y;
        return tooltip;
    }
    delete tooltip;
    return nullptr;
}

void ResetTooltipState() {
    g_TooltipHoverGump = nullptr;
    g_TooltipHoverText = CWideString();
    g_TooltipHoverTick = 0;
}

// The remembered pointer is only compared, but a new gump at the same address with the same text
// would otherwise inherit the old delay.
void ForgetTooltipHover(const CGump* gump) {
    if (gump && g_TooltipHoverGump == gump) ResetTooltipState();
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("ToolTipFont", [](int32_t font) { g_TooltipFont = font; }) &&
    AddSettingsKeyHook(kKeyToolTipFont, [](std::string_view) { g_TooltipFont = g_OptionToolTipFont; });

} // namespace
