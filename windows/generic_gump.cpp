#include "windows/generic_gump.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/alias_tables.h"
#include "base/cliloc.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/control_drawing.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/gump_list.h"
#include "gump/html_gump.h"
#include "gump/tooltip.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "platform/double_click.h"
#include "windows/bark_gump.h"
#include "windows/window_func.h"
#include "world/player.h"

namespace {

constexpr uint16_t kArtAliasBase = 0x4000;
constexpr int32_t kTextColourLevel = 30;
constexpr uint16_t kOutlineColour = 1;
constexpr uint16_t kHighlightFrame = 0x7FC0;
constexpr uint16_t kHalfMask555 = 0x7DEF;
constexpr int32_t kTileHueWhite = 60000;
constexpr int32_t kHtmlWithBackground = 0x2002;
constexpr int32_t kHtmlWithoutBackground = 0x2082;
constexpr int32_t kHtmlScrollColour = 0x7BDE;
constexpr int32_t kVirtueLabelX = 155;
constexpr int32_t kVirtueLabelY = 165;
constexpr int32_t kVirtueTextBase = 1051000;
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyDelete = 0xE02E;
constexpr int32_t kKeyEnd = 0xE023;
constexpr int32_t kKeyDown = 0xE028;

// Art, then the three hues a virtue is shown in.
constexpr int32_t kVirtues[8][4] = {
    {108, 1153, 2403, 2405}, {110, 1546, 1551, 42}, {105, 2212, 2215, 52}, {111, 2405, 2301, 1152},
    {112, 234, 2117, 32},    {107, 17, 617, 317},   {109, 2209, 2211, 66}, {106, 1347, 1351, 97},
};

int32_t g_LastHoverX = -1;
int32_t g_LastHoverY = -1;

int32_t ClampCoordinate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kGumpCoordinateLimit, kGumpCoordinateLimit));
}

int32_t ClampExtent(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kGumpCoordinateLimit));
}

// The largest screen a server lays its gumps out for: the large game view.
constexpr int32_t kLayoutScreenWidth = 800;
constexpr int32_t kLayoutScreenHeight = 600;
// What all the elements of one layout may cover together, every page counted: 32 such screens,
// far more than a gump of many pages with a background, panes and art on each needs.
constexpr int64_t kLayoutAreaLimit = int64_t{32} * kLayoutScreenWidth * kLayoutScreenHeight;

// An element shows no more at once than the screen holds, or than the largest screen a layout is
// made for when this one is smaller (its gumps stay whole there, to be dragged into sight). A box
// the layout makes larger is cut to that size where the layout is read: drawing a frame, tiled
// art, an entry's text or an HTML pane with its frame and scroll bar costs what can be seen, not
// what the layout claims (twelve panes claiming 2^31 - 1 pixels a side each drew a frame over
// 4096 x 4096 pixels and kept a buffer of that size: seconds for one message). With the limit on
// the whole layout (kLayoutAreaLimit), a layout of 2048 elements costs as much at most.
int32_t ElementExtent(int64_t value, bool across) {
    const int32_t screen = across ? std::max(g_BackBufferWidth, kLayoutScreenWidth)
                                  : std::max(g_BackBufferHeight, kLayoutScreenHeight);
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::min(screen, kGumpCoordinateLimit)));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Signed decimal numbers separated by white space; reading stops at the first word that is
// not one, and every number not read is 0. A number past the 32-bit range is clamped.
class CNumbers {
public:
    CNumbers(std::string_view text, size_t count) : m_Values(count, 0) {
        size_t pos = 0;
        for (size_t n = 0; n < count; ++n) {
            while (pos < text.size() && IsBlank(text[pos]))
                ++pos;
            bool negative = false;
            if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
            if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') break;
            int64_t value = 0;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                value = std::min<int64_t>(value * 10 + (text[pos] - '0'), int64_t{1} << 32);
                ++pos;
            }
            if (negative) value = -value;
            m_Values[n] = static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                                   std::numeric_limits<int32_t>::max()));
        }
    }
    int32_t operator[](size_t n) const { return n < m_Values.size() ? m_Values[n] : 0; }

private:
    std::vector<int32_t> m_Values;
};

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos]))
            ++pos;
        if (pos > start) words.push_back(text.substr(start, pos - start));
    }
    return words;
}

int32_t ParseNumberWord(std::string_view word) {
    return CNumbers(word, 1)[0];
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const CAliasTable* ArtAliases() {
    return g_AliasTables.Get(CAliasTables::kArt);
}

// The alias of an item art (the art without the 0x4000), with the alias entry's hue.
struct CAliasedArt {
    int32_t art = 0;
    int32_t hue = 0;
    bool aliased = false;
};
CAliasedArt ResolveItemArt(int32_t art) {
    CAliasedArt out{art, 0, false};
    const CAliasTable* aliases = ArtAliases();
    if (!aliases || art < 0 || art >= 0x10000 - kArtAliasBase) return out;
    const auto id = static_cast<uint16_t>(art + kArtAliasBase);
    if (!aliases->HasAlias(id)) return out;
    out.aliased = true;
    out.hue = aliases->GetAliasHue(id);
    const uint16_t resolved = aliases->ResolveAlias(id, 0);
    // An alias into the land art draws nothing useful: the art stays.
    if (resolved >= kArtAliasBase) out.art = resolved - kArtAliasBase;
    return out;
}

bool ItemArtSize(int32_t art, int32_t& width, int32_t& height) {
    width = height = 0;
    if (art < 0 || art >= 0x10000 - kArtAliasBase) return false;
    return GetArtImageSize(static_cast<uint32_t>(art + kArtAliasBase), width, height);
}

void GumpArtSize(int32_t id, int32_t& width, int32_t& height) {
    width = height = 0;
    if (id >= 0) GetGumpArtSize(static_cast<uint32_t>(id), width, height);
}

// Draws item art into a cleared buffer, keeping the world view's target as it was.
void DrawItemArtInto(CPixelBuffer& buffer, int32_t art, int32_t x, int32_t y, SpanRoutine span) {
    if (art < 0 || art >= 0x10000 - kArtAliasBase) return;
    uint16_t* const pixels = g_ArtTargetPixels;
    const int32_t pitch = g_ArtTargetPitch, rows = g_ArtTargetRows;
    const int64_t origin = g_ArtTargetOrigin;
    SetArtTarget(buffer.Pixels(), buffer.Width(), buffer.Height());
    DrawArtClipped(span, GetArtData(static_cast<uint32_t>(art + kArtAliasBase)),
                   Rect{0, 0, buffer.Width(), buffer.Height()}, x, y);
    SetArtTarget(pixels, pitch, rows, origin);
}

uint16_t To565(uint16_t p) {
    return static_cast<uint16_t>((p >> 5) << 6 | (p & 0x1F));
}

// A width x height scratch buffer for one element (never larger than the element box).
CPixelBuffer Scratch(int32_t width, int32_t height) {
    return CPixelBuffer(static_cast<uint16_t>(std::clamp(width, 0, kGumpCoordinateLimit)),
                        static_cast<uint16_t>(std::clamp(height, 0, kGumpCoordinateLimit)));
}

// Copies the non-zero pixels of a scratch buffer to x, y of the surface, clipped to it;
// convert555 turns 555 pixels into the back buffer's 565 form.
void CopyScratch(const CPixelBuffer& scratch, CPixelBuffer& surface, int32_t x, int32_t y, bool convert555) {
    const bool convert = convert555 && g_Use565;
    for (int32_t row = 0; row < scratch.Height(); ++row) {
        const int32_t sy = y + row;
        if (sy < 0 || sy >= surface.Height()) continue;
        for (int32_t column = 0; column < scratch.Width(); ++column) {
            const int32_t sx = x + column;
            if (sx < 0 || sx >= surface.Width()) continue;
            const uint16_t p = scratch.At(column, row);
            if (p) surface.At(sx, sy) = convert ? To565(p) : p;
        }
    }
}

// The virtue label: a dimmed, framed box under the text.
void CopyHighlighted(const CPixelBuffer& scratch, CPixelBuffer& surface, int32_t x, int32_t y) {
    const int32_t width = scratch.Width(), height = scratch.Height();
    for (int32_t row = 0; row < height; ++row) {
        const int32_t sy = y + row;
        if (sy < 0 || sy >= surface.Height()) continue;
        for (int32_t column = 0; column < width; ++column) {
            const int32_t sx = x + column;
            if (sx < 0 || sx >= surface.Width()) continue;
            uint16_t& target = surface.At(sx, sy);
            if (row == 0 || column == 0 || row == height - 1 || column == width - 1) target = kHighlightFrame;
            const uint16_t p = scratch.At(column, row);
            target = p ? p : static_cast<uint16_t>((target >> 1) & kHalfMask555);
        }
    }
}

} // namespace

