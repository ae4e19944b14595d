/*
 * Shows an open container as a window: background and contents are painted into a frame buffer,
 * and mouse input becomes clicks, uses, pick-ups and drops. Items are painted from oldest to
 * newest but searched from newest to oldest, so the mouse finds the one drawn on top. A press
 * stores the item under it in m_HoverItem; drag, release and mouse tick then decide through
 * m_ClickState whether it was a click, a double click or a pick-up. Painting is done by area, so a
 * hover change repaints just the items concerned.
 */
#include "windows/container_gump.h"

#include <algorithm>
#include <cstdlib>

#include "audio/sound.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/present.h"
#include "net/network_poll.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "windows/context_menu.h"
#include "windows/drag_gump.h"
#include "windows/gump_factory.h"
#include "windows/trade_gump.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

// While this is nonzero PlaceItem moves items without painting them, so whoever sets it has to
// have the window rendered afterwards.
uint8_t g_ContainerBatchUpdate = 0;

namespace {

// Windows with either board art draw their contents as gump-art pieces instead of static art; the
// first one also gets a 20-pixel strip above its background.
constexpr int32_t kBoardArtA = 2330;
constexpr int32_t kBoardArtB = 2350;
constexpr int32_t kMinimizableArt = 60;
constexpr int32_t kMinimizedArt = 80;
constexpr int32_t kAnimatedArt = 9;
constexpr int32_t kHoverHue = 53;
// The mouse must be more than this many pixels from the press on one axis to start a pick-up: 4 is
// still a click, 5 is a drag.
constexpr int32_t kDragSlop = 4;
constexpr int32_t kCensoredArt = 0x6127;
constexpr int32_t kBankLayer = 29;
constexpr int32_t kCursorTarget = 19;
// A pile's second image lies this many pixels right of and below the first.
constexpr int32_t kPileOffset = 5;

// Ticks until the next picture change. The value is shared by the windows with the animated art,
// not kept per window.
int32_t g_AnimationThreshold = 20;

struct ContainerSound {
    int32_t first, last, open, close;
};
// Art ranges include both ends. Art 61 falls in the first row and gives 72 on opening and 88 on
// closing.
constexpr ContainerSound kContainerSounds[] = {
    {60, 61, 72, 88}, {62, 62, 47, 46},   {72, 72, 47, 46},   {77, 77, 47, 46},
    {81, 81, 47, 46}, {260, 263, 47, 46}, {268, 270, 47, 46}, {63, 63, 79, 88},
    {65, 65, 79, 88}, {258, 258, 79, 88}, {264, 264, 79, 88}, {66, 68, 45, 44},
    {73, 76, 45, 44}, {78, 79, 45, 44},   {265, 267, 45, 44}, {10851, 10851, 391, 457},
};

// Hair and facial hair are worn, never shown in a container; graphics below 2 are nothing.
bool IsSkippedContent(const CItem* item, uint16_t graphic) {
    if (graphic < 2) return true;
    // Graphics from 0x4000 up are accepted here, before the lookup, so the static tile table is
    // indexed only below that.
    if (graphic >= 0x4000) return false;
    const StaticTiledata& row = GetStaticTiledata(graphic);
    return (row.flags & 0x400000) && (row.quality == 11 || row.quality == 16);
}

// The container's contents from the oldest (tail) to the newest (head).
template <typename Visit> void WalkOldestFirst(CItem* container, Visit visit) {
    // The links run from newest to oldest, so the walk goes to the tail first and comes back over
    // m_LinkPrev. The visitor must not unlink the item it is given, because the step to the next
    // one is read from it afterwards.
    if (!container || !container->IsContainer()) return;
    CStaticObject* last = static_cast<CContainerItem*>(container)->m_FirstContent;
    while (last && last->m_LinkNext)
        last = last->m_LinkNext;
    for (CStaticObject* object = last; object; object = object->m_LinkPrev)
        visit(static_cast<CItem*>(object));
}

// Size, drawing and hit test take the image from here, so a censored item is also measured and
// clicked by its substitute image.
ArtData ItemImage(const CItem* item) {
    if (g_ConfigCensorFlesh && item->IsFleshGraphic()) return GetArtData(kCensoredArt);
    return item->GetArtImage();
}

// A hue number the hue routines may index: never below 0.
int32_t ContentDrawHue(const CItem* item, uint16_t hue, bool hovered) {
    if (hovered) return kHoverHue;
    if (hue > 60000) return 1;
    // A mobile's hue carries flag bits; 0x4000 alone must not give hue -1.
    const int32_t number = item->IsMobile() ? (hue & 0x3FFF) - 1 : hue - 1;
    // A plain hue of 34 becomes 33. A mobile's 0x4021 loses its flag bit and becomes 32, while a
    // bare 0x4000 would become -1 and is raised to 0.
    return std::max(number, 0);
}

} // namespace

