/*
 * Runs the single window that shows an object's name and properties, in four modes: 0 at the icon,
 * 1 always up, 2 following the mouse, 3 on a single click. ShowItemProps decides whether an object
 * may be shown, stores its serial and calls RefreshItemPropsWindow, which builds the texts, sizes
 * and places the window and redraws it. TickItemProps ends hover waits and closes expired windows
 * through HideItemProps. The mode, the shown serial, the remembered place and the timers are
 * globals, so they outlive the window. In modes 2 and 3 a separate icon can hold the minimized
 * window's place while the window is open by the pointer.
 */
#include "windows/item_props.h"

#include <algorithm>
#include <cstdlib>

#include "base/ascii_case.h"
#include "base/tick.h"
#include "graphics/mobile_drawing.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "gump/mouse.h"
#include "net/transport/traffic_cipher.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/property_cache.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

// An index into kModeNames, kept within 0 to 3 by SetItemPropsMode.
int32_t g_ItemPropsMode = 2;
// The serial on show, or 0 for none.
uint32_t g_ItemPropsObject = 0;
// Where the minimized window belongs. The starting 2000 is pulled onto the screen when the window
// is made: on a back buffer 800 wide, art 50 wide lands at x = 750.
int32_t g_ItemPropsPlaceX = 2000;
int32_t g_ItemPropsPlaceY = 2000;
// The object whose hover wait is running, or 0. g_ItemPropsHoverTime is the tick at which that
// wait ends.
uint32_t g_ItemPropsHoverObject = 0;
uint32_t g_ItemPropsHoverTime = 0;
// The tick from which a Single Click window may close; the other modes do not wait for it.
uint32_t g_ItemPropsHideTime = 0;
int32_t g_ItemPropsNameFlag = 1;
CLivePointer<CNewItemPropGump> g_ItemPropsWindow;

namespace {

constexpr int32_t kWindowArt = 9274;
constexpr int32_t kMinimizedArt = 227;
constexpr int32_t kFollowMouseArt = 225;
constexpr int32_t kSingleClickArt = 236;
constexpr int32_t kTitleStripArt = 9204;
constexpr int32_t kSideArt = 9203;
constexpr int32_t kMinimizeArt = 2710;
constexpr int32_t kMinimizePressedArt = 2711;
constexpr int32_t kViewFlags = 0x8086;
constexpr int32_t kMeasureWidth = 640;
constexpr int32_t kDragSlop = 4;
constexpr int32_t kExpanded = 0;
constexpr int32_t kMinimizedFrame = 1;
constexpr const char16_t* kModeNames[] = {u"At Icon", u"Always Up", u"Follow Mouse", u"Single Click"};

bool FollowsPointer() {
    return g_ItemPropsMode == 2 || g_ItemPropsMode == 3;
}

int32_t MinimizedArt() {
    if (g_ItemPropsMode == 2) return kFollowMouseArt;
    if (g_ItemPropsMode == 3) return kSingleClickArt;
    return kMinimizedArt;
}

// Keeps a width x height box wholly on the back buffer (its top-left corner when larger).
void KeepOnScreen(int32_t& x, int32_t& y, int32_t width, int32_t height) {
    // The lower bound of 0 is applied last, so it wins when the box is larger than the screen.
    x = std::max(std::min(x, g_BackBufferWidth - width), 0);
    y = std::max(std::min(y, g_BackBufferHeight - height), 0);
}

// The base time plus a share for each property line, so longer lists stay up longer. A negative
// count is taken as 0. The span is capped at INT32_MAX because callers read tick differences as
// signed; a longer one would look already past.
uint32_t HideTimeFor(uint32_t serial, uint32_t now) {
    const int64_t lines = std::max(GetPropertyCount(serial), 0);
    const int64_t span = kItemPropsClickTime + kItemPropsClickTimePerLine * lines;
    return now + static_cast<uint32_t>(std::min<int64_t>(span, INT32_MAX));
}

// Turns a mobile's notoriety hue into the 15-bit colour of the title. Items, a null object and
// hues not listed get the default.
uint16_t TitleColour(const CItem* object) {
    if (!object || !object->IsMobile()) return 0x7FE0;
    switch (GetNotorietyHue(static_cast<const CMobile*>(object))) {
    case 34:
        return 0x5C00;
    case 63:
        return 0x03E0;
    case 89:
        return 0x03FF;
    case 144:
        return 0x7DE0;
    case 946:
        return 0x5AD6;
    default:
        return 0x7FE0;
    }
}

void MinimizedSize(int32_t& width, int32_t& height) {
    // Sized from kMinimizedArt in every mode, because the minimized frame is made once and the art
    // of other modes is drawn into it. The minimum of 1 keeps the frame valid if the art has no
    // size.
    width = std::max(GetGumpArtWidth(kMinimizedArt), 1);
    height = std::max(GetGumpArtHeight(kMinimizedArt), 1);
}

} // namespace

