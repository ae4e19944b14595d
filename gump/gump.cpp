#include "gump/gump.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/control_drawing.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_entry.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/icon_places.h"
#include "gump/list_box.h"
#include "gump/message_box.h"
#include "gump/popup_help.h"
#include "gump/tooltip.h"
#include "net/transport/connection.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/view_size.h"
#include "world/world_objects.h"

CGump* g_GumpListHead = nullptr;
CGump* g_GumpListTail = nullptr;

namespace {

// Takes the gump out of whichever list holds it and joins its neighbours.
void Unlink(CGump* gump) {
    CGump*& head = gump->m_Parent ? gump->m_Parent->m_FirstChild : g_GumpListHead;
    CGump*& tail = gump->m_Parent ? gump->m_Parent->m_LastChild : g_GumpListTail;
    const bool listed = head == gump || gump->m_Prev || gump->m_Next || tail == gump;
    if (listed) {
        if (gump->m_Prev)
            gump->m_Prev->m_Next = gump->m_Next;
        else if (head == gump)
            head = gump->m_Next;
        if (gump->m_Next)
            gump->m_Next->m_Prev = gump->m_Prev;
        else if (tail == gump)
            tail = gump->m_Prev;
    }
    gump->m_Next = gump->m_Prev = nullptr;
}

// Every pointer from the world object (and the player) to the gump is cleared. The object is
// only touched while the registry of live objects holds it.
void ForgetGumpInObject(CSceneObject* object, const CGump* gump) {
    if (!IsValidObject(object) || !object->IsWorldObject() || !object->IsDynamic()) return;
    auto* item = static_cast<CItem*>(object);
    for (CObjectHandle<CGump>* link : {&item->m_AttachedGump, &item->m_AttachedGump2, &item->m_AmountPicker})
        if (link->Get() == gump) *link = nullptr;
    if (item->m_NameLabel == gump) item->m_NameLabel = nullptr;
    if (item->IsContainer()) {
        auto* container = static_cast<CContainerItem*>(item);
        if (container->m_OpenGump == gump) container->m_OpenGump = nullptr;
    }
    if (item->IsMapItem()) {
        auto* map = static_cast<CMapItem*>(item);
        if (map->m_MapGump == gump) map->m_MapGump = nullptr;
    }
    if (item->IsMobile()) {
        auto* mobile = static_cast<CMobile*>(item);
        if (mobile->m_TradeGump == gump) mobile->m_TradeGump = nullptr;
    }
}

// A sum of positions and sizes, held to the 32-bit range: a window may stand anywhere a
// message or a file puts it, and a sum past the range must neither wrap nor be undefined.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The rectangle of a box at a place, its far edges held to the 32-bit range.
Rect BoxAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Rect{x, y, Saturate(int64_t{x} + width), Saturate(int64_t{y} + height)};
}

// The summed positions of the gump and its ancestors, plus the game-area offset once when
// any of them lies in the game area. The walk stops at a gump that is no longer alive.
void ScreenOffset(const CGump* start, int32_t& x, int32_t& y) {
    bool gameArea = false;
    int64_t sumX = x, sumY = y;
    // A window whose end waits still knows where it stood: the entry point that ended it may
    // still ask.
    for (const CGump* gump = start; gump && IsAllocatedObject(gump); gump = gump->m_Parent) {
        sumX += gump->m_X;
        sumY += gump->m_Y;
        gameArea = gameArea || gump->IsGameAreaRelative();
    }
    if (gameArea) {
        sumX += g_GameAreaOffsetX;
        sumY += g_GameAreaOffsetY;
    }
    x = Saturate(sumX);
    y = Saturate(sumY);
}

// The size a window keeps on screen, by kind.
void ScreenKeepSize(const CGump* gump, int32_t& width, int32_t& height) {
    width = height = 0;
    if (gump->IsOptionsGump() || gump->IsPartyGump()) {
        width = 500;
        height = 400;
    } else if (gump->IsHueGump()) {
        width = 290;
        height = 170;
    } else if (gump->IsChatGump()) {
        width = 300;
        height = 200;
    } else if (gump->IsContextHelpGump()) {
        width = 400;
        height = 300;
    } else if (gump->IsNewItemPropGump()) {
        width = gump->m_Width;
        height = gump->m_Height;
    } else if (gump->m_ArtId >= 0) {
        GetGumpArtSize(static_cast<uint32_t>(gump->m_ArtId), width, height);
    }
}

// Visits the bark gumps of the top-level list that are attached to the gump, back to front.
// They are collected first: visiting may move them in the list.
template <typename Visit> void ForEachAttachedBark(const CGump* gump, Visit visit) {
    std::vector<CGump*> barks;
    for (CGump* other = g_GumpListTail; other; other = other->m_Prev) {
        if (!IsValidObject(other)) break;
        if (other != gump && other->IsBarkGump() && other->GetTiedGump() == gump) barks.push_back(other);
    }
    for (CGump* bark : barks)
        if (IsValidObject(bark)) visit(bark);
}