// Returns 0 for art outside the table; the callers take that as no sound to play.
int32_t GetContainerSound(int32_t artId, bool open) {
    for (const ContainerSound& entry : kContainerSounds)
        if (artId >= entry.first && artId <= entry.last) return open ? entry.open : entry.close;
    return 0;
}

void ResetContainerAnimation() {
    g_AnimationThreshold = 20;
}

// Builds the buffers first, then paints the contents at once, so the container should already be
// linked to what it holds. The container gets a pointer back to this window in m_OpenGump.
CContainerGump::CContainerGump(int32_t x, int32_t y, int32_t, CSceneObject* container, int32_t frameCount,
                               int32_t width, int32_t height, int32_t artId, uint8_t hitAnywhere) {
    m_TypeName = "container gump";
    m_HitAnywhere = hitAnywhere;
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Object = container;
    // The background is drawn this far down, and the buffer is made taller by the same amount
    // below.
    m_ArtTop = artId == kBoardArtA ? 20 : 0;
    if (container && container->IsContainer()) static_cast<CContainerItem*>(container)->m_OpenGump = this;
    width = std::clamp(width, 0, 0xFFFF);
    // Pixel buffers take 16-bit sizes, so both sizes are clamped before the casts, the height with
    // the strip already added.
    height = std::clamp(height + m_ArtTop, 0, 0xFFFF);
    // The minimizable art needs exactly two frames, whatever frameCount says: 0 for the open
    // window and 1 for the small one. Other art gets at least one.
    AllocateFrames(artId == kMinimizableArt ? 2 : std::max(frameCount, 1));
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
    m_Width = m_Pitch = width;
    m_Height = height;
    m_CurrentFrame = 0;
    m_ArtId = artId;
    if (artId == kMinimizableArt) {
        int32_t w = 0, h = 0;
        GetGumpArtSize(kMinimizedArt, w, h);
        m_MinimizedWidth = w;
        m_MinimizedHeight = h;
        auto frame = std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::clamp(w, 0, 0xFFFF)),
                                                    static_cast<uint16_t>(std::clamp(h, 0, 0xFFFF)));
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(kMinimizedArt), 0, 0, frame->Pixels(),
                    frame->Width(), frame->Height());
        SetFrameBuffer(1, std::move(frame));
        auto* button = new CButtonGump(103, 161, 123, 180, 0, kPushButton, 0,
                                       static_cast<GumpCallback>(&CGump::Minimize), 0);
        CGump::Attach(button, this, 0);
    }
    RenderItems(Rect{0, 0, m_Width, m_Height});
    // The layer and parent are read only after the object has proved to be a dynamic world object.
    // A container in the bank layer of the player is remembered in g_BackpackGump, and closing
    // that window destroys the container as well.
    if (auto* item = static_cast<CItem*>(container); item && item->IsWorldObject() && item->IsDynamic() &&
                                                     item->m_Layer == kBankLayer && g_Player &&
                                                     item->m_Parent == g_Player)
        g_BackpackGump = this;
    if (const int32_t sound = GetContainerSound(artId, true)) PlaySoundEffect(sound, 0, 0, 0, 0, 0);
}

CContainerGump::~CContainerGump() = default;

