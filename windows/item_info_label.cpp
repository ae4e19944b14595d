/*
 * Builds a two-line label for an item and draws it into a surface of its own. OpenItemInfoLabel
 * deletes the item's earlier label, works out the anchor and links a new, still undrawn label into
 * the item's chain. The crafter, entries and identified state must be filled in next, because
 * Compose reads them once to build the second line. Compose then measures, journals, draws through
 * RenderText and places the result.
 */
#include "windows/item_info_label.h"

#include <algorithm>
#include <string>

#include "base/cliloc.h"
#include "base/text_utf16.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "settings/options.h"
#include "world/journal.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kCraftedByCliloc = 1037009;
constexpr uint32_t kUnidentifiedCliloc = 1038000;
constexpr int32_t kSecondLineY = 18;
constexpr int32_t kLabelHeightBase = 36;
constexpr int32_t kNameColourLevel = 30;
constexpr uint16_t kOutlineColour = 1;
// Without a back buffer (a label composed before the screen exists) the width stays sane.
constexpr int32_t kFallbackMaxWidth = 640;

std::u16string Localized(uint32_t id) {
    const CWideString text = GetLocalizedString(static_cast<int32_t>(id));
    return text.GetText();
}

// Appends while the line stays under its cap.
void AppendBounded(std::u16string& line, std::u16string_view piece) {
    // The inner min keeps the subtraction from going below zero. With 510 characters in the line
    // the room is 2, so a longer piece is cut to its first two; at 512 nothing is added.
    const size_t room =
        CItemInfoLabelGump::kMaxSecondLine - std::min(line.size(), CItemInfoLabelGump::kMaxSecondLine);
    line.append(piece.substr(0, room));
}

int32_t WidthOf(const std::u16string& text) {
    int32_t w = 0, h = 0, baseline = 0;
    MeasureUnicodeText(text.c_str(), w, h, baseline);
    return w;
}

// Switches the shared Unicode font to the bark font and puts the old one back when the scope ends.
// Measuring and drawing both use it, so the widths agree.
class CBarkFontScope {
public:
    CBarkFontScope() : m_Saved(GetUnicodeFont()) { SetUnicodeFont(g_OptionBarkFontNumber); }
    ~CBarkFontScope() { SetUnicodeFont(m_Saved); }
    CBarkFontScope(const CBarkFontScope&) = delete;
    CBarkFontScope& operator=(const CBarkFontScope&) = delete;

private:
    int32_t m_Saved;
};

} // namespace

CItemInfoLabelGump::CItemInfoLabelGump(uint32_t clilocId) : m_ClilocId(clilocId) {
    m_Hue = kHue;
    m_Name = Localized(clilocId);
    // The one-byte copy of the name; characters from 0x100 up become '?'.
    for (char16_t c : m_Name)
        m_Text.push_back(static_cast<char>(c < 0x100 ? c : '?'));
}

void CItemInfoLabelGump::AddEntry(uint32_t clilocId, uint16_t charges) {
    if (m_EntryCount >= kMaxEntries) return;
    m_Entries[m_EntryCount++] = {clilocId, charges};
}

void CItemInfoLabelGump::SetCrafterName(const char* name) {
    if (!name || !*name) return;
    m_CrafterName = name;
    m_HasCrafter = 1;
}

// Two entries with texts A and B, the first with 5 charges and the second with kNoCharges, give
// "[A: 5/B]". A charge count of 0 is still written, as ": 0".
std::u16string CItemInfoLabelGump::BuildSecondLine() const {
    std::u16string line;
    if (m_HasCrafter) {
        AppendBounded(line, Localized(kCraftedByCliloc));
        AppendBounded(line, u" ");
        AppendBounded(line, WidenString(m_CrafterName));
        AppendBounded(line, u" ");
    }
    if (m_EntryCount == 0 && m_Identified) return line;
    AppendBounded(line, u"[");
    // An unidentified item shows only that mark; entries already added stay hidden.
    if (!m_Identified) {
        AppendBounded(line, Localized(kUnidentifiedCliloc));
    } else {
        for (int32_t i = 0; i < m_EntryCount; ++i) {
            if (i) AppendBounded(line, u"/");
            AppendBounded(line, Localized(m_Entries[i].clilocId));
            if (m_Entries[i].charges != kNoCharges) {
                AppendBounded(line, u": ");
                AppendBounded(line, WidenString(std::to_string(m_Entries[i].charges)));
            }
        }
    }
    // The bracket obeys the cap too, so a line cut at 512 characters ends without it.
    AppendBounded(line, u"]");
    return line;
}

