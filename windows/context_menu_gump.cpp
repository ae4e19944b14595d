#include "windows/context_menu_gump.h"

#include <algorithm>
#include <cstring>

#include "base/cliloc.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/cursors.h"
#include "gump/present.h"
#include "world/player.h"
#include "world/scene_object.h"
#include "world/serial_index.h"

namespace {

// The height the Unicode font gives a row ("jL").
int32_t MeasureRowHeight() {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureUnicodeText(u"jL", width, height, baseline);
    return height;
}

int32_t MeasureText(const CWideString& text) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureUnicodeText(text.GetText(), width, height, baseline);
    return width;
}

void DrawText(CPixelBuffer& image, const CWideString& text, int32_t x, int32_t y, uint16_t colour) {
    const Rect clip{0, 0, image.Width(), image.Height()};
    DrawUnicodeText(image.Pixels(), image.Width(), text.GetText(), x, y, colour, clip);
}

// The more button, attached to the menu; its height through buttonHeight.
CGump* AddMoreButton(CContextMenuGump* menu, int32_t x, int32_t y, int32_t& buttonHeight) {
    auto* button = new CButtonGump(x, y, 0, kPushButton, 0,
                                   static_cast<GumpCallback>(&CContextMenuGump::ContextMenuMoreCallback),
                                   kContextMenuMoreArt, kContextMenuMorePressedArt, 0);
    button->m_HoverArt = kContextMenuMorePressedArt;
    CGump::Attach(button, menu, 0);
    buttonHeight = button->m_Height;
    return button;
}

uint16_t EntryColour(const ContextMenuEntry& entry) {
    if (entry.flags & kContextEntryGrey) return kContextMenuGreyColour;
    if (entry.flags & kContextEntryColoured) return entry.colour;
    return kContextMenuTextColour;
}

} // namespace

CContextMenuGump::CContextMenuGump(int32_t mode, std::span<const ContextMenuEntry> entries)
    : m_Mode(mode), m_Serial(g_ContextMenuSerial) {
    m_RowHeight = MeasureRowHeight();
    std::vector<const ContextMenuEntry*> shown;
    std::vector<CWideString> texts;
    bool hasSecondary = false;
    for (const ContextMenuEntry& entry : entries) {
        if (entry.flags & kContextEntrySecondary) {
            hasSecondary = true;
            if (mode == kContextMenuShort) continue;
        }
        shown.push_back(&entry);
        texts.push_back(GetLocalizedString(static_cast<int32_t>(entry.clilocId)));
        m_WidestText = std::max(m_WidestText, MeasureText(texts.back()));
    }
    m_RowCount = static_cast<int32_t>(shown.size());
    m_RowsHeight = m_RowHeight * m_RowCount;
    m_Width = m_WidestText + 2 * kContextMenuMargin;
    m_Height = m_RowsHeight + 2 * kContextMenuMargin;
    if (mode == kContextMenuShort && hasSecondary) {
        int32_t buttonHeight = 0;
        m_MoreButton = AddMoreButton(this, 22, m_RowsHeight + 2 * kContextMenuMargin - 5, buttonHeight);
        if (m_MoreButton) m_Height += buttonHeight + kContextMenuMargin;
    }

    // The frame, with every pixel of an odd column in an odd row left out so the world shows.
    CPixelBuffer* frame = CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    DrawNinePieceFrame(kContextMenuFrameArt, *frame, true);
    for (int32_t y = 1; y < m_Height; y += 2)
        for (int32_t x = 1; x < m_Width; x += 2)
            frame->At(x, y) = 0;
    m_NormalImage = *frame;
    m_HighlightImage = CPixelBuffer(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height));
    std::fill_n(m_HighlightImage.Pixels(), m_HighlightImage.PixelCount(), kContextMenuHighlightColour);
    for (int32_t row = 0; row < m_RowCount; ++row) {
        const ContextMenuEntry& entry = *shown[static_cast<size_t>(row)];
        const int32_t y = kContextMenuMargin + m_RowHeight * row;
        DrawText(m_NormalImage, texts[static_cast<size_t>(row)], kContextMenuMargin, y, EntryColour(entry));
        DrawText(m_HighlightImage, texts[static_cast<size_t>(row)], kContextMenuMargin, y,
                 (entry.flags & kContextEntryGrey) ? kContextMenuGreyColour : kContextMenuTextColour);
        m_Tags.push_back(entry.tag);
    }
    ComposeFrame();

    // At the click, kept inside the screen with a 10-pixel gap at the right and bottom edges.
    m_X = g_ContextMenuX;
    m_Y = g_ContextMenuY;
    if (m_X + m_Width > g_BackBufferWidth) m_X = g_BackBufferWidth - m_Width - 10;
    if (m_Y + m_Height > g_BackBufferHeight) m_Y = g_BackBufferHeight - m_Height - 10;
    m_X = std::max(m_X, 0);
    m_Y = std::max(m_Y, 0);
}