std::u16string CropGumpText(const std::u16string& text, int32_t boxWidth) {
    const int32_t dots = GetUnicodeTextWidth(u"...");
    const int32_t length = static_cast<int32_t>(text.size());
    if (GetUnicodeTextWidth(text.c_str()) <= boxWidth) return text;
    int32_t j = 0;
    while (j < length && GetUnicodeTextWidthN(j, text.c_str()) + dots < boxWidth)
        ++j;
    return text.substr(0, static_cast<size_t>(std::max(j - 1, 0))) + u"...";
}

namespace {

// Each Render function draws the element with its top left at x, y of the surface.
void RenderText(const CGenericGumpElement& element, CPixelBuffer& surface, int32_t x, int32_t y) {
    if (element.m_Width <= 0 || element.m_Height <= 0) return;
    CPixelBuffer scratch = Scratch(element.m_Width, element.m_Height);
    const uint16_t colour = HueColors(static_cast<uint32_t>(element.m_ArtId))[kTextColourLevel];
    const Rect clip{0, 0, scratch.Width(), scratch.Height()};
    if (element.m_Type == kElementCroppedText) {
        const std::u16string shown = CropGumpText(element.m_Text, element.m_Width);
        DrawUnicodeText(scratch.Pixels(), scratch.Width(), shown.c_str(), 1, 1, colour, clip);
    } else {
        std::u16string shown = element.m_Text;
        if (element.m_Type == kElementTextEntry && element.m_State) shown += u'_';
        DrawUnicodeTextWrapped(scratch.Pixels(), scratch.Width(), scratch.Width(), shown.c_str(), 1, 1,
                               colour, clip, false);
    }
    OutlineGlyphs(scratch.Pixels(), scratch.Width(), scratch.Height(), kOutlineColour);
    if (element.m_Highlighted && !g_Use565)
        CopyHighlighted(scratch, surface, x, y);
    else
        CopyScratch(scratch, surface, x, y, true);
}

void RenderGumpArt(const CGenericGumpElement& element, CPixelBuffer& surface, int32_t x, int32_t y) {
    const int32_t id = element.m_State ? element.m_ArtId2 : element.m_ArtId;
    if (id < 0) return;
    SpanRoutine span = CopyOpaqueSpan;
    if (element.m_Hue != 0) {
        span = OpaqueHueSpan;
        g_DrawHue = element.m_Hue;
    }
    DrawGumpArt(span, static_cast<uint32_t>(id), x, y, surface.Pixels(), surface.Width(), surface.Height());
}

void RenderTile(const CGenericGumpElement& element, CPixelBuffer& surface, int32_t x, int32_t y) {
    if (element.m_Width <= 0 || element.m_Height <= 0) return;
    const CAliasedArt art = ResolveItemArt(element.m_ArtId);
    const int32_t hue = art.hue != 0 ? art.hue : element.m_Hue;
    CPixelBuffer scratch = Scratch(element.m_Width, element.m_Height);
    g_DrawHue = hue;
    DrawItemArtInto(scratch, art.art, 0, 0, hue != 0 ? HueSpan : CopySpan);
    CopyScratch(scratch, surface, x, y, true);
}

void RenderTileButtonArt(const CGenericGumpElement& element, CPixelBuffer& surface, int32_t x, int32_t y) {
    if (element.m_Width <= 0 || element.m_Height <= 0) return;
    const CAliasedArt art = ResolveItemArt(element.m_TileArt);
    const int32_t hue = art.hue != 0 ? art.hue : element.m_TileHue;
    CPixelBuffer scratch = Scratch(element.m_Width, element.m_Height);
    SpanRoutine span = CopySpan;
    if (hue != 0) {
        span = HueSpan;
        g_DrawHue = hue > kTileHueWhite ? 1 : hue - 1;
    }
    DrawItemArtInto(scratch, art.art, element.m_TileX, element.m_TileY, span);
    CopyScratch(scratch, surface, x, y, true);
}

void RenderFrame(const CGenericGumpElement& element, CPixelBuffer& surface, int32_t x, int32_t y) {
    if (element.m_Width <= 0 || element.m_Height <= 0 || element.m_ArtId < 0) return;
    CPixelBuffer scratch = Scratch(element.m_Width, element.m_Height);
    DrawNinePieceFrame(static_cast<uint32_t>(element.m_ArtId), scratch, true);
    // Gump art is already in the back buffer's form.
    CopyScratch(scratch, surface, x, y, false);
}

void RenderChecker(const CGenericGumpElement& element, CPixelBuffer& surface, int32_t x, int32_t y) {
    const int32_t top = std::max(y, 0), left = std::max(x, 0);
    const int32_t bottom = std::min(y + element.m_Height, static_cast<int32_t>(surface.Height()));
    const int32_t right = std::min(x + element.m_Width, static_cast<int32_t>(surface.Width()));
    for (int32_t row = top; row < bottom; ++row)
        for (int32_t column = left; column < right; ++column)
            if (((column - x) & 1) == ((row - y) & 1)) surface.At(column, row) = 0;
}

void ShowHtml(CGenericGumpElement& element, bool shown) {
    auto& html = static_cast<CGenericGumpHtmlElement&>(element);
    if (html.m_HtmlView && IsValidObject(html.m_HtmlView)) html.m_HtmlView->m_Visible = shown ? 1 : 0;
}

// Hides the panes of a subtree that is not shown.
void HideHtml(CGenericGumpElement& element) {
    if (element.IsHtml()) ShowHtml(element, false);
    for (auto& child : element.m_Children)
        HideHtml(*child);
}

// Shows the panes of a shown subtree, and hides those of its children that are not shown.
void ShowPanes(CGenericGumpElement& element) {
    if (element.IsHtml()) ShowHtml(element, true);
    for (auto& child : element.m_Children) {
        if (element.ShowsChild(*child))
            ShowPanes(*child);
        else
            HideHtml(*child);
    }
}

// Every element of the tree after its children, in list order.
template <typename Visit> void VisitPostOrder(const CGenericGumpElement& element, Visit& visit) {
    for (const auto& child : element.m_Children)
        VisitPostOrder(*child, visit);
    visit(element);
}

// The far corner of the element and of its shown children: the gump's size.
void ShownExtent(const CGenericGumpElement& element, int64_t& width, int64_t& height) {
    width = std::max(width, static_cast<int64_t>(element.m_X) + element.m_Width);
    height = std::max(height, static_cast<int64_t>(element.m_Y) + element.m_Height);
    for (const auto& child : element.m_Children)
        if (element.ShowsChild(*child)) ShownExtent(*child, width, height);
}

// Joins the parts within a rectangle of the boxes the element and its shown children draw in.
void JoinShownBoxes(const CGenericGumpElement& element, const Rect& within, Rect& joined) {
    if (element.m_Width > 0 && element.m_Height > 0) {
        const Rect box = IntersectRect(
            Rect{element.m_X, element.m_Y, element.m_X + element.m_Width, element.m_Y + element.m_Height},
            within);
        if (!box.IsEmpty())
            joined = joined.IsEmpty()
                         ? box
                         : Rect{std::min(joined.left, box.left), std::min(joined.top, box.top),
                                std::max(joined.right, box.right), std::max(joined.bottom, box.bottom)};
    }
    for (const auto& child : element.m_Children)
        if (element.ShowsChild(*child)) JoinShownBoxes(*child, within, joined);
}

void RenderBoxed(const CGenericGumpElement& element, CPixelBuffer& surface, int32_t x, int32_t y) {
    switch (element.m_Type) {
    case kElementTilePic:
        RenderTile(element, surface, x, y);
        break;
    case kElementResizePic:
        RenderFrame(element, surface, x, y);
        break;
    case kElementText:
    case kElementTextEntry:
    case kElementCroppedText:
        RenderText(element, surface, x, y);
        break;
    case kElementCheckerTrans:
        RenderChecker(element, surface, x, y);
        break;
    case kElementGumpPicTiled:
        if (element.m_ArtId >= 0)
            TileGumpArtRect(x, y, element.m_Width, element.m_Height, static_cast<uint32_t>(element.m_ArtId),
                            surface, false);
        break;
    default:
        break;
    }
}

} // namespace