// Children normally lie inside their parent's rectangle; the parts of visible children that
// reach past it are saved too, so that nothing they draw stays in the back buffer.
void SaveOverhangingChildren(const CGump* parent, const Rect& parentRect, const Rect& update) {
    for (const CGump* child = parent->m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (!child->m_Visible) continue;
        int32_t x = 0, y = 0;
        child->GetScreenPosition(x, y);
        const Rect rect = BoxAt(x, y, child->m_Width, child->m_Height);
        const bool inside = rect.left >= parentRect.left && rect.top >= parentRect.top &&
                            rect.right <= parentRect.right && rect.bottom <= parentRect.bottom;
        if (!inside) {
            const Rect clipped =
                IntersectRect(IntersectRect(rect, update), Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
            if (!clipped.IsEmpty()) SaveGumpLayerRect(clipped);
        }
        SaveOverhangingChildren(child, inside ? parentRect : rect, update);
    }
}

// Links the gump as the front of the parent's child list, or of the top-level list. A window
// that has ended never comes back into a list (an entry point that ended its window may still
// raise it).
void LinkFirst(CGump* gump, CGump* parent) {
    if (!IsValidObject(gump)) return;
    Unlink(gump);
    gump->m_Parent = parent;
    CGump*& head = parent ? parent->m_FirstChild : g_GumpListHead;
    CGump*& tail = parent ? parent->m_LastChild : g_GumpListTail;
    gump->m_Prev = nullptr;
    gump->m_Next = head;
    if (head)
        head->m_Prev = gump;
    else
        tail = gump;
    head = gump;
}

// The rule a top-level window keeps with the unfolded menu bar. The bar stays in front of every
// window, so a window whose top lay under it could not be reached at its top controls (a book's
// turn corners, a title, a window's own menus): as windows keep clear of a desktop's panel, such
// a window is put just below the bar. Put there, or put anywhere the bar reaches sideways, it
// must not hang past the screen's bottom either, where an entry line would take keys that cannot
// be seen: a window that can be sized gives up the rows below the screen, and one of fixed size
// goes up, no higher than the bar; one taller than the room below the bar stands as high as its
// working rows need (its top, with nothing to work there, under the bar). A window taller than
// that room, whatever its working rows, the player may drag up under the bar: that is how its far
// side is reached. The player's drags may leave a window
// hanging past the screen's bottom, and the bar's unfolding moves only the windows it covers. A
// window the bar does not reach sideways stays, and so do the kinds that stay where they are put.
enum class MenubarMove { kPlaced, kDragged, kUnfolded };

void ApplyMenubarRule(CGump* gump, MenubarMove move) {
    if (gump->m_Parent || !gump->KeepsClearOfMenubar()) return;
    Rect strip{};
    if (!GetMenubarStrip(gump, strip)) return;
    const bool minimized = gump->m_Minimized != 0;
    const int32_t width = minimized ? gump->m_MinimizedWidth : gump->m_Width;
    int32_t height = minimized ? gump->m_MinimizedHeight : gump->m_Height;
    // Nothing to cover yet (a window sized after it is attached is placed when it moves).
    if (width <= 0 || height <= 0) return;
    int32_t screenX = 0, screenY = 0;
    gump->GetScreenPosition(screenX, screenY);
    // Sums in 64 bits: a window may stand anywhere up to the 32-bit range's ends.
    const int64_t x = screenX, y = screenY;
    if (x >= strip.right || x + width <= strip.left) return;
    const int64_t screenBottom = g_BackBufferHeight;
    const bool underBar = y < strip.bottom;
    if (!underBar && (move != MenubarMove::kPlaced || y + height <= screenBottom)) return;
    const int64_t room = screenBottom - strip.bottom;
    const int64_t wanted = underBar ? strip.bottom : y;
    int64_t top = 0, bottom = height;
    if (!minimized) {
        const int32_t least = gump->GetLeastHeight();
        if (least > 0 && wanted + height > screenBottom) {
            gump->Resize(gump->m_Width, Saturate(std::max<int64_t>(screenBottom - wanted, least)), 0);
            height = gump->m_Height;
            bottom = height;
        }
        // The working rows decide only for a window the room below the bar cannot hold whole:
        // one that fits lies whole there, not merely as far as its buttons reach (a window put
        // low on the screen would otherwise keep the rows below its buttons past the bottom).
        // The player's drag of such a window is free: held where its working rows show, it
        // would go back to one place at every step, and its far side could not be reached.
        if (height > room && move != MenubarMove::kDragged) {
            int32_t first = 0, last = height;
            gump->GetWorkingRows(first, last);
            top = std::clamp(first, 0, height);
            bottom = std::clamp(last, static_cast<int32_t>(top), height);
        }
    }
    if (bottom - top > room) {
        if (underBar && move != MenubarMove::kDragged) gump->m_Y = Saturate(gump->m_Y + (strip.bottom - y));
        return;
    }
    const int64_t placed = std::max(std::min(wanted, screenBottom - bottom), strip.bottom - top);
    gump->m_Y = Saturate(gump->m_Y + (placed - y));
}

// Set while the unfolding bar walks the windows.
bool g_MenubarUnfolding = false;

} // namespace