// The hue argument is unused: the name takes its colour from kHue and the second line starts
// white.
void CItemInfoLabelGump::RenderText(uint16_t, const Rect& rect) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const Rect clip = IntersectRect(rect, Rect{0, 0, frame->Width(), frame->Height()});
    CBarkFontScope font;
    const int32_t w = frame->Width();
    const uint16_t nameColour = HueColors(kHue - 1u)[kNameColourLevel];
    // Centres the line: in a frame 100 wide, a text of 60 starts at 20. A text wider than the
    // frame starts left of it and is clipped.
    DrawUnicodeText(frame->Pixels(), w, m_Name.c_str(), (w - WidthOf(m_Name)) / 2, 0, nameColour, clip);
    const uint16_t white = g_OptionUse565 ? 0xFFFF : 0x7FFF;
    // The switch is global, so it is on for the second line alone and goes off before other text
    // is drawn.
    g_UnicodeColorEscapes = true;
    DrawUnicodeText(frame->Pixels(), w, m_SecondLine.c_str(), (w - WidthOf(m_SecondLine)) / 2, kSecondLineY,
                    white, clip);
    g_UnicodeColorEscapes = false;
    // Runs after both lines are drawn, so that one pass outlines them both.
    OutlineGlyphs(frame->Pixels(), w, frame->Height(), kOutlineColour);
}

void CItemInfoLabelGump::Compose() {
    ++m_ComposeCount;
    // Must come before the measuring, which sizes the surface from this line.
    m_SecondLine = BuildSecondLine();
    int32_t w = 0, h = 0, secondHeight = 0;
    {
        CBarkFontScope font;
        int32_t nameHeight = 0, baseline = 0, secondWidth = 0;
        MeasureUnicodeText(m_Name.c_str(), w, nameHeight, baseline);
        MeasureUnicodeText(m_SecondLine.c_str(), secondWidth, secondHeight, baseline);
        // The 4 extra pixels leave 2 on each side of the wider line once it is centred.
        w = std::max(w, secondWidth) + 4;
    }
    const int32_t maxWidth = g_BackBufferWidth > 0 ? g_BackBufferWidth : kFallbackMaxWidth;
    w = std::clamp(w, 1, maxWidth);
    h = kLabelHeightBase + secondHeight;

    AddJournalLineWide(m_Name.c_str(), kHue);
    if (!m_SecondLine.empty()) AddJournalLineWide(m_SecondLine.c_str(), kHue);
    g_BarkPrefixMode = 1;
    g_BarkSpeakerName.clear();

    AllocateFrames(1);
    // The surface must exist before RenderText, which returns without drawing when there is no
    // frame.
    CreateSurface(w, h);
    RenderText(m_Hue, Rect{0, 0, w, h});
    // The bottom centre sits on the anchor; one line's lifetime.
    Place(m_AnchorX, m_AnchorY, w, h, 1);
}

CItemInfoLabelGump* OpenItemInfoLabel(CItem* item, uint32_t clilocId) {
    if (!item) return nullptr;
    CGump* shownIn = FindGumpForObject(item);
    // Nothing shows an item in a closed container, so there is nothing to label.
    if (!shownIn && item->m_Parent && item->m_Parent->IsContainer()) return nullptr;
    for (CBarkGump* bark = item->m_OverheadTexts; bark;) {
        // The link is read before the delete frees the bark that holds it. Other barks in the
        // chain stay.
        CBarkGump* older = bark->m_Older;
        if (bark->IsItemInfoLabelGump()) delete bark;
        bark = older;
    }
    auto* label = new CItemInfoLabelGump(clilocId);
    label->m_Owner = item;
    label->m_OwnerGump = shownIn;
    label->m_Object = item;
    // Inside a window the anchor is its screen position plus its grab point: a window at (100, 50)
    // grabbed at (30, 40) gives (130, 90).
    if (shownIn) {
        int32_t x = 0, y = 0;
        shownIn->GetScreenPosition(x, y);
        label->m_AnchorX = x + shownIn->m_GrabX;
        label->m_AnchorY = y + shownIn->m_GrabY;
        label->m_InContainer = 1;
    } else {
        // In the world the anchor is the middle of the item's rectangle, 4 pixels below its top,
        // less the view scroll: left 200, right 240 and scroll 20 give x = 200.
        const Rect& r = item->m_ScreenRect;
        label->m_AnchorX = (r.left + r.right) / 2 - g_ViewScrollX;
        label->m_AnchorY = r.top + 4 - g_ViewScrollY;
    }
    // From here the label is in the item's chain, and the next call for the same item deletes it,
    // so a caller should not keep the pointer beyond that.
    label->LinkIntoChain();
    return label;
}