// ---- elements ------------------------------------------------------------------------------

void CGenericGumpElement::Render(CPixelBuffer& surface, int32_t viewX, int32_t viewY) {
    const int32_t x = m_X - viewX, y = m_Y - viewY;
    // The boxed kinds draw within their box: one that lies off the buffer costs nothing, however
    // many the layout holds. Gump art clips itself, at the size of the art its state shows.
    const bool inside = x < surface.Width() && y < surface.Height() && x + m_Width > 0 && y + m_Height > 0;
    switch (m_Type) {
    case kElementGumpPic:
    case kElementButton:
    case kElementCheckBox:
    case kElementRadio:
        RenderGumpArt(*this, surface, x, y);
        break;
    case kElementButtonTileArt:
        RenderGumpArt(*this, surface, x, y);
        if (inside) RenderTileButtonArt(*this, surface, x, y);
        break;
    default:
        if (inside) RenderBoxed(*this, surface, x, y);
        break;
    }
    for (auto& child : m_Children)
        if (ShowsChild(*child)) child->Render(surface, viewX, viewY);
}

CGenericGumpElement* CGenericGumpElement::ElementAt(int32_t x, int32_t y) {
    CGenericGumpElement* found = nullptr;
    for (auto& child : m_Children)
        if (ShowsChild(*child))
            if (CGenericGumpElement* hit = child->ElementAt(x, y)) found = hit;
    if (found) return found;
    return m_Type != kElementGroup && Contains(x, y) ? this : nullptr;
}

void CGenericGumpElement::Hover(int32_t x, int32_t y, CGenericGump& gump) {
    if (x != -1 || y != -1) {
        if (m_HoverX == -1 && m_HoverY == -1) OnEnter(x, y, gump);
    } else if (m_HoverX != -1 || m_HoverY != -1) {
        OnLeave(x, y, gump);
    }
    m_HoverX = x;
    m_HoverY = y;
}

int32_t CGenericGumpElement::Press(int32_t, int32_t, CGenericGump& gump) {
    switch (m_Type) {
    case kElementButton:
    case kElementButtonTileArt:
        gump.m_PressedElement = this;
        m_State = 1;
        gump.Rebuild();
        break;
    case kElementCheckBox:
    case kElementRadio:
        gump.m_PressedElement = this;
        break;
    case kElementTextEntry:
        gump.FocusEntry(*this);
        break;
    default:
        break;
    }
    return 1;
}

int32_t CGenericGumpElement::Release(int32_t x, int32_t y, CGenericGump& gump) {
    gump.m_PressedElement = nullptr;
    const bool inside = Contains(x, y);
    switch (m_Type) {
    case kElementButton:
    case kElementButtonTileArt:
        if (inside && (m_ButtonFlags & kButtonReplies)) {
            gump.SendReply(m_Id);
            gump.Close();
            return 0;
        }
        if (inside && (m_ButtonFlags & kButtonChangesPage)) gump.ChangePage(*this, m_Param);
        m_State = 0;
        gump.Rebuild();
        break;
    case kElementCheckBox:
        if (inside) {
            m_State = m_State ? 0 : 1;
            gump.Rebuild();
        }
        break;
    case kElementRadio:
        if (inside) {
            gump.SelectRadio(*this);
            gump.Rebuild();
        }
        break;
    default:
        break;
    }
    return 1;
}

CGenericGumpHtmlElement::~CGenericGumpHtmlElement() {
    if (m_HtmlView && IsValidObject(m_HtmlView)) delete m_HtmlView;
}

CGenericGumpElement* CGenericGumpHtmlElement::ElementAt(int32_t x, int32_t y) {
    if (!Contains(x, y) || !m_HtmlView || !IsValidObject(m_HtmlView)) return nullptr;
    return m_HtmlView->HitTest(x - m_X, y - m_Y) ? this : nullptr;
}

void CVirtueGumpElement::OnEnter(int32_t, int32_t, CGenericGump& gump) {
    int32_t k = -1;
    for (int32_t row = 0; row < 8 && k < 0; ++row) {
        if (kVirtues[row][0] != m_ArtId) continue;
        k = row;
        if (m_Hue == kVirtues[row][1]) k += 8;
        if (m_Hue == kVirtues[row][2]) k += 16;
        if (m_Hue == kVirtues[row][3]) k += 24;
    }
    std::u16string text(1, u' ');
    if (k < 0) {
        text.assign(u"INVALID");
    } else {
        const CWideString name = GetLocalizedString(kVirtueTextBase + k);
        if (name.GetText()) text.append(name.GetText());
    }
    if (!m_Label) m_Label = gump.AddTextLabel(text);
    if (!m_Label) return;
    m_Label->m_Text = text;
    int32_t width = 0, height = 0, baseline = 0;
    MeasureUnicodeText(text.c_str(), width, height, baseline);
    m_Label->m_Width = ClampExtent(static_cast<int64_t>(width) + 8);
    m_Label->m_Height = ClampExtent(static_cast<int64_t>(height) + 4);
    m_Label->m_X = kVirtueLabelX - m_Label->m_Width / 2;
    m_Label->m_Y = kVirtueLabelY - m_Label->m_Height / 2;
    m_Label->m_ArtId = m_Hue;
    gump.Rebuild();
}

void CVirtueGumpElement::OnLeave(int32_t, int32_t, CGenericGump& gump) {
    if (!m_Label) return;
    m_Label->m_Text.clear();
    m_Label->m_Width = m_Label->m_Height = 0;
    gump.Rebuild();
}

int32_t CVirtueGumpElement::Press(int32_t, int32_t, CGenericGump&) {
    const uint32_t now = g_TickSource();
    if (m_LastPressTime >= 0 &&
        TickDifference(now, static_cast<uint32_t>(m_LastPressTime)) <= platform::GetDoubleClickTime()) {
        if (g_GameConnection) {
            uint8_t message[16] = {};
            SendVirtueRequest(message, g_PlayerSerial, static_cast<uint32_t>(m_ArtId));
            SendBuiltMessage(message);
        }
        m_LastPressTime = -1;
    } else {
        m_LastPressTime = now;
    }
    return 0;
}

// ---- parsing -------------------------------------------------------------------------------

class CLayoutParser {
public:
    explicit CLayoutParser(CGenericGump& gump) : m_Gump(gump) {}