void KeepClearOfMenubar(CGump* window) {
    // A move by nothing: the move applies the rule, and takes the labels tied to the window along.
    if (window && IsValidObject(window) && !window->m_Parent) window->MoveBy(0, 0, 1, nullptr, 0);
}

void KeepWindowsClearOfMenubar() {
    // The next window is read first: a window the rule resizes may rebuild its children, never the
    // top-level list.
    const bool wasUnfolding = g_MenubarUnfolding;
    g_MenubarUnfolding = true;
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump);) {
        CGump* next = gump->m_Next;
        KeepClearOfMenubar(gump);
        gump = next;
    }
    g_MenubarUnfolding = wasUnfolding;
}

void GetChildRows(const CGump* window, int32_t& top, int32_t& bottom) {
    top = window->m_Height;
    bottom = 0;
    for (const CGump* child = window->m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (!child->m_Visible) continue;
        top = std::min(top, child->m_Y);
        bottom = std::max(bottom, Saturate(int64_t{child->m_Y} + child->m_Height));
    }
    if (bottom <= top) {
        top = 0;
        bottom = window->m_Height;
    }
}

void KeepWindowWithObject(CGump* window, CSceneObject* object) {
    if (!IsValidObject(object) || !object->IsWorldObject() || !object->IsDynamic()) return;
    auto* item = static_cast<CItem*>(object);
    for (CObjectHandle<CGump>* slot : {&item->m_AttachedGump, &item->m_AttachedGump2}) {
        if (slot->Get() == window && slot->Live()) return;
        if (!slot->Live()) {
            *slot = window;
            return;
        }
    }
}

void LetGoOfWindowInObject(CGump* window, CSceneObject* object) {
    if (!IsValidObject(object) || !object->IsWorldObject() || !object->IsDynamic()) return;
    auto* item = static_cast<CItem*>(object);
    for (CObjectHandle<CGump>* slot : {&item->m_AttachedGump, &item->m_AttachedGump2})
        if (slot->Get() == window) *slot = nullptr;
}

CGump::CGump() = default;

CGump::CGump(int32_t x, int32_t y, int32_t, CSceneObject* object, int32_t frameCount, int32_t width,
             int32_t height)
    : m_FrameCount(0), m_Pitch((width + 7) & ~7), m_Width(width), m_Height(height), m_X(x), m_Y(y),
      m_Object(object), m_RestoreX(x), m_RestoreY(y), m_MinimizedX(x), m_MinimizedY(y) {
    AllocateFrames(frameCount);
    if (IsValidObject(object) && object->IsPlayer()) m_ArtId = 0;
}

CGump::~CGump() {
    ForgetGumpOutsideTree(this);
    if (g_GumpTickNext == this) g_GumpTickNext = m_Next;
    if (g_GumpIterNext == this) g_GumpIterNext = m_Next;
    ForgetDeferredDelete(this);
    m_Object = nullptr;

    {
        // Nothing is committed and no connection reports its loss while the tree goes.
        const bool wasSuppressed = g_SuppressDisconnect;
        CGump* const savedIter = g_GumpIterNext;
        g_SuppressDisconnect = true;
        // Parts that ended before the window did have left its child list, but are still its own.
        DeleteEndedChildrenOf(this);
        while (m_FirstChild) {
            CGump* child = m_FirstChild;
            g_GumpIterNext = child->m_Next;
            delete child; // the child unlinks itself
        }
        g_GumpIterNext = savedIter;
        g_SuppressDisconnect = wasSuppressed;
    }

    Unlink(this);
    m_Parent = nullptr;
    m_Frames.reset();
    m_FrameCount = 0;
}

void ForgetGumpOutsideTree(CGump* gump) {
    // A gump that goes while minimized frees its grid place for the next one.
    if (gump->m_HoldsIconPlace) FreeMinimizedPlace(gump->m_IconPlaceX, gump->m_IconPlaceY);
    gump->m_HoldsIconPlace = 0;
    gump->m_IconPlaceX = gump->m_IconPlaceY = 0;

    if (g_CaptureGump == gump) SetMouseCapture(nullptr);
    if (g_HoverGump == gump) g_HoverGump = nullptr;
    if (g_FocusGump == gump) ReleaseGumpFocus();
    if (g_ModalGump == gump) g_ModalGump = nullptr;
    ForgetListBoxOwner(gump);
    // Single-instance pointers and remembered gumps never outlive the gump.
    if (g_HelpTextPopup == gump) g_HelpTextPopup = nullptr;
    if (g_BackpackGump == gump) g_BackpackGump = nullptr;
    if (g_OptionsGump == gump) g_OptionsGump = nullptr;
    ForgetTooltipHover(gump);
    // The notices are top-level windows, some of them ended and waiting for their memory to go.
    ForEachRootGump([gump](CGump* window) {
        if (window->IsWaitingGump()) static_cast<CWaitingGump*>(window)->ForgetOwner(gump);
    });

    ForgetGumpInObject(gump->m_Object, gump);
    if (g_Player && g_Player->m_HighlightGump == gump) g_Player->m_HighlightGump = nullptr;
}