bool ItemPropsProtocolActive() {
    return g_ExtendedFeatures || g_EditServerAddress;
}

// ---- the window -------------------------------------------------------------------------

CNewItemPropGump::CNewItemPropGump(int32_t x, int32_t y) {
    m_TypeName = "new item Prop gump";
    m_ArtId = kWindowArt;
    // Frame 0 is the expanded picture and frame 1 the minimized one. Only the minimized frame is
    // made here; Redraw makes the other once its size is known.
    AllocateFrames(2);
    MinimizedSize(m_MinimizedWidth, m_MinimizedHeight);
    SetFrameBuffer(kMinimizedFrame, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_MinimizedWidth),
                                                                   static_cast<uint16_t>(m_MinimizedHeight)));
    // (-1, -1) asks for the remembered place. The corrected position is stored back, so the place
    // stays on the screen.
    if (x == -1 && y == -1) {
        x = g_ItemPropsPlaceX;
        y = g_ItemPropsPlaceY;
        KeepOnScreen(x, y, m_MinimizedWidth, m_MinimizedHeight);
        g_ItemPropsPlaceX = x;
        g_ItemPropsPlaceY = y;
    }
    m_X = x;
    m_Y = y;
    m_Minimized = 1;
    m_Width = m_Pitch = m_MinimizedWidth;
    m_Height = m_MinimizedHeight;
    m_CurrentFrame = kMinimizedFrame;
    // Both views start hidden with provisional rectangles; RefreshItemPropsWindow sets their final
    // size, text and visibility.
    for (CHtmlGump** view : {&m_TitleView, &m_BodyView}) {
        *view = new CHtmlGump(this, 0, kViewFlags, 0, 1);
        (*view)->m_Visible = 0;
    }
    m_TitleView->SetRect(4, 4, m_ExpandedWidth - 8, 24);
    m_BodyView->SetRect(4, 20, m_ExpandedWidth - 8, m_ExpandedHeight - 24);
    auto* button = new CButtonGump(m_ExpandedWidth - 21, 0, 0, kPushButton, 0, &CGump::MinimizeButtonCallback,
                                   kMinimizeArt, kMinimizePressedArt, 0);
    Attach(button, this, 0);
    m_MinimizeButton = button;
    // Must be set before the refresh below, which finds the window through this global and does
    // nothing when it is null.
    g_ItemPropsWindow = this;
    Attach(this, nullptr, 0);
    // Always Up opens expanded at once, even with no object to show.
    if (g_ItemPropsMode == 1) {
        m_Minimized = 0;
        RefreshItemPropsWindow(0);
    }
    if (!ItemPropsProtocolActive()) m_Visible = 0;
    Redraw();
}

CNewItemPropGump::~CNewItemPropGump() = default;