    void Command(std::string_view command) {
        size_t pos = 0;
        while (pos < command.size() && IsBlank(command[pos]))
            ++pos;
        size_t end = pos;
        while (end < command.size() && !IsBlank(command[end]))
            ++end;
        std::string keyword(command.substr(pos, end - pos));
        for (char& c : keyword)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const std::string_view args = end < command.size() ? command.substr(end + 1) : std::string_view{};
        Keyword(keyword, args);
    }

private:
    void Keyword(const std::string& keyword, std::string_view args) {
        if (keyword == "page") {
            m_Page = CNumbers(args, 1)[0];
            m_Group = 0;
        } else if (keyword == "nodispose") {
            m_Gump.m_Disposable = 0;
        } else if (keyword == "nomove") {
            m_Gump.m_Movable = 0;
        } else if (keyword == "noclose") {
            m_Gump.m_Closable = 0;
        } else if (keyword == "group") {
            const int32_t number = CNumbers(args, 1)[0];
            AddGroup(number);
            m_Group = number;
        } else if (keyword == "endgroup") {
            m_Group = 0;
        } else if (keyword == "gumppic") {
            GumpPic(args);
        } else if (keyword == "tilepic") {
            TilePic(args);
        } else if (keyword == "tilepichue") {
            const CNumbers n(args, 4);
            Tile(n[0], n[1], n[2], n[3], false);
        } else if (keyword == "text") {
            const CNumbers n(args, 4);
            auto text = Element(kElementText, n[0], n[1]);
            text->m_ArtId = n[2];
            text->m_Text = m_Gump.LineText(n[3]);
            int32_t width = 0, height = 0, baseline = 0;
            MeasureUnicodeText(text->m_Text.c_str(), width, height, baseline);
            text->m_Width = ElementExtent(static_cast<int64_t>(width) + 2, true);
            text->m_Height = ElementExtent(static_cast<int64_t>(height) + 2, false);
            Add(std::move(text));
        } else if (keyword == "croppedtext" || keyword == "textentry") {
            const bool entry = keyword == "textentry";
            const CNumbers n(args, entry ? 7 : 6);
            auto text = Element(entry ? kElementTextEntry : kElementCroppedText, n[0], n[1]);
            Box(*text, n[2], n[3]);
            text->m_ArtId = n[4];
            if (entry) text->m_Id = n[5];
            text->m_Text = m_Gump.LineText(entry ? n[6] : n[5]);
            Add(std::move(text));
        } else if (keyword == "radio" || keyword == "checkbox") {
            const CNumbers n(args, 6);
            auto box = Element(keyword == "radio" ? kElementRadio : kElementCheckBox, n[0], n[1]);
            box->m_ArtId = n[2];
            box->m_ArtId2 = n[3];
            box->m_Param = n[4];
            box->m_State = n[4];
            box->m_Id = n[5];
            GumpArtSize(box->m_ArtId, box->m_Width, box->m_Height);
            Add(std::move(box));
        } else if (keyword == "button" || keyword == "buttontileart") {
            const bool tile = keyword == "buttontileart";
            const CNumbers n(args, tile ? 11 : 7);
            auto button = Element(tile ? kElementButtonTileArt : kElementButton, n[0], n[1]);
            button->m_ArtId = n[2];
            button->m_ArtId2 = n[3];
            if (n[4] != 0) button->m_ButtonFlags |= kButtonReplies;
            if (n[5] != 0) button->m_ButtonFlags |= kButtonChangesPage;
            button->m_Param = n[5];
            button->m_Id = n[6];
            if (tile) {
                button->m_TileArt = n[7];
                button->m_TileHue = n[8];
                button->m_TileX = ClampCoordinate(n[9]);
                button->m_TileY = ClampCoordinate(n[10]);
            }
            GumpArtSize(button->m_ArtId, button->m_Width, button->m_Height);
            Add(std::move(button));
        } else if (keyword == "resizepic") {
            const CNumbers n(args, 5);
            auto frame = Element(kElementResizePic, n[0], n[1]);
            frame->m_ArtId = n[2];
            Given(*frame, n[3], n[4]);
            Add(std::move(frame));
        } else if (keyword == "htmlgump" || keyword == "xmfhtmlgump") {
            const CNumbers n(args, 7);
            Html(n, keyword == "htmlgump" ? m_Gump.LineText(n[4]) : Localized(n[4]), 0);
        } else if (keyword == "xmfhtmlgumpcolor") {
            const CNumbers n(args, 8);
            Html(n, Localized(n[4]), n[7]);
        } else if (keyword == "checkertrans" || keyword == "gumppictiled") {
            const bool tiled = keyword == "gumppictiled";
            const CNumbers n(args, tiled ? 5 : 4);
            auto element = Element(tiled ? kElementGumpPicTiled : kElementCheckerTrans, n[0], n[1]);
            Given(*element, n[2], n[3]);
            if (tiled) element->m_ArtId = n[4];
            Add(std::move(element));
        } else if (keyword == "tooltip") {
            if (m_LastAdded) m_LastAdded->m_Tooltip = CNumbers(args, 1)[0];
        } else if (keyword == "mastergump") {
            SetGenericGumpMaster(m_Gump.m_GumpId, static_cast<uint32_t>(CNumbers(args, 1)[0]));
        }
    }

    std::unique_ptr<CGenericGumpElement> Element(int32_t type, int32_t x, int32_t y) const {
        auto element = std::make_unique<CGenericGumpElement>(type);
        element->m_X = ClampCoordinate(x);
        element->m_Y = ClampCoordinate(y);
        return element;
    }

    // The texts' boxes are 2 pixels larger than given, for the outline. No given box is larger
    // than an element can show (ElementExtent).
    static void Box(CGenericGumpElement& element, int32_t width, int32_t height) {
        element.m_Width = ElementExtent(static_cast<int64_t>(width) + 2, true);
        element.m_Height = ElementExtent(static_cast<int64_t>(height) + 2, false);
    }
    static void Given(CGenericGumpElement& element, int32_t width, int32_t height) {
        element.m_Width = ElementExtent(width, true);
        element.m_Height = ElementExtent(height, false);
    }

    void GumpPic(std::string_view args) {
        const std::vector<std::string_view> words = SplitWords(args);
        if (words.size() < 3) return;
        int32_t hue = 0;
        bool virtue = false;
        for (size_t i = 3; i < words.size(); ++i) {
            const size_t equals = words[i].find('=');
            if (equals == std::string_view::npos) continue;
            const std::string_view name = words[i].substr(0, equals), value = words[i].substr(equals + 1);
            if (name == "hue") hue = ParseNumberWord(value);
            if (name == "class") virtue = EqualsNoCase(value, "VirtueGumpItem");
        }
        std::unique_ptr<CGenericGumpElement> picture;
        if (virtue)
            picture = std::make_unique<CVirtueGumpElement>();
        else
            picture = std::make_unique<CGenericGumpElement>(kElementGumpPic);
        picture->m_X = ClampCoordinate(ParseNumberWord(words[0]));
        picture->m_Y = ClampCoordinate(ParseNumberWord(words[1]));
        picture->m_ArtId = ParseNumberWord(words[2]);
        picture->m_Hue = hue;
        GumpArtSize(picture->m_ArtId, picture->m_Width, picture->m_Height);
        Add(std::move(picture));
    }

    void TilePic(std::string_view args) {
        const std::vector<std::string_view> words = SplitWords(args);
        const int32_t x = words.size() > 0 ? ParseNumberWord(words[0]) : 0;
        const int32_t y = words.size() > 1 ? ParseNumberWord(words[1]) : 0;
        std::string_view word = words.size() > 2 ? words[2] : std::string_view{};
        if (word.size() > kMaxTileWord) word = word.substr(0, kMaxTileWord);
        const size_t comma = word.find(',');
        const int32_t art = ParseNumberWord(word.substr(0, comma));
        const int32_t hue = comma == std::string_view::npos ? 0 : ParseNumberWord(word.substr(comma + 1));
        Tile(x, y, art, hue, true);
    }

    void Tile(int32_t x, int32_t y, int32_t art, int32_t hue, bool hueFromAlias) {
        auto tile = Element(kElementTilePic, x, y);
        const CAliasedArt aliased = ResolveItemArt(art);
        tile->m_ArtId = aliased.art;
        tile->m_Hue = hue;
        if (hueFromAlias && hue == 0 && aliased.aliased) tile->m_Hue = aliased.hue;
        ItemArtSize(aliased.art, tile->m_Width, tile->m_Height);
        Add(std::move(tile));
    }