void CContainerGump::LeaveOwnerLists() {
    // What the close does for others happens when the window ends, also when it ends inside its
    // own entry point: a window opened for the container within the same call must not lose
    // the contents it shows to the ended one's end.
    CloseTopLevel([this](CGump* gump) {
        return gump->IsBarkGump() && static_cast<CBarkGump*>(gump)->GetTiedGump() == this;
    });
    auto* container = static_cast<CItem*>(m_Object.Get());
    const CObjectHandle<CItem> held = container;
    // The contents are forgotten only for a live container; the handle beside it is what allows
    // the check to be repeated after other windows have ended.
    bool containerValid = container && IsValidObject(container) && container->IsContainer();
    // The client forgets what a closed container holds, a corpse's aside (its contents are its
    // worn look), by the rule every closing window keeps for a trade's boxes.
    if (containerValid && !g_SuppressDisconnect && !container->IsCorpse() &&
        ForgetContentsOnClose(static_cast<CContainerItem*>(container))) {
        // The ends of what it held may have ended more windows: the container is looked up again.
        containerValid = IsValidObject(held);
    }
    if (g_BackpackGump == this) {
        g_BackpackGump = nullptr;
        if (containerValid) {
            // The links between window and container are cut in both directions before Destroy, so
            // the container's end does not lead back to a window that is itself ending.
            static_cast<CContainerItem*>(container)->m_OpenGump = nullptr;
            m_Object = nullptr;
            container->Destroy();
        }
    }
    if (const int32_t sound = GetContainerSound(m_ArtId, false)) PlaySoundEffect(sound, 0, 0, 0, 0, 0);
}

bool CContainerGump::IsBoard() const {
    return m_ArtId == kBoardArtA || m_ArtId == kBoardArtB;
}

// The rectangle is in window coordinates and covers the first image alone. It is empty when the
// item has no image or, on a board, when its graphic lies below the piece base.
Rect CContainerGump::ItemRect(const CItem* item) const {
    int32_t w = 0, h = 0;
    if (IsBoard()) {
        const int32_t piece = item->m_ShownGraphic - kBoardPieceArtBase;
        if (piece < 0 || !GetGumpArtSize(static_cast<uint32_t>(piece), w, h)) return {};
    } else if (!GetArtSize(ItemImage(item), w, h)) {
        return {};
    }
    return Rect{item->m_X, item->m_Y, item->m_X + w, item->m_Y + h};
}

// The area to repaint for an item. A 44 by 44 pile at (50, 60) has the item rectangle 50, 60, 94,
// 104 and the drawn one 50, 60, 99, 109.
Rect CContainerGump::DrawnRect(const CItem* item) const {
    Rect drawn = ItemRect(item);
    // The same test as the drawing's: a board draws one piece, a pile two images.
    if (!drawn.IsEmpty() && !IsBoard() && item->ShowsPile()) {
        drawn.right += kPileOffset;
        drawn.bottom += kPileOffset;
    }
    return drawn;
}

