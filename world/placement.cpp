/*
 * Moves world objects between the ground, a container's contents and a mobile's layers, keeping
 * cells, object lists, light and open windows in step. PlaceInWorld, AddToContainer and EquipOn
 * first call RemoveFromWorld unless m_Removed is set, then link the object in its new place and
 * clear m_Removed. The top-level list and a container's contents both run through m_LinkNext, so
 * an object has to leave one before it joins the other. The distance and reach tests measure a
 * carried thing from its outermost holder, and RebuildLightAndAnimatedLists derives its two lists
 * again from the placed and worn objects.
 */
#include "world/placement.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/view_func.h"
#include "net/message_builders.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/multi_components.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/seasons.h"
#include "world/tile_data.h"
#include "world/view_centre.h"

uint8_t g_OverallLightLevel = 0;
int32_t g_PersonalLightLevel = 0;

namespace {

constexpr int32_t kMaxPersonalLight = 31;
constexpr uint16_t kFirstCanopyGraphic = 0x3E3F;
constexpr uint16_t kLastCanopyGraphic = 0x3EEC;
constexpr int32_t kReachRange = 3;
constexpr int16_t kEyeHeight = 12;

void RefreshRadarAndRepaint() {
    RefreshRadar();
    RepaintAll();
}

bool HasAnimatedArt(const CStaticObject* object) {
    return (GetStaticTileFlags(object->m_Graphic) & kTileFlagAnimated) != 0;
}

void JoinLightSources(CStaticObject* object) {
    if (object->m_InLightList) return;
    object->m_InLightList = 1;
    g_LightSources.PushFront(object);
    InvalidateObjectLight(object);
}

void LeaveLightSources(CStaticObject* object) {
    if (!object->m_InLightList) return;
    object->m_InLightList = 0;
    g_LightSources.Remove(object);
    InvalidateObjectLight(object);
}

// Inserts the item into the container's contents before another content, or at the end.
void InsertContent(CContainerItem* container, CItem* item, CItem* before) {
    if (before) {
        item->m_LinkNext = before;
        item->m_LinkPrev = before->m_LinkPrev;
        if (before->m_LinkPrev)
            before->m_LinkPrev->m_LinkNext = item;
        else
            container->m_FirstContent = item;
        before->m_LinkPrev = item;
        return;
    }
    CStaticObject* last = container->m_FirstContent;
    while (last && last->m_LinkNext)
        last = last->m_LinkNext;
    item->m_LinkNext = nullptr;
    item->m_LinkPrev = last;
    if (last)
        last->m_LinkNext = item;
    else
        container->m_FirstContent = item;
}

void LeaveContents(CItem* container, CItem* item) {
    // The first-content pointer has to move on while item still knows its successor; a parent that
    // is no container has no such pointer.
    if (container->IsContainer()) {
        auto* holder = static_cast<CContainerItem*>(container);
        if (holder->m_FirstContent == item) holder->m_FirstContent = static_cast<CItem*>(item->m_LinkNext);
    }
    if (item->m_LinkPrev) item->m_LinkPrev->m_LinkNext = item->m_LinkNext;
    if (item->m_LinkNext) item->m_LinkNext->m_LinkPrev = item->m_LinkPrev;
    item->m_LinkPrev = item->m_LinkNext = nullptr;
}

// Null when nothing matches, which InsertContent takes as a request to append.
template <class Matches> CItem* FirstContentWhere(const CContainerItem* container, Matches matches) {
    for (CStaticObject* content = container->m_FirstContent; content; content = content->m_LinkNext)
        if (matches(static_cast<CItem*>(content))) return static_cast<CItem*>(content);
    return nullptr;
}

} // namespace

void AddPersonalLight(int32_t delta) {
    g_PersonalLightLevel = std::clamp(g_PersonalLightLevel + delta, 0, kMaxPersonalLight);
}

// ---- placing and removing -------------------------------------------------------------