    void Html(const CNumbers& n, std::u16string text, int32_t colour) {
        auto pane = std::make_unique<CGenericGumpHtmlElement>();
        pane->m_X = ClampCoordinate(n[0]);
        pane->m_Y = ClampCoordinate(n[1]);
        Given(*pane, n[2], n[3]);
        const bool background = n[5] != 0, scrollBar = n[6] != 0;
        pane->m_Text = std::move(text);
        CGenericGumpHtmlElement* raw = pane.get();
        if (!Add(std::move(pane))) return;
        int32_t flags = background ? kHtmlWithBackground : kHtmlWithoutBackground;
        if (!scrollBar) flags |= kHtmlGumpNoScrollBar;
        if (colour == 0) colour = scrollBar && !background ? kHtmlScrollColour : 1;
        raw->m_HtmlView = new CHtmlGump(&m_Gump, 0, flags, 0, 1);
        // The text first, so that it is laid out once at the pane's size; the pane then holds
        // no pixels until its gump paints it and counts them in the budget.
        raw->m_HtmlView->SetText(raw->m_Text.c_str(), colour);
        raw->m_HtmlView->SetRect(raw->m_X, raw->m_Y, raw->m_Width, raw->m_Height);
        raw->m_HtmlView->ReleasePixels();
    }

    static std::u16string Localized(int32_t id) {
        const CWideString text = GetLocalizedString(id, 0, 1);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }

    bool Add(std::unique_ptr<CGenericGumpElement> element) {
        CGenericGumpElement* raw = element.get();
        element->m_Group = m_Group;
        // The layout as a whole covers no more than kLayoutAreaLimit pixels: an element past it
        // keeps its place in the layout (its id, its reply) but shows nothing. Bounded each on
        // its own only, 2048 panes claiming a screen each drew for seconds and kept two gigabytes
        // of HTML panes.
        const int64_t area = static_cast<int64_t>(element->m_Width) * element->m_Height;
        if (area > m_AreaLeft) {
            element->m_Width = element->m_Height = 0;
            // Pictures are drawn at their art's size whatever their box.
            if (element->m_Type != kElementText && element->m_Type != kElementTextEntry &&
                element->m_Type != kElementCroppedText)
                element->m_ArtId = element->m_ArtId2 = -1;
        } else {
            m_AreaLeft -= area;
        }
        if (!m_Gump.AddElement(std::move(element), m_Page, m_Group)) return false;
        m_LastAdded = raw;
        return true;
    }

    // A group element carries its own number, whatever its sign; it goes into the group that
    // is open, and the elements after it find it by that number.
    void AddGroup(int32_t number) {
        auto group = std::make_unique<CGenericGumpElement>(kElementGroup);
        CGenericGumpElement* raw = group.get();
        group->m_Group = number;
        if (!m_Gump.AddElement(std::move(group), m_Page, m_Group)) return;
        m_Gump.m_Groups.try_emplace(number, raw);
        m_LastAdded = raw;
    }

    CGenericGump& m_Gump;
    int32_t m_Page = 0;
    int32_t m_Group = 0;
    CGenericGumpElement* m_LastAdded = nullptr;
    int64_t m_AreaLeft = kLayoutAreaLimit;
};

// ---- the gump --------------------------------------------------------------------------------

CGenericGump::CGenericGump(int32_t x, int32_t y, std::string_view layout, std::vector<std::u16string> texts,
                           uint32_t serial, uint32_t gumpId)
    : m_Serial(serial), m_GumpId(gumpId), m_Texts(std::move(texts)) {
    m_TypeName = "generic gump";
    // The place is bounded where the message is read, like the elements' places: the window
    // framework sums places and sizes, and a gump 2^31 pixels off the screen is no gump to show.
    m_X = ClampCoordinate(x);
    m_Y = ClampCoordinate(y);
    AllocateFrames(1);
    Parse(layout.substr(0, layout.find('\0')));
    if (const GumpPosition place = GetGenericGumpPosition(gumpId); place.x != -1) {
        m_X = ClampCoordinate(place.x);
        m_Y = ClampCoordinate(place.y);
    }
    Rebuild();
}

CGenericGump::~CGenericGump() {
    m_PressedElement = m_FocusedEntry = nullptr;
    m_Elements.clear();
    HoldBuffer(nullptr);
}

void CGenericGump::Parse(std::string_view layout) {
    CLayoutParser parser(*this);
    size_t pos = 0;
    while (pos < layout.size()) {
        const size_t open = layout.find('{', pos);
        if (open == std::string_view::npos) break;
        pos = open + 1;
        while (pos < layout.size() && IsBlank(layout[pos]))
            ++pos;
        const size_t close = std::min(layout.find('}', pos), layout.size());
        std::string_view command = layout.substr(pos, close - pos);
        pos = close + 1;
        // A longer command is cut: what it holds past the limit is not read.
        if (command.size() > kMaxGumpCommand) command = command.substr(0, kMaxGumpCommand);
        while (!command.empty() && IsBlank(command.back()))
            command.remove_suffix(1);
        parser.Command(command);
    }
}

bool CGenericGump::AddElement(std::unique_ptr<CGenericGumpElement> element, int32_t page, int32_t group) {
    if (m_ElementCount >= kMaxGumpElements) return false;
    CGenericGumpElement* parent = nullptr;
    if (group != 0) {
        const auto found = m_Groups.find(group);
        if (found == m_Groups.end()) return false;
        parent = found->second;
        // Groups nest no deeper than the limit; what would go deeper is dropped.
        if (parent->m_Depth + 1 > kMaxGumpGroupDepth) return false;
    }
    element->m_Page = element->m_ChildPage = page;
    element->m_Parent = parent;
    element->m_Depth = parent ? parent->m_Depth + 1 : 0;
    element->m_HoverX = element->m_HoverY = -1;
    element->m_Tooltip = kNoTooltip;
    if (element->m_Type != kElementCheckBox && element->m_Type != kElementRadio) element->m_State = 0;
    CGenericGumpElement* raw = element.get();
    (parent ? parent->m_Children : m_Elements).push_back(std::move(element));
    ++m_ElementCount;
    if (raw->m_Type == kElementTextEntry && !m_FocusedEntry) {
        ReleaseGumpFocus();
        SetGumpFocus(this);
        m_FocusedEntry = raw;
        raw->m_State = 1;
    }
    return true;
}

std::u16string CGenericGump::LineText(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Texts.size()) return {};
    const std::u16string& text = m_Texts[static_cast<size_t>(index)];
    return text.substr(0, std::min(text.size(), text.find(u'\0')));
}

CGenericGumpElement* CGenericGump::AddTextLabel(std::u16string text) {
    if (m_ElementCount >= kMaxGumpElements) return nullptr;
    auto label = std::make_unique<CGenericGumpElement>(kElementText);
    label->m_Text = std::move(text);
    label->m_Highlighted = 1;
    CGenericGumpElement* raw = label.get();
    m_Elements.push_back(std::move(label));
    ++m_ElementCount;
    return raw;
}