// Repaints one area: the background goes first and wipes what was there, then each item is drawn
// again, clipped to the area. Neighbours that overlap the area are thus restored in their right
// order.
void CContainerGump::RenderItems(const Rect& area) {
    if (g_SuppressDisconnect) return;
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const Rect whole{0, 0, frame->Width(), frame->Height()};
    Rect clip = IntersectRect(area, whole);
    // The background does not reach the strip above it, so old pixels there would stay. Such a
    // window clears its buffer and repaints in full, whatever area was asked for.
    if (m_ArtTop) {
        clip = whole;
        std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), 0);
    }
    if (clip.IsEmpty()) return;
    if (m_ArtId >= 0)
        DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(m_ArtId), clip, 0, m_ArtTop, frame->Pixels(),
                           frame->Width(), frame->Height());
    const bool use565 = g_OptionUse565 != 0;
    uint16_t* target = frame->Pixels();
    // In 565 mode the items go into a zeroed work buffer, are converted there and are then laid
    // over the frame. The background is already in the frame and must not pass through the
    // conversion.
    if (use565) {
        m_Work.assign(frame->PixelCount(), 0);
        target = m_Work.data();
    }
    // DrawArtClipped takes no buffer argument and draws to the target set here, while the gump-art
    // calls are handed theirs directly.
    SetArtTarget(target, frame->Width(), frame->Height());
    auto* container = static_cast<CItem*>(m_Object.Get());
    // A container that is gone leaves the walk with nothing to visit, so just the background is
    // painted.
    if (container && !IsValidObject(container)) container = nullptr;
    const bool board = IsBoard();
    CItem* const hoverItem = HoverItem();
    WalkOldestFirst(container, [&](CItem* item) {
        // The shown graphic and the item's own may differ; the item is left out when the shown one
        // is skipped or its own is below 2.
        if (IsSkippedContent(item, item->m_ShownGraphic) || item->m_Graphic < 2) return;
        const ArtData image = board ? ArtData{} : ItemImage(item);
        const bool pile = !board && item->ShowsPile();
        const int32_t x = item->m_X, y = item->m_Y;
        const uint16_t hue = item->m_ShownHue;
        const bool hovered = item == hoverItem;
        const bool blood = g_ConfigCensorBlood && item->IsBloodGraphic();
        const int32_t piece = item->m_ShownGraphic - kBoardPieceArtBase;
        SpanRoutine span = CopySpan;
        if (hue == 0 && !hovered) {
            if (board) {
                if (piece >= 0)
                    DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(piece), clip, x, y, target,
                                       frame->Width(), frame->Height());
                // Ends this item alone, not the walk: board pieces have no static image, pile or
                // blood handling.
                return;
            }
            span = blood ? CensorBloodSpan : CopySpan;
        } else {
            // The hue reaches the span routines through this global, so it has to be set before
            // the draw call.
            g_DrawHue = ContentDrawHue(item, hue, hovered);
            if (board) {
                if (piece >= 0)
                    DrawGumpArtClipped(OpaqueHueSpan, static_cast<uint32_t>(piece), clip, x, y, target,
                                       frame->Width(), frame->Height());
                return;
            }
            // The order matters. Censored blood wins even over the hover hue; a hovered item is
            // tinted whole, so the partial-hue and mobile flag cases apply only without hover.
            if (blood)
                span = CensorBloodSpan;
            else if (!hovered && (item->GetTiledataFlags() & kTileFlagPartialHue))
                span = PartialHueSpan;
            else if (item->IsMobile() && !hovered && (hue & 0x4000))
                span = CopyOpaqueSpan;
            else
                span = HueSpan;
        }
        if (image.empty()) return;
        DrawArtClipped(span, image, clip, x, y);
        if (pile) DrawArtClipped(span, image, clip, x + kPileOffset, y + kPileOffset);
    });
    if (use565) {
        for (uint16_t& p : m_Work)
            p = ConvertTo565(p);
        BlitPixels(CopyOpaqueSpan, m_Work.data(), frame->Width(), frame->Height(), 0, 0, frame->Pixels(),
                   frame->Width(), frame->Height());
    }
}

// Finds the topmost item with a visible pixel at the point, so a click through a gap in one item
// reaches the one beneath. Null for a point outside the window or when there is no live container.
CItem* CContainerGump::ItemAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return nullptr;
    auto* container = static_cast<CItem*>(m_Object.Get());
    if (!container || !IsValidObject(container) || !container->IsContainer()) return nullptr;
    const bool board = IsBoard();
    // The head of the list is the newest item, which was painted last.
    for (CStaticObject* object = static_cast<CContainerItem*>(container)->m_FirstContent; object;
         object = object->m_LinkNext) {
        auto* item = static_cast<CItem*>(object);
        if (IsSkippedContent(item, item->m_Graphic)) continue;
        const int32_t localX = x - item->m_X, localY = y - item->m_Y;
        if (board) {
            const int32_t piece = item->m_Graphic - kBoardPieceArtBase;
            if (piece < 0) continue;
            const CGumpArt art = GetGumpArt(static_cast<uint32_t>(piece));
            if (localX >= 0 && localY >= 0 && localX < art.width && localY < art.height &&
                GetGumpArtPixel(art, localX, localY) != 0)
                return item;
            continue;
        }
        const ArtData image = ItemImage(item);
        if (image.empty()) continue;
        if (GetArtPixel(image, localX, localY) != 0) return item;
        // The second image is tested by shifting the point back: local (12, 12) is looked up at
        // (7, 7).
        if (item->ShowsPile() && GetArtPixel(image, localX - kPileOffset, localY - kPileOffset) != 0)
            return item;
    }
    return nullptr;
}