void CStaticObject::PlaceInWorld(uint32_t position, int16_t z) {
    // Linking an object that is still somewhere would tie two lists together.
    if (!m_Removed) RemoveFromWorld();
    g_TopLevelObjects.PushFront(this);
    // x is in the low 16 bits and y in the high 16: 0x00640032 is x 50, y 100.
    m_X = static_cast<int16_t>(position & 0xFFFF);
    m_Y = static_cast<int16_t>(position >> 16);
    m_Z = z;
    m_Removed = 0;
    LinkIntoCell();

    if (HasAnimatedArt(this)) g_AnimatedObjects.PushFront(this);

    if (GetTiledataFlags() & kTileFlagFoliage) {
        g_FoliageObjects.PushFront(this);
        // With the option off, seasons 3 and 4 take foliage out of its cell again unless its
        // graphic is 1 or within 0x3E3F to 0x3EEC, both ends included. It stays in the top-level
        // and foliage lists and does not count as removed.
        bool bareSeason = g_Season == 3 || g_Season == 4;
        bool canopy = m_Graphic == 1 || (m_Graphic >= kFirstCanopyGraphic && m_Graphic <= kLastCanopyGraphic);
        if (bareSeason && !g_OptionTreeCanopies && !canopy) UnlinkFromCell();
    }

    if (GivesLight()) JoinLightSources(this);
    // The player's own light comes back with the player, as it went when it was removed.
    if (IsPlayer()) {
        auto* player = static_cast<CItem*>(this);
        if (player->m_PersonalLight) {
            AddPersonalLight(player->m_PersonalLight);
            RefreshRadarAndRepaint();
        }
    }
}

void CStaticObject::LeaveWorldLists() {
    g_AnimatedObjects.Remove(this);
    LeaveLightSources(this);
    g_FoliageObjects.Remove(this);
}

void CStaticObject::RemoveFromWorld() {
    // Foliage can be in the world without a cell, so m_Linked decides, not m_Removed.
    if (m_Linked) UnlinkFromCell();
    LeaveWorldLists();
    g_TopLevelObjects.Remove(this);
    m_Removed = 1;
}

void CItem::RemoveFromWorld() {
    // Kept in a local because m_Parent is cleared halfway, while the windows at the end still have
    // to be told which holder lost the item.
    CItem* parent = m_Parent;
    if (!parent) {
        if (m_Linked) UnlinkFromCell();
    } else if (parent->IsMobile()) {
        InvalidateSceneObject(parent);
    }
    LeaveWorldLists();

    CGump* shop = nullptr;
    if (parent) {
        if (parent->IsCorpse()) InvalidateSceneObject(parent);
        if (IsWorn()) {
            auto* mobile = static_cast<CMobile*>(parent);
            for (CItem*& worn : mobile->m_Layers)
                if (worn == this) worn = nullptr;
            InvalidatePaperdollsOf(mobile);
        } else {
            LeaveContents(parent, this);
        }
        m_Parent = nullptr;
        // The buy list is looked up now but told only after the item has left the lists and is
        // marked removed.
        if (parent->m_Graphic == kVendorStockGraphic) shop = FindBuyListShowing(parent->m_Parent);
    } else if (m_PersonalLight) {
        AddPersonalLight(-m_PersonalLight);
        RefreshRadarAndRepaint();
    }

    g_TopLevelObjects.Remove(this);
    m_Removed = 1;

    CloseMahjongBoardOf(m_Serial);

    // The windows draw the content (its art, a pile's second image, a board's piece), so they
    // alone know the place it held; it is out of the contents list by now and draws no more.
    if (parent) RedrawContainerGumpsOf(parent, this);
    if (shop) BuyListItemChanged(shop, m_Serial);

    ReleaseAttachedWindows(this);
}

// ---- containers and mobiles -----------------------------------------------------------

bool CItem::IsInside(const CItem* container) const {
    // The walk starts at the holder, so nothing is inside itself; a coin in a bag in a chest is
    // inside both.
    for (const CItem* holder = m_Parent; holder; holder = holder->m_Parent)
        if (holder == container) return true;
    return false;
}