namespace {

// The bytes the buffers of all server gumps hold.
int64_t g_ServerGumpBufferBytes = 0;

int64_t BufferBytes(const CPixelBuffer* buffer) {
    return buffer ? static_cast<int64_t>(buffer->PixelCount() * sizeof(uint16_t)) : 0;
}

// Calls visit with each live HTML pane of the element's tree, shown or not.
template <typename Visit> void VisitPanes(const CGenericGumpElement& element, Visit& visit) {
    if (element.IsHtml()) {
        CHtmlGump* pane = static_cast<const CGenericGumpHtmlElement&>(element).m_HtmlView;
        if (pane && IsValidObject(pane)) visit(*pane);
    }
    for (const auto& child : element.m_Children)
        VisitPanes(*child, visit);
}

// The bytes of a pane's pixels and of its scroll bar's track: those held now, or those
// RemakePixels makes. A pane is a window with pixels of its own, up to a screen with its
// frame; counted apart from the budget, 5,000 gumps of a pane the size of the screen kept
// 4.6 GB.
int64_t PaneBytes(const CHtmlGump& pane, bool made) {
    const auto area = [](const CGump& gump) {
        return int64_t{std::max(gump.m_Width, 1)} * std::max(gump.m_Height, 1) *
               static_cast<int64_t>(sizeof(uint16_t));
    };
    int64_t bytes = made ? area(pane) : BufferBytes(pane.GetFrameBuffer(0));
    if (const CScrollBarGump* bar = pane.m_ScrollBar; bar && IsValidObject(bar))
        bytes += made ? area(*bar) : BufferBytes(bar->GetFrameBuffer(0));
    return bytes;
}

// The pane's box in the gump's pixels.
Rect PaneBox(const CHtmlGump& pane) {
    return Rect{pane.m_X, pane.m_Y, pane.m_X + pane.m_Width, pane.m_Y + pane.m_Height};
}

// A box of the buffer with no see-through pixel: the whole of it, or the whole but a margin
// (frames often have see-through corners); empty when none of those is.
Rect FindOpaqueBox(const CPixelBuffer& buffer) {
    for (const int32_t margin : {0, 4, 16, 48}) {
        const Rect box{margin, margin, buffer.Width() - margin, buffer.Height() - margin};
        if (box.IsEmpty()) break;
        bool opaque = true;
        for (int32_t y = box.top; y < box.bottom && opaque; ++y)
            for (int32_t x = box.left; x < box.right && opaque; ++x)
                opaque = buffer.At(x, y) != 0;
        if (opaque) return box;
    }
    return Rect{};
}

// Whether a server gump in front of the gump hides all of a screen rectangle: what the gump
// would draw there is drawn over.
bool HiddenByGumpInFront(const CGump* gump, const Rect& rect) {
    for (const CGump* front = gump->m_Prev; front && IsValidObject(front); front = front->m_Prev) {
        if (!front->IsGenericGump() || !front->m_Visible || front->m_Minimized) continue;
        const Rect cover = static_cast<const CGenericGump*>(front)->OpaqueOnScreen();
        if (!cover.IsEmpty() && cover.left <= rect.left && cover.top <= rect.top &&
            cover.right >= rect.right && cover.bottom >= rect.bottom)
            return true;
    }
    return false;
}

// The opaque box of a view's buffer with the panes' pixels drawn over it: a gump whose pane
// fills it hides the gumps behind it as a gump whose background does.
Rect FindOpaqueBox(const CPixelBuffer& buffer, const Rect& view, const std::vector<CHtmlGump*>& panes) {
    if (panes.empty()) return FindOpaqueBox(buffer);
    CPixelBuffer joined = buffer;
    // Marks the drawn pixels of a window's buffer whose top left is at (left, top) of the gump.
    const auto cover = [&](const CPixelBuffer* pixels, int32_t left, int32_t top) {
        if (!pixels) return;
        const Rect box = IntersectRect(Rect{left, top, left + pixels->Width(), top + pixels->Height()}, view);
        for (int32_t y = box.top; y < box.bottom; ++y)
            for (int32_t x = box.left; x < box.right; ++x)
                if (pixels->At(x - left, y - top) != 0) joined.At(x - view.left, y - view.top) = 1;
    };
    for (const CHtmlGump* pane : panes) {
        cover(pane->GetFrameBuffer(0), pane->m_X, pane->m_Y);
        // The text and frame leave the scroll bar's column to the bar's track.
        if (const CScrollBarGump* bar = pane->m_ScrollBar; bar && IsValidObject(bar))
            cover(bar->GetFrameBuffer(0), pane->m_X + bar->m_X, pane->m_Y + bar->m_Y);
    }
    return FindOpaqueBox(joined);
}

// Drops the buffers of the server gumps furthest back (the gump asking keeps its own) until bytes
// more fit in the budget; false when they cannot. The window stack is the order of use: a gump
// comes to the front when it opens and when the player works in it.
bool MakeRoomForBuffer(int64_t bytes, const CGenericGump* asking) {
    if (bytes > kServerGumpBufferBudget) return false;
    for (CGump* gump = g_GumpListTail; gump && IsValidObject(gump); gump = gump->m_Prev) {
        if (g_ServerGumpBufferBytes + bytes <= kServerGumpBufferBudget) return true;
        if (gump != asking && gump->IsGenericGump() && static_cast<CGenericGump*>(gump)->HeldBytes() > 0)
            static_cast<CGenericGump*>(gump)->GiveUpBuffers();
    }
    return g_ServerGumpBufferBytes + bytes <= kServerGumpBufferBudget;
}

} // namespace

int64_t ServerGumpBufferBytes() {
    return g_ServerGumpBufferBytes;
}

void CGenericGump::HoldBuffer(std::unique_ptr<CPixelBuffer> buffer) {
    m_Pitch = buffer ? buffer->Width() : 0;
    SetFrameBuffer(0, std::move(buffer));
    CountHeld();
}

// Counted from the buffers themselves, so that the count stays true whatever gave a pane its
// pixels; a closed gump's panes are gone with its elements and count nothing.
void CGenericGump::CountHeld() {
    int64_t held = BufferBytes(Surface());
    const auto add = [&](const CHtmlGump& pane) { held += PaneBytes(pane, false); };
    for (const auto& element : m_Elements)
        VisitPanes(*element, add);
    g_ServerGumpBufferBytes += held - m_HeldBytes;
    m_HeldBytes = held;
}

void CGenericGump::GiveUpBuffers() {
    const auto release = [](CHtmlGump& pane) { pane.ReleasePixels(); };
    for (const auto& element : m_Elements)
        VisitPanes(*element, release);
    HoldBuffer(nullptr);
}

Rect CGenericGump::ViewOnScreen() const {
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    // In 64 bits: the gump may stand anywhere up to the 32-bit range's ends.
    const auto within = [](int64_t value, int64_t size) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, 0, size));
    };
    const Rect screen{within(-int64_t{x}, m_Width), within(-int64_t{y}, m_Height),
                      within(int64_t{g_BackBufferWidth} - x, m_Width),
                      within(int64_t{g_BackBufferHeight} - y, m_Height)};
    // Only where the shown elements draw: a picture at (4096, 4096) holds no pixels while it lies
    // off the screen, and a lone button no more than its own.
    Rect view{};
    if (!screen.IsEmpty())
        for (const auto& element : m_Elements)
            if (element->m_Page == 0 || element->m_Page == m_CurrentPage)
                JoinShownBoxes(*element, screen, view);
    return view;
}

template <typename Action> void CGenericGump::ForShownTopLevel(Action action) {
    // An action may add the virtue label at the end: it is not visited in this walk.
    // A page button changes the page in the middle of the walk: the walk stays on the page it
    // began with, so that a button at the same place on the new page is not pressed as well.
    const size_t count = m_Elements.size();
    const int32_t page = m_CurrentPage;
    for (size_t i = 0; i < count && i < m_Elements.size(); ++i) {
        CGenericGumpElement& element = *m_Elements[i];
        if (element.m_Page != 0 && element.m_Page != page) continue;
        if (!action(element)) break;
    }
}

void CGenericGump::RenderView(CPixelBuffer& surface, const Rect& view) {
    for (auto& element : m_Elements)
        if (element->m_Page == 0 || element->m_Page == m_CurrentPage)
            element->Render(surface, view.left, view.top);
}

void CGenericGump::Rebuild() {
    int64_t width = 1, height = 1;
    for (auto& element : m_Elements) {
        if (element->m_Page == 0 || element->m_Page == m_CurrentPage) {
            ShownExtent(*element, width, height);
            ShowPanes(*element);
        } else {
            HideHtml(*element);
        }
    }
    m_Width = static_cast<int32_t>(std::clamp<int64_t>(width, 1, kGumpBufferLimit));
    m_Height = static_cast<int32_t>(std::clamp<int64_t>(height, 1, kGumpBufferLimit));
    Paint();
}