namespace {

// The gump and every window inside it, retired ones too, which no visit may delete.
template <typename Visit> void ForEachWindowInTree(CGump* gump, const Visit& visit) {
    visit(gump);
    for (CGump* child = gump->m_FirstChild; child; child = child->m_Next)
        ForEachWindowInTree(child, visit);
}

// Visits the gump and every window inside it, each while it is still alive: a visit may end or
// delete other parts of the tree.
template <typename Visit> void ForEachInTree(CGump* gump, const Visit& visit) {
    std::vector<CObjectHandle<CGump>> tree;
    ForEachWindowInTree(gump, [&tree](CGump* window) { tree.emplace_back(window); });
    for (const CObjectHandle<CGump>& window : tree)
        if (CGump* live = window.Live()) visit(live);
}

} // namespace

void EndGumpAtOnce(CGump* gump) {
    // Every window of the tree leaves what names it outside the tree: the lists of its owners,
    // the single-instance pointers, the registries, the world objects' pointers.
    ForEachInTree(gump, [](CGump* window) {
        if (!std::exchange(window->m_Ended, 1)) window->LeaveOwnerLists();
        ForgetGumpOutsideTree(window);
    });
    // A walk standing on the window goes on with the one after it.
    if (g_GumpTickNext == gump) g_GumpTickNext = gump->m_Next;
    if (g_GumpIterNext == gump) g_GumpIterNext = gump->m_Next;
    // Out of the window tree, so that no walk reaches it; its parent stays named, since it is
    // still part of that window and the running entry point may still ask where it stands.
    Unlink(gump);
    ForEachInTree(gump, [](CGump* window) { RetireObject(window); });
}

bool IsInside(const CGump* gump, const CGump* window) {
    // Through windows whose end waits too: they are still parts of what they were in.
    for (; gump && IsAllocatedObject(gump); gump = gump->m_Parent)
        if (gump == window) return true;
    return false;
}

void* CGump::operator new(std::size_t size) {
    return ::operator new(size);
}

void CGump::operator delete(void* block) {
    ::operator delete(block);
}

void CGump::operator delete(CGump* gump, std::destroying_delete_t) {
    if (IsGumpInUse(gump)) {
        DeleteGumpLater(gump);
        return;
    }
    // What a window's end does may reach the window again (an owner that closes what it owns):
    // the window goes once.
    static std::vector<const CGump*> deleting;
    if (std::find(deleting.begin(), deleting.end(), gump) != deleting.end()) return;
    deleting.push_back(gump);
    // A window whose end waited is destroyed as any other: its destructors find it and its parts
    // alive. It has left everything already.
    if (!IsValidObject(gump) && IsAllocatedObject(gump))
        ForEachWindowInTree(gump, [](CGump* window) { ReviveRetiredObject(window); });
    // A window ends before it is destroyed, whole, as one whose deletion waits ends at once.
    if (!std::exchange(gump->m_Ended, 1)) gump->LeaveOwnerLists();
    // The whole object's block: the window need not be the first base of its class.
    void* block = dynamic_cast<void*>(gump);
    gump->~CGump();
    std::erase(deleting, gump);
    ::operator delete(block);
}

void CGump::Attach(CGump* gump, CGump* parent, int32_t) {
    if (!gump || gump == parent) return;
    LinkFirst(gump, parent);
    // A part added to a window that has ended ends with it.
    if (parent && !IsValidObject(parent) && IsAllocatedObject(parent)) {
        ForEachInTree(gump, [](CGump* window) { RetireObject(window); });
        return;
    }
    if (!parent) ApplyMenubarRule(gump, MenubarMove::kPlaced);
}

void CGump::BringToFront(int32_t keepFocus) {
    if (IsCharCreationGump() || IsNeverRaisedGump() || !IsValidObject(this)) return;
    // The focus stays with a control of this gump, and with a window this gump is part of:
    // pressing a list or a button inside the focused window leaves its keys with it.
    if (!keepFocus && g_FocusGump && g_FocusGump->m_Parent != this && !IsInside(m_Parent, g_FocusGump))
        ReleaseGumpFocus();
    CGump*& head = m_Parent ? m_Parent->m_FirstChild : g_GumpListHead;
    if (head != this) {
        // Raised where it is: only an opened or moved window is put clear of the menu bar.
        LinkFirst(this, m_Parent);
        // The labels attached to a window stay in front of it, in their order.
        if (!IsBarkGump()) ForEachAttachedBark(this, [](CGump* bark) { bark->BringToFront(0); });
    }
    if (IsShopGump()) {
        for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next)
            if (gump->IsBillGump() && gump->m_Object == m_Object) {
                gump->BringToFront(0);
                break;
            }
    }
}

CGump* CGump::ChildAt(int32_t x, int32_t y, CGump* exclude) {
    if (!HitTest(x, y)) return nullptr;
    int32_t screenX = x, screenY = y;
    LocalToScreen(screenX, screenY);
    for (CGump* child = m_FirstChild; child; child = child->m_Next) {
        if (!IsValidObject(child)) return nullptr;
        if (!child->m_Visible) continue;
        if (child->IsButtonGump() && child->m_Minimized != m_Minimized) continue;
        if (child->m_Page != 0 && child->m_Page != m_Page) continue;
        int32_t localX = screenX, localY = screenY;
        child->ScreenToLocal(localX, localY);
        if (child != exclude && child->HitTest(localX, localY))
            return child->ChildAt(localX, localY, nullptr);
    }
    return this;
}