void CNewItemPropGump::LeaveOwnerLists() {
    // The icon is a window of its own: it goes with this one at once, and the one window's place
    // is free for a successor.
    if (m_Icon) {
        CItemPropertiesIconGump* icon = m_Icon;
        m_Icon = nullptr;
        // Cleared before the delete, so that the icon's own LeaveOwnerLists does not reach back
        // into this window.
        icon->m_Owner = nullptr;
        delete icon;
    }
    // Compared first, so that a window registered since then keeps its place.
    if (g_ItemPropsWindow == this) g_ItemPropsWindow = nullptr;
}

void CNewItemPropGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, m_Minimized ? kMinimizedFrame : kExpanded, true, nullptr, m_Width, m_Height);
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        if (child->m_Visible) child->Draw(update);
}

// Minimized, the window is hit only where its art has a nonzero pixel. Expanded, it takes the
// mouse in Always Up alone; in the other modes the pointer reaches what lies beneath.
bool CNewItemPropGump::HitTest(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return false;
    if (m_Minimized) {
        const CPixelBuffer* frame = GetFrameBuffer(kMinimizedFrame);
        return frame && x < frame->Width() && y < frame->Height() && frame->At(x, y) != 0;
    }
    return g_ItemPropsMode == 1;
}

void CNewItemPropGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    m_DragStarted = 0;
    BringToFront(0);
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
}

void CNewItemPropGump::OnMouseTick() {
    // A lone press past the double-click time no longer pairs with the next one.
    LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource());
}

void CNewItemPropGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown) return;
    // Until a drag starts, moves of up to 4 pixels on both axes still count as a click. From a
    // press at (10, 10), (14, 7) is ignored and (15, 10) starts the drag. Once started, smaller
    // moves count too.
    if (!m_DragStarted && std::abs(x - m_GrabX) <= kDragSlop && std::abs(y - m_GrabY) <= kDragSlop) return;
    m_DragStarted = 1;
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
    // The remembered place follows the drag, so a later Collapse returns the window to where it
    // was left.
    g_ItemPropsPlaceX = m_X;
    g_ItemPropsPlaceY = m_Y;
}

void CNewItemPropGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    SetMouseCapture(nullptr);
    // A drag also clears the click state, so its press cannot become half of a double click.
    if (m_DragStarted) {
        m_DragStarted = 0;
        m_ClickState = 0;
        return;
    }
    // A double click goes on to the next mode; from 3 it passes 4, which SetItemPropsMode turns
    // into 0.
    if (m_ClickState == 2) {
        m_ClickState = 0;
        SetItemPropsMode(g_ItemPropsMode + 1, true);
    }
}

void CNewItemPropGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    if (!m_Minimized) OnMinimizeButton();
}

// Changes state, size and place only. Callers must call Redraw afterwards, since the minimized art
// and the button's visibility are set there.
void CNewItemPropGump::Collapse() {
    m_Minimized = 1;
    m_TitleView->m_Visible = 0;
    m_BodyView->m_Visible = 0;
    m_Width = m_Pitch = m_MinimizedWidth;
    m_Height = m_MinimizedHeight;
    // The position is corrected in local copies, so the remembered place itself is not changed
    // here.
    int32_t x = g_ItemPropsPlaceX, y = g_ItemPropsPlaceY;
    KeepOnScreen(x, y, m_Width, m_Height);
    m_X = x;
    m_Y = y;
}

void CNewItemPropGump::OnMinimizeButton() {
    // Must come before the mode change: SetItemPropsMode then finds the window minimized and only
    // redraws it. With the window still expanded it would call this method again.
    Collapse();
    if (g_ItemPropsMode == 1) SetItemPropsMode(2, true);
    Redraw();
}

// While an icon stands in for the window in modes 2 and 3, the icon's position is the one
// reported, not that of the window by the pointer.
void CNewItemPropGump::GetDesktopPosition(int32_t& x, int32_t& y) const {
    if (FollowsPointer() && m_Icon) {
        x = m_Icon->m_X;
        y = m_Icon->m_Y;
        return;
    }
    x = m_X;
    y = m_Y;
}