// The gump's size is what its layout covers, up to 4096 pixels a side; its buffer holds only the
// part of that on the screen where its shown elements lie, and every server gump's buffer comes
// out of one budget. A buffer of the gump's whole size made a picture at (4096, 4096) cost
// 4096 x 4096 pixels, 32 MiB for a 45-byte message (64 of them took 2 GB), and 5,000 gumps of a
// screen-sized background held a screen's pixels each (4.6 GB, kept after they closed), with
// nothing to show for it but the front one. A gump whose
// buffer was dropped draws through a buffer made for its drawing, and holds one again when it is
// next painted: when it opens, when the player works in it, when it moves.
void CGenericGump::Paint() {
    ++m_Paints;
    const Rect view = ViewOnScreen();
    m_ViewX = view.left;
    m_ViewY = view.top;
    m_ViewWidth = view.right - view.left;
    m_ViewHeight = view.bottom - view.top;
    m_Opaque = Rect{};
    GiveUpBuffers();
    const int32_t width = m_ViewWidth, height = m_ViewHeight;
    const int64_t own = int64_t{width} * height * static_cast<int64_t>(sizeof(uint16_t));
    // The shown panes on the screen hold pixels with the gump, out of the same budget, or none
    // with it: all or nothing keeps one rule for what a gump without a buffer draws.
    int64_t bytes = own;
    std::vector<CHtmlGump*> panes;
    const auto shown = [&](CHtmlGump& pane) {
        if (!pane.m_Visible || IntersectRect(PaneBox(pane), view).IsEmpty()) return;
        panes.push_back(&pane);
        bytes += PaneBytes(pane, true);
    };
    for (const auto& element : m_Elements)
        VisitPanes(*element, shown);
    if (own == 0 || !MakeRoomForBuffer(bytes, this)) return;
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
    m_Pitch = width;
    RenderView(*Surface(), view);
    for (CHtmlGump* pane : panes)
        pane->RemakePixels();
    CountHeld();
    m_Opaque = FindOpaqueBox(*Surface(), view, panes);
    if (!m_Opaque.IsEmpty())
        m_Opaque = Rect{m_Opaque.left + view.left, m_Opaque.top + view.top, m_Opaque.right + view.left,
                        m_Opaque.bottom + view.top};
}

Rect CGenericGump::OpaqueOnScreen() const {
    if (m_Opaque.IsEmpty()) return Rect{};
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    return IntersectRect(Rect{m_Opaque.left + x, m_Opaque.top + y, m_Opaque.right + x, m_Opaque.bottom + y},
                         Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
}

void CGenericGump::PaintIfMoved() {
    const Rect view = ViewOnScreen();
    if (view.left != m_ViewX || view.top != m_ViewY || view.right - view.left != m_ViewWidth ||
        view.bottom - view.top != m_ViewHeight)
        Paint();
}

void CGenericGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    PaintIfMoved();
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    if (const CPixelBuffer* held = Surface()) {
        DrawBufferToLayer(*held, x + m_ViewX, y + m_ViewY, update);
    } else {
        const Rect view = ViewOnScreen();
        const Rect shown =
            IntersectRect(view, Rect{update.left - x, update.top - y, update.right - x, update.bottom - y});
        const Rect onScreen{shown.left + x, shown.top + y, shown.right + x, shown.bottom + y};
        // Only what the update shows is painted, in a buffer of its own that goes after it, and
        // nothing where a server gump in front covers it all: thousands of gumps of a background
        // the size of the screen, stacked, painted each for every change under them.
        if (!shown.IsEmpty() && !HiddenByGumpInFront(this, onScreen)) {
            CPixelBuffer drawing(static_cast<uint16_t>(shown.right - shown.left),
                                 static_cast<uint16_t>(shown.bottom - shown.top));
            RenderView(drawing, shown);
            DrawBufferToLayer(drawing, x + shown.left, y + shown.top, update);
        }
    }
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev) {
        CHtmlGump* pane = child->AsHtmlGump();
        if (!pane || !pane->m_Visible || pane->GetFrameBuffer(0)) {
            child->Draw(update);
            continue;
        }
        // A pane that gave its pixels up with its gump lays its text out at its scroll into
        // pixels made for this drawing, as a scroll step does, and drops them after it: one
        // pane's pixels at a time beyond the budget. Nothing where it is off the update or a
        // server gump in front covers it.
        int32_t paneX = 0, paneY = 0;
        pane->GetScreenPosition(paneX, paneY);
        const Rect onScreen = IntersectRect(
            IntersectRect(Rect{paneX, paneY, paneX + pane->m_Width, paneY + pane->m_Height}, update),
            Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
        if (onScreen.IsEmpty() || HiddenByGumpInFront(this, onScreen)) continue;
        pane->RemakePixels();
        pane->Draw(update);
        pane->ReleasePixels();
    }
}

uint64_t CGenericGump::DrawnState() const {
    // What Draw reads besides the frames: the elements, which change only with a paint.
    return MixDrawnState(m_Paints,
                         (uint64_t{static_cast<uint32_t>(m_ViewX)} << 32) | static_cast<uint32_t>(m_ViewY));
}

bool CGenericGump::HitTest(int32_t x, int32_t y) {
    bool hit = false;
    ForShownTopLevel([&](CGenericGumpElement& element) {
        hit = element.ElementAt(x, y) != nullptr;
        return !hit;
    });
    return hit;
}

CGump* CGenericGump::ChildAt(int32_t x, int32_t y, CGump* exclude) {
    // The panes answer for themselves; the gump itself only where an element is.
    CGump* found = nullptr;
    {
        int32_t screenX = x, screenY = y;
        LocalToScreen(screenX, screenY);
        for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
            if (!child->m_Visible || child == exclude) continue;
            int32_t localX = screenX, localY = screenY;
            child->ScreenToLocal(localX, localY);
            if (child->HitTest(localX, localY)) {
                found = child->ChildAt(localX, localY, nullptr);
                break;
            }
        }
    }
    if (found) return found;
    return HitTest(x, y) ? this : nullptr;
}

void CGenericGump::OnLeftDown(int32_t x, int32_t y) {
    if (m_Closing) return;
    // Another window's focus goes; the gump's own entry keeps it.
    BringToFront(g_FocusGump == this ? 1 : 0);
    m_DraggingGump = 1;
    m_PressX = x;
    m_PressY = y;
    ForShownTopLevel([&](CGenericGumpElement& element) {
        CGenericGumpElement* hit = element.ElementAt(x, y);
        return !hit || hit->Press(x, y, *this) != 0;
    });
}

void CGenericGump::OnLeftUp(int32_t x, int32_t y) {
    m_DraggingGump = 0;
    if (!m_Closing)
        ForShownTopLevel([&](CGenericGumpElement& element) {
            CGenericGumpElement* hit = element.ElementAt(m_PressX, m_PressY);
            return !hit || hit->Release(x, y, *this) != 0;
        });
    m_PressedElement = nullptr;
    SetMouseCapture(nullptr);
}

void CGenericGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    if (!m_Closable || m_Closing) return;
    SendReply(0);
    Close();
}

void CGenericGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Movable || !m_DraggingGump || m_PressedElement || m_Closing) return;
    MoveBy(x - m_PressX, y - m_PressY, 1, nullptr, 1);
    SaveGenericGumpPosition(m_GumpId, m_X, m_Y);
    PaintIfMoved();
}

void CGenericGump::OnMouseOver(int32_t x, int32_t y) {
    if (x == g_LastHoverX && y == g_LastHoverY) return;
    g_LastHoverX = x;
    g_LastHoverY = y;
    ResetGameCursor(0);
    std::vector<CGenericGumpElement*> hovered;
    ForShownTopLevel([&](CGenericGumpElement& element) {
        if (CGenericGumpElement* hit = element.ElementAt(x, y)) {
            hit->Hover(x, y, *this);
            hovered.push_back(&element);
        }
        return true;
    });
    const size_t count = m_Elements.size();
    for (size_t i = 0; i < count && i < m_Elements.size(); ++i) {
        CGenericGumpElement* element = m_Elements[i].get();
        if (std::find(hovered.begin(), hovered.end(), element) == hovered.end())
            element->Hover(-1, -1, *this);
    }
}