uint16_t* CGump::GetPixels() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    return frame ? frame->Pixels() : nullptr;
}

bool CGump::HitTest(int32_t x, int32_t y) {
    if (m_NotHittable) return false;
    if (x < 0 || y < 0) return false;
    if (IsItemArtGump()) {
        // The drag gump shows the held item, which is no world object any more.
        int32_t graphic = 0;
        if (IsDragGump()) {
            graphic = g_HeldItem.graphic + g_HeldItem.graphicOffset;
        } else {
            if (!IsValidObject(m_Object) || !m_Object->IsWorldObject()) return false;
            const auto* item = static_cast<const CStaticObject*>(m_Object.Get());
            graphic = item->m_Graphic + item->m_GraphicOffset;
        }
        if (graphic < 0) return false;
        const ArtData art = GetArtData(static_cast<uint32_t>(graphic) + 0x4000);
        int32_t width = 0, height = 0;
        if (!GetArtSize(art, width, height) || x >= width || y >= height) return false;
        return GetArtPixel(art, x, y) != 0;
    }
    if (m_ArtId >= 0) {
        const CGumpArt art = GetGumpArt(static_cast<uint32_t>(m_ArtId));
        if (x >= art.width || y >= art.height) return false;
        return GetGumpArtPixel(art, x, y) != 0;
    }
    if (x >= m_Width || y >= m_Height) return false;
    if (!IsTransparent()) return true;
    const CPixelBuffer* frame = GetFrameBuffer(m_CurrentFrame);
    if (!frame) return false;
    // The buffer's rows are m_Pitch pixels long.
    const size_t index =
        static_cast<size_t>(y) * static_cast<size_t>(std::max(m_Pitch, 0)) + static_cast<size_t>(x);
    if (index >= frame->PixelCount()) return false;
    return frame->Pixels()[index] != 0;
}

void CGump::OnMouseOver(int32_t, int32_t) {
    SetCursorType(17);
}

void CGump::OnMouseLeave() {
    SetCursorType(0);
    HideItemProps();
}

bool CGump::KeepsClearOfMenubar() const {
    return !IsGameAreaRelative() && !IsBarkGump() && !IsNameLabelGump() && !IsDamageNumbersGump() &&
           !IsTooltipGump() && !IsDragGump() && !IsStackGump() && !IsMissileGump() && !IsPointerGump();
}

CWideString CGump::GetTooltipText(int32_t, int32_t) {
    const int32_t id = m_TooltipId == -123 ? m_ArtId : m_TooltipId;
    if (id != -123 && id != -1)
        if (const CWideString* text = LookupTooltipText(id)) return *text;
    return CWideString();
}

void CGump::SaveBackground(const Rect& update) {
    if (!m_Visible) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    Rect rect = BoxAt(x, y, m_Width, m_Height);
    rect = IntersectRect(rect, Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    if (rect.IsEmpty() || !RectsIntersect(rect, update)) return;
    rect = IntersectRect(rect, update);
    m_Drawn = 1;
    SaveGumpLayerRect(rect);
    SaveOverhangingChildren(this, BoxAt(x, y, m_Width, m_Height), update);
}

void CGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    const Rect screen = BoxAt(x, y, m_Width, m_Height);
    const CPixelBuffer* frame = GetFrameBuffer(m_CurrentFrame);
    if (frame && m_Pitch > 0 && RectsIntersect(screen, update)) {
        Rect clip = IntersectRect(screen, update);
        // Only rows and columns the buffer holds are read.
        const int32_t rows = static_cast<int32_t>(frame->PixelCount() / static_cast<size_t>(m_Pitch));
        clip.right = std::min(clip.right, Saturate(int64_t{x} + m_Pitch));
        clip.bottom = std::min(clip.bottom, Saturate(int64_t{y} + rows));
        if (!clip.IsEmpty()) {
            const uint16_t* source = frame->Pixels() +
                                     static_cast<size_t>(clip.top - y) * static_cast<size_t>(m_Pitch) +
                                     (clip.left - x);
            BlitToGumpLayer(clip, source, m_Pitch, IsTransparent());
        }
    }
    for (CGump* child = m_LastChild; child; child = child->m_Prev) {
        if (!IsValidObject(child)) break;
        child->Draw(update);
    }
}

void CGump::MoveTo(int32_t x, int32_t y, int32_t topLevel, Rect* rect, int32_t keepOnScreen) {
    MoveBy(Saturate(int64_t{x} - m_X), Saturate(int64_t{y} - m_Y), topLevel, rect, keepOnScreen);
}