// Falls back to "..." when there is no object or its name comes out empty, so the title line is
// never blank.
CWideString CNewItemPropGump::GetTitleText() const {
    CWideString text;
    if (g_ItemPropsObject) BuildObjectNameHtml(g_ItemPropsObject, text, false, g_ItemPropsNameFlag != 0);
    if (text.GetLength() == 0) text.Assign(u"...");
    return text;
}

CWideString CNewItemPropGump::GetBodyText() {
    CWideString text;
    if (!g_ItemPropsObject) {
        text.Assign(u"No Data");
    } else {
        // The pointer modes show nothing rather than a placeholder line.
        BuildPropertiesHtml(g_ItemPropsObject, text, false, FollowsPointer());
    }
    // The layout and Redraw read this flag, so the body text must be built before either of them
    // runs.
    m_HasBody = text.GetLength() > 0 ? 1 : 0;
    return text;
}

// Both texts are laid out at 640 wide and the wider one sets the width. The height is the body's
// alone, and the caller adds room for the title: a title 150 wide over a body 210 by 60 gives 230
// by 60.
void CNewItemPropGump::MeasureText(int32_t& width, int32_t& height) const {
    int32_t titleWidth = 0, titleHeight = 0, bodyWidth = 0, bodyHeight = 0;
    CHtmlDocument(m_TitleText.GetText(), kViewFlags, 0x7FE0).Measure(kMeasureWidth, titleWidth, titleHeight);
    if (m_BodyText.GetLength() > 0)
        CHtmlDocument(m_BodyText.GetText(), kViewFlags, 0x7FFF).Measure(kMeasureWidth, bodyWidth, bodyHeight);
    width = std::max(titleWidth, bodyWidth) + 20;
    height = bodyHeight;
}

void CNewItemPropGump::Redraw() {
    if (m_Minimized) {
        CPixelBuffer* frame = GetFrameBuffer(kMinimizedFrame);
        if (!frame) return;
        // Pixels the art does not cover must be 0, because HitTest treats 0 as outside the
        // minimized window.
        std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(MinimizedArt()), 0, 0, frame->Pixels(),
                    frame->Width(), frame->Height());
        m_MinimizeButton->m_Visible = 0;
        return;
    }
    CPixelBuffer* frame = GetFrameBuffer(kExpanded);
    // The frame is replaced only when the window's size has changed; otherwise its pixels are
    // cleared and used again.
    if (!frame || frame->Width() != m_Width || frame->Height() != m_Height) {
        SetFrameBuffer(kExpanded,
                       std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::max(m_Width, 1)),
                                                      static_cast<uint16_t>(std::max(m_Height, 1))));
        frame = GetFrameBuffer(kExpanded);
    }
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    // The pointer modes have no border: a title strip 20 high, and a background below it only when
    // there is body text.
    if (FollowsPointer()) {
        TileGumpArtRect(0, 0, m_Width, std::min(20, m_Height), kWindowArt, *frame, false);
        if (m_HasBody && m_Height > 20)
            TileGumpArtRect(0, 20, m_Width, m_Height - 20, kWindowArt, *frame, false);
    } else {
        // The background goes first, because the title strip, the 4-pixel bottom edge and the two
        // sides are drawn over it.
        TileGumpArtRect(0, 0, m_Width, m_Height, kWindowArt, *frame, false);
        TileGumpArtRect(0, 0, m_Width, std::min(20, m_Height), kTitleStripArt, *frame, false);
        TileGumpArtRect(0, std::max(m_Height - 4, 0), m_Width, std::min(4, m_Height), kTitleStripArt, *frame,
                        false);
        TileGumpArtRect(0, 0, std::min(4, m_Width), m_Height, kSideArt, *frame, false);
        TileGumpArtRect(std::max(m_Width - 4, 0), 0, std::min(4, m_Width), m_Height, kSideArt, *frame, false);
    }
    // Only an Always Up window can be hit while expanded, so the button appears in that mode
    // alone.
    m_MinimizeButton->m_Visible = g_ItemPropsMode == 1 && ItemPropsProtocolActive() ? 1 : 0;
}