void CGenericGump::OnKey(int32_t key) {
    CGenericGumpElement* entry = m_FocusedEntry;
    if (!entry || m_Closing) return;
    if (key == kKeyBackspace || key == kKeyDelete) {
        if (!entry->m_Text.empty()) {
            entry->m_Text.pop_back();
            Rebuild();
        }
        return;
    }
    if (key == kKeyTab || (key >= kKeyEnd && key <= kKeyDown)) return;
    if (key == kKeyEnter || key == kKeyEscape) {
        ReleaseGumpFocus();
        return;
    }
    if (key <= 0 || key > 0xFFFF || !HasUnicodeGlyph(static_cast<char16_t>(key))) return;
    if (entry->m_Text.size() >= static_cast<size_t>(kGumpEntryLimit)) return;
    entry->m_Text += static_cast<char16_t>(key);
    Rebuild();
}

void CGenericGump::ReleaseFocus() {
    if (m_FocusedEntry && m_FocusedEntry->m_Type == kElementTextEntry) {
        m_FocusedEntry->m_State = 0;
        Rebuild();
    }
    m_FocusedEntry = nullptr;
}

void CGenericGump::FocusEntry(CGenericGumpElement& entry) {
    ReleaseGumpFocus();
    SetGumpFocus(this);
    m_FocusedEntry = &entry;
    entry.m_State = 1;
    Rebuild();
}

void CGenericGump::ChangePage(CGenericGumpElement& button, int32_t page) {
    if (button.m_Parent)
        button.m_Parent->m_ChildPage = page;
    else
        m_CurrentPage = page;
}

void CGenericGump::SelectRadio(CGenericGumpElement& radio) {
    if (radio.m_State) return;
    auto& siblings = radio.m_Parent ? radio.m_Parent->m_Children : m_Elements;
    for (auto& sibling : siblings)
        if (sibling->m_Type == kElementRadio) sibling->m_State = 0;
    radio.m_State = 1;
}

CWideString CGenericGump::GetTooltipText(int32_t x, int32_t y) {
    int32_t id = kNoTooltip;
    bool found = false, looked = false;
    CGenericGumpElement* last = nullptr;
    ForShownTopLevel([&](CGenericGumpElement& element) {
        looked = true;
        last = element.ElementAt(x, y);
        if (last && last->m_Tooltip != kNoTooltip) {
            id = last->m_Tooltip;
            found = true;
        }
        return !found;
    });
    if (!found) id = looked && last ? kNoTooltip : m_TooltipId;
    if (id == kNoTooltip) id = m_ArtId;
    if (id != kNoTooltip && id != -1)
        if (const CWideString* text = LookupTooltipText(id)) return *text;
    return CWideString();
}

std::vector<uint8_t> CGenericGump::BuildReply(int32_t buttonId) const {
    if (m_Serial == 0) return {};
    std::vector<uint32_t> switches;
    std::vector<GumpReplyEntry> entries;
    auto visit = [&](const CGenericGumpElement& element) {
        if ((element.m_Type == kElementCheckBox || element.m_Type == kElementRadio) && element.m_State)
            switches.push_back(static_cast<uint32_t>(element.m_Id));
        if (element.m_Type == kElementTextEntry) {
            const std::u16string_view text(element.m_Text);
            entries.push_back(GumpReplyEntry{static_cast<uint16_t>(element.m_Id),
                                             text.substr(0, static_cast<size_t>(kGumpEntryLimit))});
        }
    };
    for (const auto& element : m_Elements)
        VisitPostOrder(*element, visit);
    return BuildGumpReply(m_Serial, m_GumpId, static_cast<uint32_t>(buttonId), switches, entries);
}

void CGenericGump::SendReply(int32_t buttonId) {
    if (m_Serial == 0 || !g_GameConnection) return;
    const std::vector<uint8_t> reply = BuildReply(buttonId);
    if (!reply.empty()) SendGameMessage(reply);
}

void CGenericGump::Close() {
    if (m_Closing) return;
    m_Closing = 1;
    DeleteGumpLater(this);
}

namespace {

void SpanWorkingRows(const std::vector<std::unique_ptr<CGenericGumpElement>>& elements, int32_t& top,
                     int32_t& bottom) {
    for (const auto& element : elements) {
        switch (element->m_Type) {
        case kElementButton:
        case kElementCheckBox:
        case kElementRadio:
        case kElementTextEntry:
        case kElementHtml:
        case kElementButtonTileArt:
            top = std::min(top, element->m_Y);
            bottom = std::max(bottom, element->m_Y + element->m_Height);
            break;
        default:
            break;
        }
        SpanWorkingRows(element->m_Children, top, bottom);
    }
}

} // namespace

void CGenericGump::GetWorkingRows(int32_t& top, int32_t& bottom) const {
    top = m_Height;
    bottom = 0;
    SpanWorkingRows(m_Elements, top, bottom);
    if (bottom <= top) {
        top = 0;
        bottom = m_Height;
    }
}

namespace {

// Where a gump the server places stands along one side of the screen: whole on the screen when
// it fits (a layout made for a larger screen puts its gumps past this one's right side or
// bottom), else with part of it on the screen, as a drag leaves it.
int32_t PlaceOnScreen(int32_t at, int32_t size, int32_t screen) {
    if (size <= screen) return std::clamp(at, 0, screen - size);
    const int32_t keep = std::min(50, size);
    return std::clamp(at, keep - size, std::max(screen - keep, keep - size));
}

} // namespace

CGenericGump* OpenServerGump(int32_t x, int32_t y, std::string_view layout, std::vector<std::u16string> texts,
                             uint32_t serial, uint32_t gumpId) {
    auto* gump = new CGenericGump(x, y, layout, std::move(texts), serial, gumpId);
    if (GetGenericGumpPosition(gump->m_GumpId).x != -1) {
        // The place the player dragged a gump of this id to: it stands as the drag left it, part
        // of it on the screen, clear of the unfolded menu bar (KeepClearOfMenubar).
        CGump::Attach(gump, nullptr, 0);
        gump->MoveBy(0, 0, 1, nullptr, 1);
        gump->PaintIfMoved();
        return gump;
    }
    // The place the server gives is a placement, not a drag: the gump lies whole on the screen
    // where it fits, and then keeps the rule of a placed window with the unfolded menu bar (below
    // the bar, its bottom on the screen; its working rows there when it is too tall to fit whole).
    // Pulled in only as far as a drag keeps it, a gump placed past the right side stood with its
    // buttons off the screen, and as a drag it kept them below the screen's bottom too.
    gump->m_X = PlaceOnScreen(gump->m_X, gump->m_Width, g_BackBufferWidth);
    gump->m_Y = PlaceOnScreen(gump->m_Y, gump->m_Height, g_BackBufferHeight);
    CGump::Attach(gump, nullptr, 0);
    gump->PaintIfMoved();
    return gump;
}

void ResetServerGumpHover() {
    g_LastHoverX = g_LastHoverY = -1;
}

// ---- what the framework asks of server gumps -------------------------------------------------

bool IsServerGumpOfId(const CGump* gump, uint32_t gumpId) {
    return gump && gump->IsGenericGump() && static_cast<const CGenericGump*>(gump)->m_GumpId == gumpId;
}

void ReleaseServerGumpFocus(CGump* gump) {
    if (gump && gump->IsGenericGump()) static_cast<CGenericGump*>(gump)->ReleaseFocus();
}

void ReplyToClosedServerGump(CGump* gump) {
    if (gump && gump->IsGenericGump()) static_cast<CGenericGump*>(gump)->SendReply(0);
}