void CGump::MoveBy(int32_t dx, int32_t dy, int32_t topLevel, Rect* rect, int32_t keepOnScreen) {
    const bool playerMove = keepOnScreen != 0;
    const int32_t width = m_Minimized ? m_MinimizedWidth : m_Width;
    int32_t height = m_Minimized ? m_MinimizedHeight : m_Height;
    Rect joined{};
    Rect* report = rect ? rect : &joined;
    int32_t oldX = 0, oldY = 0;
    GetScreenPosition(oldX, oldY);
    // The rectangles' edges, like the moves, are summed in 64 bits and held to the 32-bit range:
    // a window may stand anywhere a message or a file puts it.
    const Rect before = BoxAt(oldX, oldY, width, height);
    int32_t movedX = 0, movedY = 0;
    Rect parts{};
    if (topLevel && keepOnScreen && GetKeepOnScreenParts(parts)) {
        // A docked group keeps its outer members on screen, whatever member is dragged.
        dx = Saturate(std::max<int64_t>(std::min<int64_t>(dx, int64_t{g_BackBufferWidth} - 51 - parts.right),
                                        int64_t{50} - width - parts.left));
        dy =
            Saturate(std::max<int64_t>(std::min<int64_t>(dy, int64_t{g_BackBufferHeight} - 51 - parts.bottom),
                                       int64_t{50} - height - parts.top));
        keepOnScreen = 0;
    }
    if (topLevel) {
        const int32_t startX = m_X, startY = m_Y;
        int64_t x = int64_t{m_X} + dx, y = int64_t{m_Y} + dy;
        if (keepOnScreen) {
            const int64_t keepWidth = std::min(50, width), keepHeight = std::min(50, height);
            x = std::max(std::min(x, g_BackBufferWidth - keepWidth), keepWidth - width);
            y = std::max(std::min(y, g_BackBufferHeight - keepHeight), keepHeight - height);
        }
        m_X = Saturate(x);
        m_Y = Saturate(y);
        // A drag stops below the menu bar, and so does a window put back in place (the player's
        // moves keep a window on the screen; the framework's own do not).
        ApplyMenubarRule(this, playerMove           ? MenubarMove::kDragged
                               : g_MenubarUnfolding ? MenubarMove::kUnfolded
                                                    : MenubarMove::kPlaced);
        height = m_Minimized ? m_MinimizedHeight : m_Height;
        movedX = Saturate(int64_t{m_X} - startX);
        movedY = Saturate(int64_t{m_Y} - startY);
    }
    UnionGumpRect(report, &before);
    int32_t newX = 0, newY = 0;
    GetScreenPosition(newX, newY);
    const Rect after = BoxAt(newX, newY, width, height);
    UnionGumpRect(report, &after);
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        child->MoveBy(dx, dy, 0, report, keepOnScreen);
    if (topLevel) {
        ForEachAttachedBark(this, [&](CGump* bark) { bark->MoveBy(movedX, movedY, 1, report, 0); });
        // The report never reaches past the back buffer, whatever its size.
        *report = IntersectRect(*report, Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    }
}

void CGump::LocalToScreen(int32_t& x, int32_t& y) const {
    ScreenOffset(this, x, y);
}

void CGump::ScreenToLocal(int32_t& x, int32_t& y) const {
    int32_t dx = 0, dy = 0;
    ScreenOffset(this, dx, dy);
    x = Saturate(int64_t{x} - dx);
    y = Saturate(int64_t{y} - dy);
}

void CGump::GetScreenPosition(int32_t& x, int32_t& y) const {
    x = y = 0;
    ScreenOffset(this, x, y);
}

void CGump::ClampToParent() {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    m_X = std::max(std::min(m_X, m_Parent->m_Width - m_Width), 0);
    m_Y = std::max(std::min(m_Y, m_Parent->m_Height - m_Height), 0);
}

void CGump::ClampToScreen() {
    int32_t width = 0, height = 0;
    ScreenKeepSize(this, width, height);
    // The far edges are summed in 64 bits: the window may stand near the 32-bit range's end.
    if (m_X < 0)
        m_X = 0;
    else if (int64_t{m_X} + width > g_BackBufferWidth)
        m_X = Saturate(int64_t{g_BackBufferWidth} - width);
    if (m_Y < 0)
        m_Y = 0;
    else if (int64_t{m_Y} + height > g_BackBufferHeight)
        m_Y = Saturate(int64_t{g_BackBufferHeight} - height);
    // Windows reopened or restored from the desktop at a kept place stand clear of the menu bar.
    ApplyMenubarRule(this, MenubarMove::kPlaced);
}

void CGump::PlaceBesideGameView() {
    int32_t artWidth = 0, artHeight = 0;
    if (m_ArtId >= 0) GetGumpArtSize(static_cast<uint32_t>(m_ArtId), artWidth, artHeight);
    const int32_t dX = GetViewWidth() + 5 - artWidth / 2 - m_X;
    const int32_t dY = GetViewHeight() + 5 - artHeight / 2 - m_Y;
    if (dX > dY)
        m_Y = GetViewHeight() + 5;
    else
        m_X = GetViewWidth() + 5;
    ClampToScreen();
}

void CGump::DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t topLeft, int32_t top,
                      int32_t topRight, int32_t left, int32_t centre, int32_t right, int32_t bottomLeft,
                      int32_t bottom, int32_t bottomRight, int32_t transparent, int32_t hue,
                      int32_t partialHue) {
    if (w == 0 || h == 0) return;
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    SpanRoutine span = transparent ? CopyOpaqueSpan : CopySpan;
    if (partialHue) {
        g_DrawHue = partialHue;
        span = transparent ? OpaquePartialHueSpan : PartialHueSpan;
    } else if (hue) {
        g_DrawHue = hue;
        span = transparent ? OpaqueHueSpan : HueSpan;
    }
    uint16_t* pixels = frame->Pixels();
    const int32_t bufferWidth = frame->Width(), bufferHeight = frame->Height();
    const auto size = [](int32_t id, int32_t& width, int32_t& height) {
        width = height = 0;
        if (id) GetGumpArtSize(static_cast<uint32_t>(id), width, height);
    };
    const auto piece = [&](int32_t id, const Rect& clip, int32_t px, int32_t py) {
        if (id && !clip.IsEmpty())
            DrawGumpArtClipped(span, static_cast<uint32_t>(id), clip, px, py, pixels, bufferWidth,
                               bufferHeight);
    };
    int32_t tlW, tlH, tW, tH, trW, trH, lW, lH, cW, cH, rW, rH, blW, blH, bW, bH, brW, brH;
    size(topLeft, tlW, tlH);
    size(top, tW, tH);
    size(topRight, trW, trH);
    size(left, lW, lH);
    size(centre, cW, cH);
    size(right, rW, rH);
    size(bottomLeft, blW, blH);
    size(bottom, bW, bH);
    size(bottomRight, brW, brH);
    const Rect outer{x, y, x + w, y + h};
    Rect clip;
    if (centre && cW > 0 && cH > 0) {
        IntersectGumpRect(Rect{x + tlW, y + tlH, x + w - brW, y + h - brH}, outer, clip);
        for (int32_t py = y; py < y + h; py += cH)
            for (int32_t px = x; px < x + w; px += cW)
                piece(centre, clip, px, py);
    }
    IntersectGumpRect(Rect{x + tlW, y, x + w - brW, y + h}, outer, clip);
    if (top && tW > 0)
        for (int32_t px = x; px < x + w; px += tW)
            piece(top, clip, px, y);
    if (bottom && bW > 0)
        for (int32_t px = x; px < x + w; px += bW)
            piece(bottom, clip, px, y + h - bH);
    IntersectGumpRect(Rect{x, y + tlH, x + w, y + h - brH}, outer, clip);
    if (left && lH > 0)
        for (int32_t py = y; py < y + h; py += lH)
            piece(left, clip, x, py);
    if (right && rH > 0)
        for (int32_t py = y; py < y + h; py += rH)
            piece(right, clip, x + w - rW, py);
    piece(topLeft, outer, x, y);
    piece(topRight, outer, x + w - trW, y);
    piece(bottomLeft, outer, x, y + h - blH);
    piece(bottomRight, outer, x + w - brW, y + h - brH);
}