// ---- the icon ---------------------------------------------------------------------------

CItemPropertiesIconGump::CItemPropertiesIconGump(CNewItemPropGump* owner, int32_t x, int32_t y)
    : CIconGump(x, y), m_Owner(owner) {
    m_TypeName = "ItemPropertiesIcon gump";
    // The art is chosen once, from the mode at this moment. A later mode change deletes the icon
    // instead of redrawing it.
    m_ArtId = g_ItemPropsMode == 2 ? kFollowMouseArt : kSingleClickArt;
    int32_t width = 0, height = 0;
    GetGumpArtSize(static_cast<uint32_t>(m_ArtId), width, height);
    CPixelBuffer* buffer = CreateSurface(std::max(width, 1), std::max(height, 1));
    if (buffer)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_ArtId), 0, 0, buffer->Pixels(), buffer->Width(),
                    buffer->Height());
    Attach(this, nullptr, 0);
    if (!ItemPropsProtocolActive()) m_Visible = 0;
}

CItemPropertiesIconGump::~CItemPropertiesIconGump() = default;

void CItemPropertiesIconGump::LeaveOwnerLists() {
    // The owner's pointer is cleared only if it still names this icon. DropIcon relies on this and
    // does not clear it itself.
    if (m_Owner && m_Owner->m_Icon == this) m_Owner->m_Icon = nullptr;
}

bool CItemPropertiesIconGump::HitTest(int32_t x, int32_t y) {
    // The whole rectangle counts, including empty pixels of the art, unlike the minimized window.
    return m_Visible && x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CItemPropertiesIconGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
}

void CItemPropertiesIconGump::OnLeftDown(int32_t x, int32_t y) {
    m_DragStarted = 0;
    CIconGump::OnLeftDown(x, y);
}

void CItemPropertiesIconGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown) return;
    // A press that wanders a little is still a click; past 4 pixels the icon follows.
    if (!m_DragStarted && std::abs(x - m_GrabX) <= kDragSlop && std::abs(y - m_GrabY) <= kDragSlop) return;
    m_DragStarted = 1;
    // Only the icon moves here; DropIcon passes its final place on to the window and the
    // remembered place.
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CItemPropertiesIconGump::OnLeftUp(int32_t x, int32_t y) {
    if (!m_DragStarted) {
        CIconGump::OnLeftUp(x, y);
        return;
    }
    // The end of a move is no click.
    m_DragStarted = m_MouseDown = m_LongPress = m_ClickState = 0;
    SetMouseCapture(nullptr);
}

void CItemPropertiesIconGump::Activate() {
    // The mode change can delete this icon through DropIcon, so no member may be used after the
    // call.
    SetItemPropsMode(g_ItemPropsMode + 1, true);
}

// ---- the operations ---------------------------------------------------------------------

namespace {

// The icon gives its place back to the window and to the remembered place, and goes.
void DropIcon(CNewItemPropGump* window) {
    if (!window || !window->m_Icon) return;
    CItemPropertiesIconGump* icon = window->m_Icon;
    // The position is read before the delete, which leaves the icon's fields unusable.
    window->m_X = icon->m_X;
    window->m_Y = icon->m_Y;
    g_ItemPropsPlaceX = icon->m_X;
    g_ItemPropsPlaceY = icon->m_Y;
    delete icon;
}

} // namespace