bool CItem::AddToContainer(CContainerItem* container, uint32_t position, int16_t z) {
    // Holding itself, directly or further down, would make every walk up the holders endless.
    // A mobile is never anything's content: the player taken along with a container would
    // leave the world with it.
    if (!container || container == this || container->IsInside(this) || IsMobile()) return false;
    // The refusals above come before anything is changed, so a refused item stays where it was.
    if (!m_Removed) RemoveFromWorld();
    m_Parent = container;
    m_X = static_cast<int16_t>(position & 0xFFFF);
    m_Y = static_cast<int16_t>(position >> 16);
    m_Z = z;
    m_Removed = 0;

    CGump* window = GetOpenWindowOf(container);
    // Vendor stock is sorted by rising x, a new item going before its equals: into 10, 20, 30
    // another 20 goes second. The two cases below use falling y and rising amount in the same way.
    if (container->m_Graphic == kVendorStockGraphic) {
        InsertContent(container, this,
                      FirstContentWhere(container, [this](CItem* c) { return c->m_X >= m_X; }));
        PlaceInContainerGump(window, this);
        BuyListsItemChanged(container->m_Parent, m_Serial);
    } else if (container->m_Graphic == kDescendingStackGraphic) {
        InsertContent(container, this,
                      FirstContentWhere(container, [this](CItem* c) { return c->m_Y <= m_Y; }));
        PlaceInContainerGump(window, this);
    } else if (container->IsSpellbookGraphic()) {
        InsertContent(container, this,
                      FirstContentWhere(container, [this](CItem* c) { return c->m_Amount >= m_Amount; }));
        RefreshSpellbookGump(window);
    } else {
        // The newest content goes to the front. In an empty container m_FirstContent is null, and
        // the append branch makes the item the first.
        InsertContent(container, this, container->m_FirstContent);
        ShowNewContent(window, container, this);
    }

    // A corpse in the world draws its equipment from its contents.
    if (container->IsCorpse() && !container->m_Removed && !container->m_Parent && container->m_Linked)
        container->LinkIntoCell();
    return true;
}

// A layer of kLayerCount or above is refused because it would index past m_Layers; a wearer held
// inside the item would close a loop of holders.
bool CItem::EquipOn(CMobile* mobile, uint8_t layer) {
    // Worn things are items: a mobile, the player above all, worn by another would go with it.
    if (!mobile || layer >= kLayerCount || mobile == this || mobile->IsInside(this) || IsMobile())
        return false;
    if (!m_Removed) RemoveFromWorld();
    // The slot's former item is shown nowhere any more: it is destroyed, or a server that
    // keeps replacing what a mobile wears would grow the object list without end. Only the
    // player, which is never destroyed, is merely taken out.
    if (CItem* former = mobile->m_Layers[layer]; former && former != this) {
        if (former == g_Player)
            former->RemoveFromWorld();
        else
            former->Destroy();
    }
    m_Layer = layer;
    mobile->m_Layers[layer] = this;
    m_Parent = mobile;
    m_LinkPrev = m_LinkNext = nullptr;
    m_Removed = 0;
    if (layer == kLayerMount) {
        mobile->m_Mounted = 1;
        if (IsMobile() && static_cast<CMobile*>(this)->m_ActionPlaying)
            static_cast<CMobile*>(this)->EndActionAnimation();
    }
    // Layer 0 holds the item without light or paperdoll, which matches the rebuild below starting
    // at layer 1.
    if (layer == 0) return true;
    if (GivesLight()) JoinLightSources(this);
    InvalidatePaperdollsOf(mobile);
    return true;
}

void CItem::SetStatusFlags(uint8_t flags) {
    if (IsMobile() && !IsPlayer()) {
        // Only the change to hidden closes the windows. The old flags are needed for that test, so
        // m_StatusFlags is stored last.
        if ((flags & kStatusHidden) && !(m_StatusFlags & kStatusHidden)) CloseTopLevelWindowsOf(this);
        auto* mobile = static_cast<CMobile*>(this);
        // A ghost gets 0 whatever the war flag says; the player's own m_WarMode is not touched
        // here.
        mobile->m_WarMode = (flags & kStatusWarMode) && !mobile->IsGhost() ? 1 : 0;
    }
    m_StatusFlags = flags;
}

void CItem::SetPersonalLight(int32_t level) {
    if (level == m_PersonalLight) return;
    if (this == g_Player) {
        // Only the difference is added: going from 10 to 4 adds -6.
        AddPersonalLight(level - m_PersonalLight);
        if (!m_Removed) RefreshRadarAndRepaint();
    }
    m_PersonalLight = level;
}

// ---- distances and reach --------------------------------------------------------------