void CGump::Minimize() {
    // A second minimize would take the icon's place for the place to restore to.
    if (m_Minimized) return;
    if (!m_IconPlaceX && !m_IconPlaceY && g_OptionAutoArrangeMinimized) {
        int32_t x = 0, y = 0;
        if (FindFreeMinimizedPlace(g_BackBufferWidth, g_BackBufferHeight, x, y)) {
            m_IconPlaceX = m_MinimizedX = x;
            m_IconPlaceY = m_MinimizedY = y;
            m_HoldsIconPlace = 1;
        } else {
            m_MinimizedX = m_MinimizedY = 0;
        }
    }
    m_RestoreX = m_X;
    m_RestoreY = m_Y;
    m_Minimized = 1;
    // A place kept from a larger screen may lie off this one: the icon stays whole on screen
    // (or at its top-left corner when larger than the screen).
    const int32_t width = m_MinimizedWidth > 0 ? m_MinimizedWidth : m_Width;
    const int32_t height = m_MinimizedHeight > 0 ? m_MinimizedHeight : m_Height;
    const int32_t x = std::max(std::min(m_MinimizedX, g_BackBufferWidth - width), 0);
    const int32_t y = std::max(std::min(m_MinimizedY, g_BackBufferHeight - height), 0);
    MoveTo(x, y, 1, nullptr, 0);
}

void CGump::Restore() {
    if (!m_Minimized) return;
    // A moved icon keeps its new spot for the next minimize.
    m_MinimizedX = m_X;
    m_MinimizedY = m_Y;
    m_Minimized = 0;
    if (m_HoldsIconPlace) FreeMinimizedPlace(m_IconPlaceX, m_IconPlaceY);
    m_HoldsIconPlace = 0;
    MoveTo(m_RestoreX, m_RestoreY, 1, nullptr, 0);
}

void CGump::AllocateFrames(int32_t count) {
    count = std::max(count, 0);
    m_Frames = count ? std::make_unique<GumpFrame[]>(static_cast<size_t>(count)) : nullptr;
    m_FrameCount = count;
}

void CGump::SetFrameBuffer(int32_t n, std::unique_ptr<CPixelBuffer> buffer) {
    if (n < 0 || n >= m_FrameCount || !m_Frames) return;
    m_Frames[static_cast<size_t>(n)].buffer = std::move(buffer);
}