void SetItemPropsMode(int32_t mode, bool save) {
    // Anything outside 0 to 3 becomes 0, which is how stepping past Single Click returns to At
    // Icon.
    g_ItemPropsMode = (mode < 0 || mode >= 4) ? 0 : mode;
    // Single Click mode fetches the lists of objects in the world only when they are clicked.
    if (g_ItemPropsMode == 3)
        DeferPendingPropertyRequests();
    else
        RequeueDeferredPropertyLists();
    // Callers pass false when the mode came from the option itself, so it is not written back.
    if (save) SetStringOption(u"ItemPropsMode", kModeNames[g_ItemPropsMode]);
    CNewItemPropGump* window = g_ItemPropsWindow;
    if (!window) return;
    // Always Up opens the window even when the serial is 0 or finds nothing; the texts are then
    // "..." and "No Data".
    if (g_ItemPropsMode == 1) {
        g_ItemPropsHoverTime = g_TickSource();
        ShowItemProps(g_ItemPropsObject, 0, g_ItemPropsNameFlag);
    } else if (window->m_Minimized) {
        window->Redraw();
    } else {
        // The mode is not 1 here, so this collapses and redraws without coming back into
        // SetItemPropsMode.
        window->OnMinimizeButton();
    }
    // Comes after the collapse, so that the icon's place overrides the one Collapse restored.
    DropIcon(window);
    if (g_ItemPropsMode == 0) g_ItemPropsObject = 0;
}

int32_t GetItemPropsMode() {
    return g_ItemPropsMode;
}

uint32_t GetItemPropsSerial() {
    return g_ItemPropsObject;
}

// With keepPlace set, an open window gets new text and size where it stands and a minimized one
// stays minimized. With 0 the window is opened and placed anew.
void RefreshItemPropsWindow(int32_t keepPlace) {
    CNewItemPropGump* window = g_ItemPropsWindow;
    if (!window) return;
    if (g_ItemPropsMode == 3) g_ItemPropsHideTime = HideTimeFor(g_ItemPropsObject, g_TickSource());
    if (window->m_Minimized && keepPlace) return;
    // The shown object may have gone from the world: its serial finds nothing then.
    if (g_ItemPropsObject && !FindObjectBySerial(g_ItemPropsObject) && !FindPropertyList(g_ItemPropsObject))
        g_ItemPropsObject = 0;
    // The order matters: GetBodyText also sets m_HasBody, and MeasureText reads both stored texts.
    window->m_TitleText = window->GetTitleText();
    window->m_BodyText = window->GetBodyText();
    int32_t w = 0, h = 0;
    window->MeasureText(w, h);
    int32_t width = 0, height = 0;
    if (g_ItemPropsMode == 1) {
        // Always Up has a minimum size: a text measured at 200 by 60 gives a window of 278 by 144,
        // and one 300 wide gives 308.
        h = std::max(h, 120);
        width = w < 270 ? 278 : w + 8;
        height = h + 24;
    } else if (g_ItemPropsMode == 0) {
        width = w + 8;
        height = h + 24;
    } else {
        width = w;
        height = h + 22;
        // Made while the window still stands at its minimized place, since the icon takes that
        // position before the window moves to the pointer.
        if (window->m_Minimized && g_OptionItemPropsIcon && !window->m_Icon)
            window->m_Icon = new CItemPropertiesIconGump(window, window->m_X, window->m_Y);
    }
    // A list without bound still fits the screen.
    width = std::clamp(width, 1, std::max(g_BackBufferWidth, 1));
    height = std::clamp(height, 1, std::max(g_BackBufferHeight, 1));
    window->m_Width = window->m_Pitch = width;
    window->m_Height = height;
    // Outside "Always Up" an expanded window is minimized first, so that the place it is
    // restored to is where it stands now; the restore frees an icon place it held.
    if (g_ItemPropsMode != 1 && !window->m_Minimized) window->Minimize();
    // Runs before the placing below, which sets the final position for a window being opened.
    window->Restore();
    if (!keepPlace) {
        int32_t x = 0, y = 0;
        if (window->m_Icon || g_ItemPropsMode >= 2) {
            int32_t mouseX = 0, mouseY = 0;
            // Single Click places the window by the click, as the pointer may have moved on since
            // then.
            if (g_ItemPropsMode == 3)
                GetLastClickPosition(mouseX, mouseY);
            else
                GetMousePosition(mouseX, mouseY);
            // The first choice is left of and below the pointer: with the mouse at (500, 300) and
            // a width of 200, the corner goes to (290, 310).
            x = mouseX - width - 10;
            y = mouseY + 10;
            KeepOnScreen(x, y, width, height);
            // Pushed over the pointer: the other side of it.
            if (x + width > mouseX) x = std::min(mouseX + 10, std::max(g_BackBufferWidth - width, 0));
            // Near the bottom edge the window was pushed up, so it goes above the pointer instead,
            // or to the top of the screen if it does not fit there.
            if (y < mouseY + 10) {
                y = mouseY - height;
                KeepOnScreen(x, y, width, height);
            }
        } else {
            x = g_ItemPropsPlaceX;
            y = g_ItemPropsPlaceY;
            KeepOnScreen(x, y, width, height);
        }
        window->m_X = x;
        window->m_Y = y;
    }
    window->m_TitleView->SetRect(4, 4, width - 8, 24);
    window->m_TitleView->SetText(
        window->m_TitleText.GetText(),
        TitleColour(g_ItemPropsObject ? FindObjectBySerial(g_ItemPropsObject) : nullptr));
    window->m_TitleView->m_Visible = 1;
    // At Icon and Always Up show the body view even without text; the pointer modes need some. A
    // window too low for one row below the title hides it.
    const bool bodyShown = (window->m_HasBody || g_ItemPropsMode <= 1) && height - 24 >= 1;
    window->m_BodyView->SetRect(4, 20, width - 8, std::max(height - 24, 1));
    window->m_BodyView->SetText(window->m_BodyText.GetText(), 0x7FFF);
    window->m_BodyView->m_Visible = bodyShown ? 1 : 0;
    window->m_Visible = ItemPropsProtocolActive() ? 1 : 0;
    // The button keeps its distance of 21 pixels from the right edge, whatever the new width.
    window->m_MinimizeButton->m_X = width - 21;
    window->Redraw();
}