void GetDistanceToObject(CStaticObject* object, int32_t x, int32_t y, int32_t& dx, int32_t& dy) {
    dx = dy = 0;
    // Null gives 0 and 0 as well, so a caller that cares has to test for it first.
    if (!object || object == g_Player) return;
    int32_t px = object->m_X, py = object->m_Y;
    if (object->IsMobile()) {
        auto* mobile = static_cast<CMobile*>(object);
        if (mobile->m_StepCount > 0) {
            // A mobile is measured from where its queued steps end, not where it stands: at x 100
            // with a last step to 103, x 105 is 2 away. The min keeps the index inside the queue.
            const MobileStep& last = mobile->m_StepQueue[std::min(mobile->m_StepCount, kStepQueueLength) - 1];
            px = last.x;
            py = last.y;
        }
    } else if (object->IsDynamic()) {
        const CItem* holder = static_cast<CItem*>(object)->GetOutermostHolder();
        px = holder->m_X;
        py = holder->m_Y;
    }
    dx = std::abs(x - px);
    dy = std::abs(y - py);
}

bool CStaticObject::IsWithinRange(int32_t range, int32_t centreX, int32_t centreY) {
    int32_t dx = 0, dy = 0;
    GetDistanceToObject(this, centreX, centreY, dx, dy);
    // The range is a square, not a circle: with range 3, offsets of 3 and 3 are still inside.
    return dx <= range && dy <= range;
}

bool CItem::IsWithinRange(int32_t range, int32_t centreX, int32_t centreY) {
    // A multi is measured from its own position, so its radius is added: range 18 and radius 5
    // reach 23.
    if (m_Multi) range += m_Multi->m_Radius;
    return CStaticObject::IsWithinRange(range, centreX, centreY);
}

bool IsInPlayerLineOfSight(CStaticObject* object) {
    if (!object || !g_Player || !object->IsInViewRange(kReachRange)) return false;
    const CStaticObject* from = object;
    if (object->IsDynamic()) from = static_cast<CItem*>(object)->GetOutermostHolder();
    TilePoint start{from->m_X, from->m_Y, from->m_Z};
    // The line ends 12 above the player's z: 17 for a player at z 5.
    TilePoint eye{g_Player->m_X, g_Player->m_Y, static_cast<int16_t>(g_Player->m_Z + kEyeHeight)};
    return LineOfSight(start, eye, kTileFlagImpassable);
}

int32_t GetSurfaceTopZ(int32_t x, int32_t y) {
    int32_t top = 0;
    if (!g_ViewUnderground) {
        const int8_t* corners = GetLandCornerHeights(x, y);
        // Corners 1 and 3 are averaged, the division rounding toward zero: 5 and 8 give 6. The
        // objects on the cell that are not hidden can only raise this.
        top = (corners[1] + corners[3]) / 2;
    }
    for (CStaticObject* object = g_TopLevelObjects.Head(); object; object = object->m_LinkNext) {
        if (object->m_X != x || object->m_Y != y || object->IsHidden()) continue;
        int32_t objectTop = object->m_Z + GetStaticTileHeight(object->GetTileGraphic());
        top = std::max(top, objectTop);
    }
    return top == -127 ? 0 : top;
}

void RebuildLightAndAnimatedLists() {
    // Emptied through LeaveLightSources because it also clears m_InLightList; with the flag left
    // set, JoinLightSources below would skip the object.
    while (CStaticObject* object = g_LightSources.Head())
        LeaveLightSources(object);
    while (CStaticObject* object = g_AnimatedObjects.Head())
        g_AnimatedObjects.Remove(object);
    for (CStaticObject* object = g_TopLevelObjects.Head(); object; object = object->m_LinkNext) {
        if (HasAnimatedArt(object)) g_AnimatedObjects.PushFront(object);
        if (object->GivesLight()) JoinLightSources(object);
    }
    // Worn lights keep shining: they join the list when they are put on, not when placed.
    for (CMobile* mobile = g_Mobiles.Head(); mobile; mobile = mobile->m_MobileNext)
        for (int layer = 1; layer < kLayerCount; ++layer)
            if (CItem* worn = mobile->m_Layers[layer]; worn && worn->GivesLight()) JoinLightSources(worn);
}