CContextMenuGump::~CContextMenuGump() {
    // A menu whose end waited (its more button was pressed) goes after the next one opened,
    // which stays open.
    if (g_ContextMenuGump == this) g_ContextMenuGump = nullptr;
}

void CContextMenuGump::LeaveOwnerLists() {
    // When the menu ends, whatever ends it (a close of all windows from inside a press on it):
    // a menu asked for in the same call then opens, and the click that follows is no longer
    // taken for one on an open menu.
    if (g_ContextMenuGump != this) return;
    g_ContextMenuGump = nullptr;
    g_ContextMenuOpen = 0;
}

void CContextMenuGump::ComposeFrame() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    *frame = m_NormalImage;
    if (m_HighlightedRow < 0) return;
    const int32_t top = kContextMenuMargin + m_RowHeight * m_HighlightedRow;
    const int32_t bottom = std::min<int32_t>(top + m_RowHeight, m_Height);
    const int32_t right = std::min<int32_t>(kContextMenuMargin + m_WidestText, m_Width);
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = kContextMenuMargin; x < right; ++x)
            frame->At(x, y) = m_HighlightImage.At(x, y);
}

int32_t CContextMenuGump::RowAt(int32_t x, int32_t y) const {
    // Right and bottom bounds exclusive: the point just below the last row is no row.
    if (x < kContextMenuMargin || x >= kContextMenuMargin + m_WidestText) return -1;
    if (y < kContextMenuMargin || y >= kContextMenuMargin + m_RowsHeight) return -1;
    if (m_RowHeight <= 0) return -1;
    return (y - kContextMenuMargin) / m_RowHeight;
}

void CContextMenuGump::Draw(const Rect& update) {
    DrawVisibleGumpTree(update);
}

bool CContextMenuGump::HitTest(int32_t x, int32_t y) {
    // The dither holes are see-through for the eye, not for the mouse.
    return HitTestFrameRect(x, y);
}

void CContextMenuGump::OnLeftUp(int32_t x, int32_t y) {
    const int32_t row = RowAt(x, y);
    if (row >= 0 && row < m_RowCount && FindObjectBySerial(m_Serial))
        SendContextMenuChoice(m_Serial, m_Tags[static_cast<size_t>(row)]);
    CloseContextMenu();
}

void CContextMenuGump::OnRightUp(int32_t, int32_t) {
    CloseContextMenu();
}

void CContextMenuGump::OnMouseOver(int32_t x, int32_t y) {
    if (CItem* object = FindObjectBySerial(m_Serial);
        object && g_Player &&
        (g_Player->m_HighlightSerial != m_Serial || g_Player->m_HighlightGump != this)) {
        g_Player->m_HighlightSerial = m_Serial;
        g_Player->m_HighlightGump = this;
        InvalidateSceneObject(object);
    }
    ResetGameCursor(0);
    const int32_t row = RowAt(x, y);
    if (row != m_HighlightedRow) {
        m_HighlightedRow = row;
        ComposeFrame();
    }
}

void CContextMenuGump::OnMouseLeave() {
    if (CItem* object = FindObjectBySerial(m_Serial)) InvalidateSceneObject(object);
    m_HighlightedRow = -1;
    ComposeFrame();
}

void CContextMenuGump::ContextMenuMoreCallback() {
    OpenFullContextMenu();
}