// Called for hovers and, with singleClick set, for clicks. Clicks count only in mode 3 and hovers
// only in the others. A call that passes the checks opens the window at once.
void ShowItemProps(uint32_t serial, int32_t singleClick, int32_t nameFlag) {
    if (!ItemPropsProtocolActive()) return;
    g_ItemPropsNameFlag = nameFlag;
    const uint32_t now = g_TickSource();
    if (singleClick && g_ItemPropsMode != 3) return;
    if (!singleClick) {
        if (g_ItemPropsMode == 3) return;
        if (g_ItemPropsMode == 0 || g_ItemPropsMode == 2) {
            // The first call for a new object only starts its wait and returns. A later call with
            // the same serial, such as the one from TickItemProps, goes on once the delay has
            // passed.
            if (serial != g_ItemPropsHoverObject || !g_ItemPropsHoverObject) {
                g_ItemPropsHoverObject = serial;
                g_ItemPropsHoverTime = now + kItemPropsHoverDelay;
                // 0 is the cleared value of this timer, so a sum that wraps to exactly 0 is moved
                // to 1.
                if (!g_ItemPropsHoverTime) g_ItemPropsHoverTime = 1;
                return;
            }
            // Compared by difference, so the tick's wrap-around never holds the window.
            if (static_cast<int32_t>(TickDifference(now, g_ItemPropsHoverTime)) < 0) return;
        }
    }
    if (g_ItemPropsMode == 3) {
        // The object recorded by the click tracker replaces the serial passed in, unless it is 0.
        // If its list was deferred in this mode, it is requested now.
        if (const uint32_t clicked = GetClickedObject()) serial = clicked;
        if (IsPropertyListDeferred(serial)) QueuePropertyRequest(serial);
    }
    const bool found = serial && FindObjectBySerial(serial);
    // With no object, or with a mouse button held, only Always Up goes on, and only to create or
    // expand its window. One already expanded keeps what it shows.
    if (!found || g_LeftButtonHeld || g_RightButtonHeld) {
        if (g_ItemPropsMode != 1) return;
        if (g_ItemPropsWindow && !g_ItemPropsWindow->m_Minimized) return;
    }
    // The constructor stores the window in g_ItemPropsWindow itself, so the result of new is not
    // kept here.
    if (!g_ItemPropsWindow) new CNewItemPropGump(-1, -1);
    CNewItemPropGump* window = g_ItemPropsWindow;
    window->BringToFront(0);
    // Must be set before the refresh, which takes the title, the body and the title colour from
    // this serial.
    g_ItemPropsObject = found ? serial : 0;
    RefreshItemPropsWindow(0);
    if (g_ItemPropsMode == 3) g_ItemPropsHideTime = HideTimeFor(g_ItemPropsObject, now);
    g_ItemPropsHoverTime = 0;
    g_ItemPropsHoverObject = 0;
}