// Sends the held item to the server as a drop into a container under the mouse, onto a matching
// stack, or at a place in this container, in that order of choice. False means nothing was sent.
bool CContainerGump::DropHeldItem(int32_t x, int32_t y) {
    if (m_Parent)
        m_Parent->BringToFront(0);
    else
        BringToFront(0);
    CGump* drag = g_HeldItem.dragGump;
    // Raising this window has put it above the dragged image, so the image is raised again.
    if (drag && IsValidObject(drag)) drag->BringToFront(0);
    // In a trade, drops are taken by the player's own pane only.
    if (m_TradeOwner && static_cast<CTradeGump*>(m_TradeOwner)->m_OwnPane != this) return false;
    const int32_t w = drag && IsValidObject(drag) ? drag->m_Width : 0;
    const int32_t h = drag && IsValidObject(drag) ? drag->m_Height : 0;
    auto* container = static_cast<CItem*>(m_Object.Get());
    if (!container || !IsValidObject(container)) return false;
    CItem* item = ItemAt(x, y);
    if (item && item->IsContainer()) {
        Rect r;
        GetContainerDropRect(GetContainerGumpArt(item->m_Graphic), r);
        // An image larger than the inner container's drop area on either axis is refused, with no
        // attempt to put the item into the outer container instead.
        if (r.right - r.left < w || r.bottom - r.top < h) return false;
        SendHeldItemDrop(0xFFFF, 0xFFFF, 0, item->GetSerial());
        return true;
    }
    if (item && HeldItemStacksOn(*item)) {
        SendHeldItemDrop(static_cast<uint16_t>(item->m_X), static_cast<uint16_t>(item->m_Y),
                         static_cast<int8_t>(item->m_Z), item->GetSerial());
        return true;
    }
    Rect r;
    GetContainerDropRect(GetContainerGumpArt(container->m_Graphic), r);
    // The image is centred on the mouse and pushed back inside. With a width of 44, a right edge
    // of 186 and x at 180, px starts at 158, would end at 202 and becomes 142. Left and top are
    // applied last, so they win when the image is larger than the area.
    int32_t px = x - w / 2, py = y - h / 2;
    if (px + w > r.right) px = r.right - w;
    if (py + h > r.bottom) py = r.bottom - h;
    px = std::max(px, r.left);
    py = std::max(py, r.top);
    SendHeldItemDrop(static_cast<uint16_t>(px), static_cast<uint16_t>(py), 0, container->GetSerial());
    return true;
}

// Moves an item inside the drop area of this window's art. An item without an image has no size to
// fit and stays where it is.
void CContainerGump::PlaceItem(CItem* item) {
    if (!item) return;
    const Rect before = ItemRect(item);
    if (before.IsEmpty()) return;
    Rect r;
    GetContainerDropRect(m_ArtId, r);
    const int32_t w = before.right - before.left, h = before.bottom - before.top;
    int32_t x = item->m_X, y = item->m_Y;
    if (x <= r.left) x = r.left + 1;
    // The result ends one pixel short of the edge: x 150 with width 44 ends at 194, so against a
    // right edge of 186 it moves back by 9 to 141 and ends at 185.
    if (x + w >= r.right) x -= x + w - r.right + 1;
    if (y <= r.top) y = r.top + 1;
    if (y + h >= r.bottom) y -= y + h - r.bottom + 1;
    // Positions only move drawing: they stay within the signed 16-bit range the server uses.
    item->m_X = static_cast<int16_t>(std::clamp(x, -32768, 32767));
    item->m_Y = static_cast<int16_t>(std::clamp(y, -32768, 32767));
    if (!g_ContainerBatchUpdate) RenderItems(DrawnRect(item));
}

void CContainerGump::Draw(const Rect& update) {
    if (m_Visible) DrawFrameToLayer(update, m_Minimized ? 1 : 0, true);
}