CPixelBuffer* CGump::GetFrameBuffer(int32_t n) const {
    if (n < 0 || n >= m_FrameCount || !m_Frames) return nullptr;
    return m_Frames[static_cast<size_t>(n)].buffer.get();
}

CPixelBuffer* CGump::CreateSurface(int32_t width, int32_t height) {
    width = std::clamp(width, 0, 0xFFFF);
    height = std::clamp(height, 0, 0xFFFF);
    if (m_FrameCount < 1) AllocateFrames(1);
    m_Width = width;
    m_Height = height;
    m_Pitch = width;
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
    return GetFrameBuffer(0);
}

void CGump::StartGumpDrag(int32_t x, int32_t y) {
    BringToFront(0);
    m_Dragging = 1;
    m_GrabX = x;
    m_GrabY = y;
}

void CGump::DragGumpByGrabPoint(int32_t x, int32_t y) {
    if (m_Dragging) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CGump::EndGumpDrag() {
    m_Dragging = 0;
    SetMouseCapture(nullptr);
}

void CGump::ReleaseGumpCapture() {
    SetMouseCapture(nullptr);
}

bool CGump::HitTestFrameRect(int32_t x, int32_t y) const {
    const CPixelBuffer* frame = GetFrameBuffer(0);
    return frame && x >= 0 && y >= 0 && x < frame->Width() && y < frame->Height();
}

bool CGump::HitTestInterior(int32_t x, int32_t y) const {
    return x > 0 && y > 0 && x < m_Width && y < m_Height;
}

bool CGump::HitTestWithMargin(int32_t x, int32_t y) const {
    const CPixelBuffer* frame = GetFrameBuffer(0);
    const int32_t width = frame ? frame->Width() : 0, height = frame ? frame->Height() : 0;
    return x >= 0 && y >= 0 && x < width + 200 && y < height + 150;
}

bool CGump::HitTestBookFrame(int32_t x, int32_t y) const {
    const CPixelBuffer* frame = GetFrameBuffer(m_Minimized ? 1 : 0);
    if (!frame || x < 0 || y < 0 || x >= frame->Width() || y >= frame->Height()) return false;
    return frame->At(x, y) != 0;
}

void CGump::DrawGumpSurface(const Rect& update) {
    DrawFrameToLayer(update, 0, true);
}

void CGump::DrawFrameToLayer(const Rect& update, int32_t n, bool transparent, SpanRoutine blend,
                             int32_t width, int32_t height) const {
    const CPixelBuffer* frame = GetFrameBuffer(n);
    if (!frame) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    DrawBufferToLayer(*frame, x, y, width, height, update, transparent, blend);
}

void CGump::DrawVisibleGumpTree(const Rect& update) {
    if (!m_Visible) return;
    DrawGumpSurface(update);
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

void CGump::DrawVisibleGumpSurface(const Rect& update) {
    if (m_Visible) DrawGumpSurface(update);
}

void CGump::ActivateOnEnter(int32_t key) {
    if (key == 13) OnEnterKey();
}

uint64_t MixDrawnState(uint64_t hash, uint64_t value) {
    uint64_t z = hash ^ (value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t MixDrawnBuffer(uint64_t hash, const CPixelBuffer* buffer) {
    if (!buffer) return MixDrawnState(hash, 0);
    return MixDrawnState(MixDrawnState(hash, buffer->Identity()), buffer->Changes());
}

uint64_t HashDrawnPixels(const uint16_t* pixels, size_t count) {
    uint64_t hash = 0xCBF29CE484222325ull;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint64_t word = 0;
        std::memcpy(&word, pixels + i, sizeof word);
        hash = (hash ^ word) * 0x100000001B3ull;
        hash ^= hash >> 29;
    }
    for (; i < count; ++i)
        hash = (hash ^ pixels[i]) * 0x100000001B3ull;
    return MixDrawnState(hash, count);
}

void UnionGumpRect(Rect* a, const Rect* b) {
    if (!a || !b) return;
    if (a->left == 0 && a->top == 0 && a->right == 0 && a->bottom == 0) {
        *a = *b;
        return;
    }
    a->left = std::min(a->left, b->left);
    a->top = std::min(a->top, b->top);
    a->right = std::max(a->right, b->right);
    a->bottom = std::max(a->bottom, b->bottom);
}

void IntersectGumpRect(const Rect& a, const Rect& b, Rect& out) {
    out.left = (a.left >= b.left && a.left <= b.right) ? a.left : b.left;
    out.right = (a.right >= b.left && a.right <= b.right) ? a.right : b.right;
    out.top = (a.top >= b.top && a.top <= b.bottom) ? a.top : b.top;
    out.bottom = (a.bottom >= b.top && a.bottom <= b.bottom) ? a.bottom : b.bottom;
}

void CopyPixelRows(int32_t rows, int32_t count, uint16_t* destination, const uint16_t* source,
                   int32_t destinationStep, int32_t sourceStep) {
    if (!destination || !source || count <= 0) return;
    for (int32_t row = 0; row < rows; ++row)
        CopyOpaqueSpan(destination + static_cast<ptrdiff_t>(row) * destinationStep,
                       source + static_cast<ptrdiff_t>(row) * sourceStep, count);
}
