/*
 * The controls here keep no window logic: what happens on them travels up m_Parent to the window
 * that handles it. Mouse positions are first turned into the parent's coordinates, while arrow
 * steps, thumb moves and chosen lines become calls of the Unicode window interface with the
 * control as the sender. The parent is tested anew at each forward. Border panels and scroll bars
 * tile gump art into a surface made for one size, so a window that changes size must lay them out
 * again.
 */
#include "gump/unicode_window.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "gump/text_list.h"
#include "gump/tooltip.h"

// The validity test must come before the virtual call, which would otherwise run on a destroyed
// gump. AsUnicodeWindow decides here, not IsUnicodeWindowGump, so the GM chat copies that answer
// false to the latter still count.
CUnicodeWindowGump* AsUnicodeWindow(CGump* gump) {
    return gump && IsValidObject(gump) ? gump->AsUnicodeWindow() : nullptr;
}

CWideString CUnicodeWindowGump::GetTooltipText(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent)) {
        // Both ids defer to the parent, and each level adds its own offset: a control at (10, 20)
        // asked at (3, 4) asks its parent at (13, 24).
        if (m_TooltipId == -123 || m_TooltipId == -1) return m_Parent->GetTooltipText(x + m_X, y + m_Y);
        return CWideString();
    }
    if (m_ArtId >= 0)
        if (const CWideString* text = LookupTooltipText(m_ArtId)) return *text;
    return CWideString();
}

void CUnicodeWindowGump::OnChildNotify(const char16_t* text, CGump*) {
    // The :: is needed because the member of the same name hides the free function, which also
    // covers a null or invalid parent.
    if (CUnicodeWindowGump* parent = ::AsUnicodeWindow(m_Parent)) parent->OnChildNotify(text, this);
}

namespace {

// A point of the gump in its parent's coordinates.
void InParent(const CGump* gump, int32_t& x, int32_t& y) {
    // Converts by way of the screen and uses m_Parent untested, so callers check it first.
    gump->LocalToScreen(x, y);
    gump->m_Parent->ScreenToLocal(x, y);
}

} // namespace

CBorderPanelGump::CBorderPanelGump(CGump* parent) {
    CreateSurface(1, 1);
    if (parent) Attach(this, parent, 0);
}

void CBorderPanelGump::SetStrip(bool vertical, int32_t art, int32_t x, int32_t y, int32_t length) {
    m_X = x;
    m_Y = y;
    int32_t artWidth = 0, artHeight = 0;
    GetGumpArtSize(static_cast<uint32_t>(art), artWidth, artHeight);
    // A window lower than its two borders passes a negative length; it counts as 0, and the
    // surface still gets one pixel.
    length = std::max(length, 0);
    const int32_t width = vertical ? artWidth : length;
    const int32_t height = vertical ? length : artHeight;
    CPixelBuffer* frame = CreateSurface(std::max(width, 1), std::max(height, 1));
    const int32_t step = vertical ? artHeight : artWidth;
    // A step of 0 would keep the loop below from ending.
    if (!frame || step <= 0) return;
    const Rect clip{0, 0, frame->Width(), frame->Height()};
    // With art 30 wide and length 100, tiles start at 0, 30, 60 and 90, and the clip cuts the last
    // to 10.
    for (int32_t at = 0; at < length; at += step)
        DrawGumpArtClipped(CopySpan, static_cast<uint32_t>(art), clip, vertical ? 0 : at, vertical ? at : 0,
                           frame->Pixels(), frame->Width(), frame->Height());
}

void CBorderPanelGump::OnLeftDown(int32_t x, int32_t y) {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    InParent(this, x, y);
    m_Parent->OnLeftDown(x, y);
}

void CBorderPanelGump::OnLeftUp(int32_t x, int32_t y) {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    InParent(this, x, y);
    m_Parent->OnLeftUp(x, y);
}

void CBorderPanelGump::OnRightUp(int32_t x, int32_t y) {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    InParent(this, x, y);
    m_Parent->OnRightUp(x, y);
}

void CBorderPanelGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    InParent(this, x, y);
    m_Parent->OnMouseDrag(x, y);
}

void CBorderPanelGump::OnMouseTick() {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnMouseTick();
}

CScrollBarGump::CScrollBarGump(CGump* parent) {
    BuildTrack(parent);
}

void CScrollBarGump::Layout(int32_t x, int32_t y, int32_t height) {
    m_X = x;
    m_Y = y;
    // Set before PaintTrack, which takes the surface's height from it.
    m_Height = std::max(height, 1);
    PaintTrack();
    PlaceArrows(m_Height);
}

void CScrollBarGump::PaintTrack() {
    int32_t artWidth = 0, artHeight = 0;
    GetGumpArtSize(kScrollTrackArt, artWidth, artHeight);
    // Extra columns lie to the right of the tiles, which start at column 0, so no track art covers
    // them.
    CPixelBuffer* frame = CreateSurface(std::max(artWidth + ExtraWidth(), 1), std::max(m_Height, 1));
    if (frame && artHeight > 0) {
        const Rect clip{0, 0, frame->Width(), frame->Height()};
        for (int32_t at = 0; at < frame->Height(); at += artHeight)
            DrawGumpArtClipped(CopySpan, kScrollTrackArt, clip, 0, at, frame->Pixels(), frame->Width(),
                               frame->Height());
    }
}

void CScrollBarGump::SetThumbPosition(int32_t index, int32_t count) {
    if (m_Thumb && IsValidObject(m_Thumb)) m_Thumb->SetPosition(index, count == 0 ? 1 : count);
}

void CScrollBarGump::OnRightUp(int32_t x, int32_t y) {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    InParent(this, x, y);
    m_Parent->OnRightUp(x, y);
}

void CScrollBarGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    InParent(this, x, y);
    m_Parent->OnMouseDrag(x, y);
}

void CScrollBarGump::OnCommand(int32_t id) {
    if (CUnicodeWindowGump* parent = ::AsUnicodeWindow(m_Parent)) parent->OnScrollBarStep(id, this);
}

void CScrollBarGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    if (CUnicodeWindowGump* parent = ::AsUnicodeWindow(m_Parent))
        parent->OnScrollBarMoved(position, extent, this);
}

void LayoutBorderedList(CBorderPanelGump* const panels[4], CScrollBarGump* bar, CTextListGump* list,
                        int32_t width, int32_t height) {
    int32_t topWidth = 0, top = 0, side = 0, sideHeight = 0, bar252 = 0, bar252Height = 0;
    GetGumpArtSize(kBorderTopArt, topWidth, top);
    GetGumpArtSize(kBorderSideArt, side, sideHeight);
    GetGumpArtSize(kScrollDownArt, bar252, bar252Height);
    panels[0]->SetStrip(false, kBorderTopArt, 0, 0, width);
    panels[1]->SetStrip(false, kBorderTopArt, 0, height - top, width);
    panels[2]->SetStrip(true, kBorderSideArt, 0, top, height - 2 * top);
    panels[3]->SetStrip(true, kBorderSideArt, width - side, top, height - 2 * top);
    bar->Layout(side, top, height - 2 * top);
    // The list ends where the right border starts: with width 200, side 4 and an arrow 15 wide it
    // begins at 19 and is 177 wide, up to 196.
    list->SetRect(side + bar252, top, width - 2 * side - bar252, height - 2 * top);
    list->ScrollTo(0);
}