bool CContainerGump::HitTest(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return false;
    const CPixelBuffer* frame = GetFrameBuffer(m_Minimized ? 1 : 0);
    if (!frame || x >= frame->Width() || y >= frame->Height()) return false;
    // Zero pixels let the mouse through to what lies behind, unless the window was made to be hit
    // anywhere. The test uses whichever frame is showing.
    return m_HitAnywhere || frame->At(x, y) != 0;
}

// Fixes what the rest of the gesture works on: the grab point and the item under it. Without an
// item, a drag moves the window.
void CContainerGump::OnLeftDown(int32_t x, int32_t y) {
    if (m_Parent)
        m_Parent->BringToFront(0);
    else
        BringToFront(0);
    m_ButtonDown = 1;
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
    m_GrabX = x;
    m_GrabY = y;
    m_HoverItem = m_Minimized ? nullptr : ItemAt(x, y);
}

// Null once the item no longer exists, so callers test the result each time instead of keeping the
// pointer across calls.
CItem* CContainerGump::HoverItem() const {
    return m_HoverItem.Live();
}

// The item is g_ClickedObject's when that serial still resolves, otherwise the hovered one. In
// target mode the item goes to the target callback and is not clicked.
void CContainerGump::SettleSingleClick() {
    CItem* item = g_ClickedObject ? FindObjectBySerial(g_ClickedObject) : nullptr;
    if (!item) item = HoverItem();
    if (!item) return;
    if (g_TargetMode && g_TargetCallback) {
        g_TargetCallback(item);
        return;
    }
    // Held shift must match the option: with the option on, shift asks for the menu; with it off,
    // a click without shift does. The single click follows in either case.
    if (IsShiftHeld() == (g_OptionShiftForContext != 0) && (g_ContextMenusEnabled || g_EditServerAddress))
        RequestContextMenu(item->GetSerial());
    SingleClickObject(item);
}

void CContainerGump::StartPickUp() {
    // Set before the checks, so that a pick-up that is refused still counts as a drag and its
    // release is not taken for a click.
    m_DragStarted = 1;
    CItem* item = g_ClickedObject ? FindObjectBySerial(g_ClickedObject) : nullptr;
    if (!item) item = HoverItem();
    if (m_TradeOwner && static_cast<CTradeGump*>(m_TradeOwner)->m_OwnPane != this) {
        // Items in the other side's pane cannot be taken. With no hover item, further dragging
        // moves the trade window instead.
        m_HoverItem = nullptr;
        return;
    }
    if (!item || g_HeldItem.pickUpPending || PlayerIsGhost()) return;
    // A trade's box picked up out of the other box goes at once, and its trade with it: the
    // trade's panes, this window among them, may be gone when the pick-up returns.
    const CObjectHandle<CGump> self = this;
    PickUpItem(item, 0);
    // When the pick-up has closed this window, its members must not be touched any more.
    if (!IsGumpOpen(self)) return;
    m_ButtonDown = 0;
    m_DragStarted = 0;
    m_ClickState = 0;
}

// A release after a drag just ends it, and a double click restores a minimized window or uses the
// item. State 1 is left alone here: OnMouseTick settles it once no second press can follow.
void CContainerGump::OnLeftUp(int32_t, int32_t) {
    m_ButtonDown = 0;
    if (m_DragStarted) {
        m_DragStarted = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        if (!g_TargetMode) {
            if (m_Minimized)
                Restore();
            else if (CItem* item = HoverItem(); item && g_Player && !g_Player->IsGhost())
                UseObject(item);
        }
    } else if (m_ClickState == 0) {
        SettleSingleClick();
    }
    ReleaseGumpCapture();
}

// When the wait for a second press is over, a button still held means a pick-up, even without
// movement; a released one means a single click.
void CContainerGump::OnMouseTick() {
    if (!LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource())) return;
    if (m_ButtonDown)
        StartPickUp();
    else
        SettleSingleClick();
}

void CContainerGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!HoverItem() && m_ButtonDown) {
        // A trade pane takes its whole parent window along.
        CGump* moved = m_Parent ? m_Parent : this;
        moved->MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
    }
    if (HoverItem() && m_ButtonDown && m_ClickState != 0 &&
        (std::abs(x - m_GrabX) > kDragSlop || std::abs(y - m_GrabY) > kDragSlop)) {
        // Cleared first, so the waiting click is not settled as well by a later tick.
        m_ClickState = 0;
        StartPickUp();
    }
}

void CContainerGump::OnMouseOver(int32_t x, int32_t y) {
    if (!m_Minimized && g_TargetMode)
        SetCursorType(kCursorTarget);
    else
        ResetGameCursor(0);
    if (m_Minimized) return;
    CItem* item = ItemAt(x, y);
    CItem* old = HoverItem();
    if (item == old) return;
    // Changed before the repaints, since RenderItems reads the hover item: the old one then loses
    // its highlight and the new one gains it.
    m_HoverItem = item;
    if (old) RenderItems(DrawnRect(old));
    if (item) {
        RenderItems(DrawnRect(item));
        ShowItemProps(item->GetSerial(), 0, 1);
    } else {
        HideItemProps();
    }
}

void CContainerGump::OnMouseLeave() {
    // A copy is kept because the member must be empty for the repaint below, while the click that
    // may still be waiting needs the item.
    const CObjectHandle<CItem> old = m_HoverItem;
    m_HoverItem = nullptr;
    if (CItem* item = old.Live()) RenderItems(DrawnRect(item));
    HideItemProps();
    // A click still waiting for a second press is settled now. The hover item is put back for
    // that, as both paths may take their item from it.
    if (m_ClickState == 1) {
        m_ClickState = 0;
        m_HoverItem = old;
        if (m_ButtonDown)
            StartPickUp();
        else
            SettleSingleClick();
        m_HoverItem = nullptr;
    }
}

void CContainerGump::OnRightUp(int32_t x, int32_t y) {
    if (m_Parent) {
        // The parent expects its own coordinates, so the pane's offset is added; the parent then
        // decides what closes.
        m_Parent->OnRightUp(x + m_X, y + m_Y);
        return;
    }
    ReleaseGumpCapture();
    delete this;
}

// Alternates between gump art 69 and 70, painted straight into the open frame. Each change draws a
// new wait of 5 plus a random number below 20.
void CContainerGump::Tick() {
    if (m_ArtId != kAnimatedArt) return;
    if (++m_AnimCounter != g_AnimationThreshold) return;
    g_AnimationThreshold = 5 + RandomBelow(20);
    m_AnimCounter = 0;
    m_AnimFrame = 1 - m_AnimFrame;
    if (CPixelBuffer* frame = GetFrameBuffer(0))
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(69 + m_AnimFrame), 45, 30, frame->Pixels(),
                    frame->Width(), frame->Height());
}

// Repaints the content in each window showing the container, looking at top-level windows and
// their direct children, which is where panes with a parent are found. An empty rectangle paints
// nothing, except in a window with the top strip, which repaints whole.
void RedrawContainerGumpsOf(const CItem* container, const CItem* content) {
    if (!content) return;
    // Each window asks where it drew the content: a board window draws a piece's gump art where
    // another draws its static art, and a pile's second image reaches past the first.
    const auto redraw = [container, content](CGump* gump) {
        if (!gump->IsContainerGump() || gump->m_Object != container) return;
        auto* window = static_cast<CContainerGump*>(gump);
        window->RenderItems(window->DrawnRect(content));
    };
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        redraw(gump);
        for (CGump* child = gump->m_FirstChild; child; child = child->m_Next)
            redraw(child);
    }
}

// Checks the window's kind before the cast, so null or another sort of window is ignored.
void PlaceInContainerGump(CGump* window, CItem* item) {
    if (window && window->IsContainerGump()) static_cast<CContainerGump*>(window)->PlaceItem(item);
}

// Gives null for a null gump or one of another kind, the same answer as for a spot without an
// item.
const CItem* ContainerGumpItemAt(const CGump* gump, int32_t x, int32_t y) {
    return gump && gump->IsContainerGump() ? static_cast<const CContainerGump*>(gump)->ItemAt(x, y) : nullptr;
}