void HideItemProps() {
    g_ItemPropsHoverTime = 0;
    // A Single Click window stays until its time is up, even if the pointer has left the object.
    if (g_ItemPropsMode == 3 && static_cast<int32_t>(TickDifference(g_TickSource(), g_ItemPropsHideTime)) < 0)
        return;
    CNewItemPropGump* window = g_ItemPropsWindow;
    if (window && g_ItemPropsMode != 1) {
        if (!window->m_Minimized) {
            window->Collapse();
            // Cleared before the window is next opened, so an old object is not taken for one
            // still on show.
            g_ItemPropsObject = 0;
            window->Redraw();
        }
        // Once minimized, the window stays visible only if the icon option is on.
        window->m_Visible = g_OptionItemPropsIcon && ItemPropsProtocolActive() ? 1 : 0;
        DropIcon(window);
    }
    g_ItemPropsHoverObject = 0;
}

void TickItemProps() {
    CNewItemPropGump* window = g_ItemPropsWindow;
    if (window) {
        // In the pointer modes a minimized window is hidden when the icon option is off; an
        // expanded one is not affected.
        const bool hidden = FollowsPointer() && window->m_Minimized && !g_OptionItemPropsIcon;
        window->m_Visible = !hidden && ItemPropsProtocolActive() ? 1 : 0;
        // A shown object that left the world takes the window down with it.
        if (g_ItemPropsObject && !window->m_Minimized && !FindObjectBySerial(g_ItemPropsObject) &&
            g_ItemPropsMode != 1) {
            // Sets the hide time to now, so that HideItemProps does not hold a Single Click window
            // back for its remaining time.
            g_ItemPropsHideTime = g_TickSource();
            HideItemProps();
            return;
        }
    }
    const uint32_t now = g_TickSource();
    // This mode opens on clicks alone, so a tick can only close its window, and the hover check
    // below is skipped.
    if (g_ItemPropsMode == 3) {
        if (window && !window->m_Minimized &&
            static_cast<int32_t>(TickDifference(now, g_ItemPropsHideTime)) >= 0)
            HideItemProps();
        return;
    }
    // Finishes a wait even if no new hover call arrives: the serial matches and the time has
    // passed, so ShowItemProps goes straight on.
    if (g_ItemPropsHoverObject && static_cast<int32_t>(TickDifference(now, g_ItemPropsHoverTime)) >= 0)
        ShowItemProps(g_ItemPropsHoverObject, 0, 1);
}

// Matches the start of the text without regard to case, so characters after the mode's name are
// accepted. A text that matches none leaves the mode as it is.
void SetItemPropsModeByText(std::string_view text) {
    static constexpr std::string_view kModes[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
    for (int mode = 0; mode < 4; ++mode)
        if (StartsWithIgnoreCase(text, kModes[mode])) {
            SetItemPropsMode(mode, false);
            return;
        }
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddTextOptionHook("ItemPropsMode",
                      [](std::string_view) { SetItemPropsModeByText(g_OptionItemPropsMode); }) &&
    AddSettingsKeyHook(kKeyItemPropsMode, [](std::string_view value) { SetItemPropsModeByText(value); });

} // namespace
