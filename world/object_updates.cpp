/*
 * Applies object records to the world, advances it tick by tick and clears it out.
 * UpdateWorldObject finds or makes an object by serial; an item is placed at once, while a change
 * to a known mobile is normally queued as a step that UpdateMobileTick plays later.
 * AddItemToContainer makes contents anew, replacing an old object of the same serial.
 * UpdateWorldObjects walks g_WorldObjects, destroying what is out of range and ticking the
 * mobiles. Destroy can take other objects along, so each walk must settle which pointer it may
 * still use afterwards. PickUpItem turns an item into the g_HeldItem record.
 */
#include "world/object_updates.h"

#include <algorithm>
#include <cstdlib>

#include "base/tick.h"
#include "graphics/view_func.h"
#include "gump/gump_func.h"
#include "net/message_builders.h"
#include "windows/window_func.h"
#include "world/deferred_destruction.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/mobile_actions.h"
#include "world/multi_components.h"
#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/pathfinding.h"
#include "world/pending_steps.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/view_centre.h"

HeldItem g_HeldItem;
uint32_t g_LastUsedObjectSerial = 0;

namespace {

// Objects this close to the wrap edge are taken for neighbours across it.
constexpr int32_t kWrapMargin = 18;
constexpr int32_t kFollowRange = 3;
constexpr int32_t kFollowNodeLimit = 100;
constexpr int32_t kFollowTolerance = 1;
constexpr int32_t kFallStepHeight = 22;

// Gives 0 until g_TickSource is set.
uint32_t Now() {
    return g_TickSource ? g_TickSource() : 0;
}

} // namespace

// A new item of the class its graphic asks for (shared by world items and container items).
CItem* CreateItemForGraphic(uint32_t serial, uint16_t graphic, int8_t graphicOffset) {
    // The order decides when a graphic fits several classes: a map or a spellbook whose tile data
    // also has the container flag must not end up as a plain container.
    if (graphic == kCorpseGraphic) return new CCorpse(serial, kCorpseGraphic);
    const uint32_t flags = GetStaticTileFlags(graphic);
    if (flags & kTileFlagMap) return new CMapItem(serial, graphic, graphicOffset, 1);
    if (GetSpellbookSchool(graphic) != 0) return new CSpellbook(serial, graphic, graphicOffset, 1);
    if (flags & kTileFlagContainer) return new CContainerItem(serial, graphic, graphicOffset, 1);
    // Plain items come from the pool, while the classes above are allocated one by one with new.
    return CreatePooledItem(serial, graphic, graphicOffset);
}

// The alias call runs first, so a nonzero decoded hue overrides the shown hue it leaves, while hue
// 0 lets that shown hue stand.
void SetHues(CStaticObject* object, uint16_t hue) {
    object->m_Hue = DecodeHue(hue);
    SetShownHueFromAlias(object);
    if (object->m_Hue != 0) object->m_ShownHue = object->m_Hue;
}

namespace {

// Tells which idle mobiles still have their frames advanced every tick: four fixed bodies, and a
// body from 400 up with a light source on layer 2.
bool IsAlwaysAnimating(CMobile* mobile) {
    const uint16_t body = mobile->m_Graphic;
    if (body == 13 || body == 15 || body == 16 || body == 574) return true;
    if (body >= 400) {
        const CItem* hand = mobile->GetLayer(2);
        return hand && (hand->GetTiledataFlags() & kTileFlagLightSource);
    }
    return false;
}

// Sends the player walking after the followed mobile once it is farther off than kFollowRange; for
// another mobile, or when nobody is followed, nothing happens.
void StartFollowing(CMobile* mobile) {
    if (!g_Player || !g_Player->m_Following || g_Player->m_FollowSerial != mobile->GetSerial()) return;
    if (mobile->IsInViewRange(kFollowRange)) return;
    int32_t gx = mobile->m_X, gy = mobile->m_Y, gz = mobile->m_Z;
    // The goal is where the mobile will stand once its queue has played, the last queued step, and
    // not the tile it is on now.
    if (mobile->m_StepCount > 0) {
        const MobileStep& last = mobile->m_StepQueue[mobile->m_StepCount - 1];
        gx = last.x;
        gy = last.y;
        gz = last.z;
    }
    FreePathNodes();
    CPathNode* goal =
        FindPath(g_Player->m_X, g_Player->m_Y, g_Player->m_Z, gx, gy, gz, kFollowNodeLimit, kFollowTolerance);
    if (!goal) {
        ShowSystemMessage(0, 3, "Can't get there (follow)");
        StopPathWalk();
        return;
    }
    StartPathWalkAt(goal, g_Player->m_Direction);
}

// The mobile part of an update: a full queue makes it jump, anything new is queued.
void QueueMobileUpdate(CMobile* mobile, const WorldObjectRecord& record, uint16_t graphic) {
    mobile->m_LastUpdate = Now();
    // With no room for another step, the waiting ones are dropped and the mobile jumps to the
    // reported place. It leaves its cell before the coordinates change and joins one after, so
    // that it is filed under the new tile. A mobile that was not linked stays so.
    if (mobile->m_StepCount >= kStepQueueLength) {
        const bool linked = mobile->m_Linked != 0;
        if (linked) mobile->UnlinkFromCell();
        mobile->m_X = static_cast<int16_t>(record.x);
        mobile->m_Y = static_cast<int16_t>(record.y);
        mobile->m_Z = record.z;
        mobile->m_Direction = record.direction & 0x7F;
        // One frame left makes the next tick count as a step frame, which refreshes the equipment
        // lights and moves the overhead texts to the new place.
        mobile->m_StepFramesLeft = 1;
        mobile->m_Graphic = graphic & kGraphicMask;
        SetShownGraphicFromAlias(mobile);
        SetHues(mobile, record.hue);
        mobile->m_StepCount = 0;
        mobile->SetStatusFlags(record.flags);
        mobile->m_Idle = 0;
        if (linked) mobile->LinkIntoCell();
        return;
    }
    // The flag is cleared before the relinking, so the mobile enters its cell as one that is no
    // longer idle.
    if (mobile->m_Idle) {
        mobile->m_Idle = 0;
        if (mobile->m_Linked) {
            mobile->UnlinkFromCell();
            mobile->LinkIntoCell();
        }
    }
    // The record is compared with the state the mobile is heading for: the last queued step, or
    // its present fields when nothing is queued. A repeated message therefore adds no step.
    bool differs = false;
    if (mobile->m_StepCount > 0) {
        const MobileStep& last = mobile->m_StepQueue[mobile->m_StepCount - 1];
        differs = last.x != record.x || last.y != record.y || last.z != record.z ||
                  last.direction != record.direction || last.graphic != graphic ||
                  last.statusFlags != record.flags;
    } else {
        // The direction byte holds the facing in its low seven bits and running in 0x80: 0x83 is
        // direction 3 at a run. A queued step keeps the byte whole; the mobile stores the two
        // parts apart, hence the two comparisons.
        differs = mobile->m_X != record.x || mobile->m_Y != record.y || mobile->m_Z != record.z ||
                  mobile->m_Direction != (record.direction & 0x7F) ||
                  (mobile->m_Running != 0) != ((record.direction & 0x80) != 0) ||
                  mobile->m_Graphic != graphic || mobile->m_StatusFlags != record.flags;
    }
    if (!differs) return;
    // There is room here, since a full queue returned above.
    MobileStep& step = mobile->m_StepQueue[mobile->m_StepCount++];
    step.x = static_cast<int16_t>(record.x);
    step.y = static_cast<int16_t>(record.y);
    step.z = record.z;
    step.graphic = graphic;
    step.direction = record.direction;
    step.statusFlags = record.flags;
}

// Shows or hides the pieces of houses and boats by their distance from the view centre.
void UpdateMultiComponents() {
    for (CStaticObject* object = g_MultiComponentObjects.Head(); object;) {
        // The walk ends at an invalid object, because its m_MultiNext cannot be relied on either.
        if (!IsValidObject(object)) return;
        CStaticObject* next = object->m_MultiNext;
        // A hidden piece leaves the world but stays in this list with its coordinates, which is
        // how a later pass finds it and puts it back.
        const bool near = object->IsInViewRange(kMultiComponentRange);
        if (near && object->m_Removed)
            object->PlaceInWorld(PackPosition(object->m_X, object->m_Y), object->m_Z);
        else if (!near && !object->m_Removed)
            object->RemoveFromWorld();
        object = next;
    }
}

// The next object of g_WorldObjects after one that may take its contents with it.
CItem* SkipContained(CItem* next) {
    // An object with a parent may be destroyed along with it; one without a parent is nobody's
    // content, so the pointer returned does not depend on the container that is about to go.
    while (next && next->m_Parent)
        next = next->m_WorldNext;
    return next;
}

// Handles the idle side of the player: frames for bodies that always animate, then the idle
// animation or, in war mode, facing the combatant. The name label follows whether the player is
// idle or not.
void UpdatePlayerTick() {
    CPlayerMobile* player = g_Player;
    if (!player || player->m_Removed) return;
    if (player->m_Idle) {
        if (IsAlwaysAnimating(player)) {
            if (player->m_Linked) {
                player->UnlinkFromCell();
                player->LinkIntoCell();
            }
            AdvancePlayerWalkFrame();
        }
        // In peace, a playing action means neither branch runs; in war mode the facing is kept up
        // even while an action plays.
        if (!player->m_WarMode && !player->m_ActionPlaying)
            PlayIdleAnimation(player);
        else if (player->m_WarMode)
            FaceCombatant();
    }
    FollowNameLabel(player);
}

// One tick of another mobile: its steps played, idle after a while without updates.
// False when the mobile went away.
bool UpdateMobileTick(CMobile* mobile) {
    // Works in four stages: choose between moving, idle and about to be idle; count down the
    // current step; start the next queued step if none is left; then work out the offset and
    // relink. A mobile unlinked in the first stage must reach the relinking at the end, and the
    // one early return is for a mobile that no longer exists.
    bool relink = false;
    bool stepFramePassed = false;
    const uint32_t now = Now();
    if (mobile->m_StepFramesLeft > 0 || mobile->m_StepCount > 0) {
        // Movement renews the time, so the wait for idleness is counted from the last moving tick.
        mobile->m_LastUpdate = now;
        if (mobile->m_Linked) {
            mobile->RefreshEquipmentLights();
            mobile->UnlinkFromCell();
            relink = true;
        }
        if (mobile->m_ActionPlaying) {
            // Ending the action may destroy the mobile, so the serial is saved first and the
            // lookup tells whether it still exists without reading through the pointer.
            const uint32_t serial = mobile->GetSerial();
            mobile->EndActionAnimation();
            if (FindObjectBySerial(serial) != mobile) return false;
        }
        ++mobile->m_FrameCounter;
    } else if (mobile->m_Idle) {
        if (!mobile->m_WarMode && !mobile->m_ActionPlaying) PlayIdleAnimation(mobile);
        if (IsAlwaysAnimating(mobile)) {
            if (mobile->m_Linked) {
                mobile->UnlinkFromCell();
                relink = true;
            }
            ++mobile->m_FrameCounter;
        }
    } else if (TickDifference(now, mobile->m_LastUpdate) > kMobileIdleMs || mobile->m_Graphic == 80 ||
               mobile->m_Graphic == 81) {
        // Reached after kMobileIdleMs without news, or with no wait for graphics 80 and 81.
        if (mobile->m_Linked) {
            mobile->UnlinkFromCell();
            relink = true;
        }
        mobile->m_Idle = 1;
        mobile->m_FrameCounter = 3;
    }

    if (mobile->m_StepFramesLeft > 0) {
        --mobile->m_StepFramesLeft;
        stepFramePassed = true;
    }
    // Tested after the countdown, so when the last frame of one step passes, the next step begins
    // in the same tick.
    if (mobile->m_StepFramesLeft == 0 && mobile->m_StepCount > 0) {
        const MobileStep step = mobile->m_StepQueue[0];
        // Distance and fall are measured from the old position and must be taken before m_X, m_Y
        // and m_Z are overwritten.
        const int32_t dx = std::abs(mobile->m_X - step.x), dy = std::abs(mobile->m_Y - step.y);
        mobile->m_Direction = step.direction & 0x7F;
        // A drop from z 30 to z 8 is 22, just enough to count as a fall; a climb gives a negative
        // number and does not.
        const int32_t fall = mobile->m_Z - step.z;
        mobile->m_Falling = fall >= kFallStepHeight ? 1 : 0;
        if (mobile->m_Falling) mobile->m_FallHeight = fall;
        mobile->m_Running = (step.direction & 0x80) ? 1 : 0;
        mobile->m_Graphic = step.graphic & kGraphicMask;
        // Keeps the tile being left, so this too has to come before the new coordinates.
        mobile->m_StepFrom = TilePoint{mobile->m_X, mobile->m_Y, mobile->m_Z};
        mobile->m_X = step.x;
        mobile->m_Y = step.y;
        mobile->m_Z = step.z;
        SetShownGraphicFromAlias(mobile);
        mobile->SetStatusFlags(step.statusFlags);
        // Only a move to a neighbouring tile is spread over frames; with 8 step frames, 7 remain
        // after this tick. A turn in place (0, 0) or a jump of two tiles or more leaves the count
        // at 0 and takes effect at once. The lower bound of 1 keeps the count from going negative.
        if (dx < 2 && dy < 2 && dx + dy > 0)
            mobile->m_StepFramesLeft = std::max(1, mobile->GetStepFrames()) - 1;
        // The last slot keeps its old content, which the lowered m_StepCount puts out of reach.
        for (int i = 1; i < kStepQueueLength; ++i)
            mobile->m_StepQueue[i - 1] = mobile->m_StepQueue[i];
        --mobile->m_StepCount;
    }
    int32_t frames = mobile->GetStepFrames();
    if (frames <= 0) frames = 1;
    ComputeStepOffset(mobile->m_Direction, mobile->m_StepFramesLeft, frames, mobile->m_StepOffsetX,
                      mobile->m_StepOffsetY);
    // Linking waits until tile and offset are final, so that the mobile is filed where it now
    // stands.
    if (relink) {
        mobile->GetStepOffset();
        mobile->LinkIntoCell();
        if (stepFramePassed) mobile->RefreshEquipmentLights();
    }
    if (stepFramePassed && mobile->m_OverheadTexts) FollowOverheadTexts(mobile);
    FollowNameLabel(mobile);
    return true;
}

} // namespace

// Gives the share of a full step that n remaining frames out of d stand for. Even directions move
// 22 on both axes, odd ones 44 on a single axis: with n 4 and d 8, direction 2 gives (11, 11) and
// direction 3 gives (0, 22). The division drops fractions. No frames left, or a direction above 7,
// gives (0, 0).
void ComputeStepOffset(uint8_t direction, int32_t n, int32_t d, int32_t& x, int32_t& y) {
    x = y = 0;
    if (n <= 0) return;
    if (d == 0) d = 1;
    const int32_t half = 22 * n / d, whole = 44 * n / d;
    switch (direction) {
    case 0:
        x = half, y = -half;
        break;
    case 1:
        x = whole;
        break;
    case 2:
        x = half, y = half;
        break;
    case 3:
        y = whole;
        break;
    case 4:
        x = -half, y = half;
        break;
    case 5:
        x = -whole;
        break;
    case 6:
        x = -half, y = -half;
        break;
    case 7:
        y = -whole;
        break;
    default:
        break;
    }
}

bool IsContainerGraphic(uint16_t graphic) {
    return (GetStaticTileFlags(graphic) & kTileFlagContainer) != 0;
}
bool IsMapGraphic(uint16_t graphic) {
    return (GetStaticTileFlags(graphic) & kTileFlagMap) != 0;
}
bool IsCoinGraphic(uint16_t graphic) {
    return graphic == 654 || graphic == 3821 || graphic == 3824;
}
bool IsScrollGraphic(uint16_t graphic) {
    return (graphic >= 3827 && graphic <= 3833) || (graphic >= 7981 && graphic <= 8044);
}
int32_t GetTiledataAnimId(const CStaticObject* object) {
    if (!object) return -1;
    return GetStaticTiledata(object->GetTileGraphic()).animation;
}

// Places the item of a house or boat together with the pieces of its multi.
void PlaceMultiItem(CItem* item, uint32_t position, int16_t z, int32_t multiId) {
    // A list of another multi id goes; a custom design keeps its house's id, so that the next
    // world item message for the house leaves the design standing.
    if (item->m_Multi && item->m_Multi->m_MultiId != multiId) {
        item->m_Multi->Clear();
        delete item->m_Multi;
        item->m_Multi = nullptr;
    }
    // With no components to be had for this id, the item is placed alone.
    if (!item->EnsureMultiComponents(multiId)) {
        item->PlaceAgain(position, z);
        return;
    }
    // The low 16 bits hold x and the high 16 bits y: 0x00140064 is x 100, y 20.
    const int16_t x = static_cast<int16_t>(position & 0xFFFF), y = static_cast<int16_t>(position >> 16);
    // A repeated message for a multi that has not moved ends here, so its pieces are not all
    // placed again.
    if (item->m_Multi->m_Placed && item->m_Linked && !item->m_Removed && item->m_X == x && item->m_Y == y &&
        item->m_Z == z)
        return;
    item->PlaceAgain(position, z);
    item->PlaceMultiComponents(position, z);
}

// Creates or updates the object a record names. Callers must not count on it existing afterwards,
// since the last line destroys whatever turns out to lie beyond the update range.
void UpdateWorldObject(const WorldObjectRecord& in) {
    WorldObjectRecord record = in;
    // Near an edge of the wrapping area, a coordinate on the far side is moved by a whole width or
    // height so that it lies beside the view. If g_WrapWidth were 5120 and g_ViewX 5, x 5110 would
    // become -10, 15 tiles away instead of 5105. With the view beyond g_WrapWidth nothing is
    // moved.
    if (g_ViewX < g_WrapWidth) {
        if (g_ViewX < kWrapMargin && record.x > g_WrapWidth - kWrapMargin) record.x -= g_WrapWidth;
        if (g_ViewX >= g_WrapWidth - kWrapMargin && record.x <= kWrapMargin) record.x += g_WrapWidth;
        if (g_ViewY < kWrapMargin && record.y > g_WrapHeight - kWrapMargin) record.y -= g_WrapHeight;
        if (g_ViewY >= g_WrapHeight - kWrapMargin && record.y <= kWrapMargin) record.y += g_WrapHeight;
    }
    uint16_t graphic = record.graphic;
    int32_t multiId = -1;
    // Graphics from kFirstStaticArt up name a multi: the excess is its id, and the item itself
    // gets graphic 1. An id of -1 later selects the ordinary placement.
    if (graphic >= kFirstStaticArt) {
        multiId = graphic - kFirstStaticArt;
        graphic = 1;
    }
    const uint32_t position = PackPosition(record.x, record.y);

    CItem* object = FindObjectBySerial(record.serial);
    bool isNew = false;
    if (object) {
        if (!IsValidObject(object)) return;
        // An ordinary item is taken out here and put back by PlaceInWorld below. One with a multi
        // stays, because PlaceMultiItem can skip the work only for an item that is still linked at
        // the same place.
        if (!object->IsMobile() && !object->m_Multi) object->RemoveFromWorld();
    } else if (record.serial & kItemSerialBit) {
        object = CreateItemForGraphic(record.serial, graphic, record.graphicOffset);
        object->m_Direction = record.direction;
        SetHues(object, record.hue);
        object->m_Amount = record.amount;
        object->SetStatusFlags(record.flags);
        isNew = true;
    } else {
        // A serial without kItemSerialBit is a mobile. A new one is put straight on the reported
        // tile, as it has no earlier place to walk from.
        auto* mobile = new CMobile(record.serial, graphic, record.graphicOffset);
        mobile->m_Direction = record.direction & 0x7F;
        mobile->m_Running = (record.direction & 0x80) ? 1 : 0;
        mobile->m_StepOffsetX = mobile->m_StepOffsetY = 0;
        SetHues(mobile, record.hue);
        mobile->m_DrawZ = record.z;
        mobile->PlaceInWorld(position, record.z);
        mobile->SetStatusFlags(record.flags);
        mobile->m_Idle = 0;
        object = mobile;
    }
    if (!IsValidObject(object)) return;

    // Items take the new values directly; a mobile gets them through its step queue, so that it is
    // seen to walk there.
    if (!object->IsMobile()) {
        object->m_GraphicOffset = record.graphicOffset;
        object->m_Direction = record.direction;
        object->m_Amount = record.amount;
        object->SetStatusFlags(record.flags);
        object->m_Hue = DecodeHue(record.hue);
        if (multiId < 0) {
            object->m_Graphic = graphic & kGraphicMask;
            SetShownGraphicFromAlias(object);
            object->PlaceInWorld(position, record.z);
        } else {
            PlaceMultiItem(object, position, record.z, multiId);
        }
        SetHues(object, record.hue);
    } else {
        auto* mobile = static_cast<CMobile*>(object);
        QueueMobileUpdate(mobile, record, record.graphic);
        StartFollowing(mobile);
    }

    // Only items get their texts back: a mobile's speech does not outlive its deletion.
    if (isNew && !object->IsMobile()) RestoreOverheadTexts(object);
    // Pieces of multis are spared, as UpdateMultiComponents hides and shows them by distance
    // instead.
    if (!object->IsInUpdateRange() && !object->IsMultiComponent()) object->Destroy();
}

namespace {

// The container a content message names, the player under either of its serials; null when it
// names nothing that holds contents.
CItem* FindContentHolder(uint32_t serial) {
    CItem* container = nullptr;
    // Checked before the lookup, so g_PlayerSerial leads to the player even where the object's own
    // serial differs.
    if (g_Player && (serial == g_PlayerSerial || serial == g_Player->GetSerial()))
        container = g_Player;
    else
        container = FindObjectBySerial(serial);
    return container && container->IsContainer() ? container : nullptr;
}

} // namespace

// Puts one item into a container. An existing object of the same serial is destroyed and a new one
// made from the record, so pointers to the old one do not survive the call.
void AddItemToContainer(const ContainerItemRecord& record) {
    CItem* container = FindContentHolder(record.containerSerial);
    if (!container) return;
    // Contents are items. A serial of the mobiles' range, or one that names a mobile (the
    // player above all), is refused: the mobile would be destroyed here and made again as a
    // content, and the player would go with the container.
    if (!(record.serial & kItemSerialBit) || record.serial == g_PlayerSerial) return;

    if (CItem* old = FindObjectBySerial(record.serial)) {
        if (old->IsMobile()) return;
        if (old == container) return; // an item cannot hold itself
        // Destroying the old object must not take the container with it.
        if (container->IsInside(old)) return;
        old->Destroy();
        // Nor may it end what holds the container: a trade box that goes ends its trade, and the
        // trade's end deletes the other box, which may be this container.
        container = FindContentHolder(record.containerSerial);
        if (!container) return;
    }
    CItem* item = CreateItemForGraphic(record.serial, record.graphic, record.graphicOffset);
    SetHues(item, record.hue);
    item->m_Amount = record.amount;
    // A later entry of the same list may end a trade that names this serial (it replaces the
    // crate that holds the trade's other box): what the server placed stays.
    KeepPlacedItem(item);
    // The cast holds because FindContentHolder returns only objects that report themselves as
    // containers.
    item->AddToContainer(static_cast<CContainerItem*>(container), PackPosition(record.x, record.y), 0);
}

// Runs one tick: pieces of multis first, then the world list, then the animated art. Contents are
// left to their container, so the range test is made only for objects without a parent, and
// neither the player nor a piece of a multi is destroyed by it.
void UpdateWorldObjects() {
    UpdateMultiComponents();
    for (CItem* object = g_WorldObjects.Head(); object;) {
        if (!IsValidObject(object)) return;
        CItem* next = object->m_WorldNext;
        if (!object->m_Parent && !object->m_Removed && !object->IsInUpdateRange() &&
            !object->IsMultiComponent() && object != g_Player) {
            // Has to come before the Destroy, which may free the contents that next points at.
            next = SkipContained(next);
            object->Destroy();
            object = next;
            continue;
        }
        if (object == g_Player) {
            UpdatePlayerTick();
        } else if (object->IsMobile() && !object->m_Removed) {
            // The tick may end the mobile's death, destroying it and all it wears, the next
            // object among them: then the walk goes on at the first object that is not its.
            CItem* afterContents = next;
            // Worked out before the tick, while the mobile still exists for IsInside to compare
            // with.
            while (afterContents && afterContents->IsInside(object))
                afterContents = afterContents->m_WorldNext;
            if (!UpdateMobileTick(static_cast<CMobile*>(object))) next = afterContents;
        }
        object = next;
    }
    StepAnimatedArt();
}

// Goes in three passes because no single list reaches everything: objects in the world, parentless
// items out of it, then leftover pieces of multis. What the player wears has a parent and is
// skipped, so it survives along with the player unless the caller removes it first.
void DestroyWorldObjectsButPlayer() {
    // A multi's pieces are destroyed in their own turn, so its list lets go of them first.
    const auto destroy = [](CStaticObject* object) {
        if (object->IsDynamic())
            if (CMultiComponents* multi = static_cast<CItem*>(object)->m_Multi) multi->SetKeepComponents(1);
        object->Destroy();
    };
    for (CStaticObject* object = g_TopLevelObjects.Head(); object;) {
        // This saved pointer depends on a multi keeping its pieces: a house that destroyed them
        // could free the very neighbour held here.
        CStaticObject* const next = object->m_LinkNext;
        if (object != g_Player) destroy(object);
        object = next;
    }
    // An item taken out of the world lies in no list of places; its contents go with it.
    for (CItem* item = SkipContained(g_WorldObjects.Head()); item;) {
        CItem* const next = SkipContained(item->m_WorldNext);
        if (item != g_Player) destroy(item);
        item = next;
    }
    // The pieces of multis far from the view centre are out of the world too.
    while (CStaticObject* piece = g_MultiComponentObjects.Head())
        piece->Destroy();
    // The objects a trade let go of went with the rest.
    ForgetDeferredDestructions();
}

// Empties the world but keeps the player object itself, out of the world and without the items on
// its layers up to kLayerMount. Those go first, since the call below passes over what has a
// parent.
void DeleteAllWorldObjects() {
    if (g_Player) {
        if (!g_Player->m_Removed) g_Player->RemoveFromWorld();
        for (int32_t layer = 0; layer <= kLayerMount; ++layer)
            if (CItem* item = g_Player->m_Layers[layer]) item->Destroy();
    }
    DestroyWorldObjectsButPlayer();
}

// Applies the range rule of UpdateWorldObjects to the top-level list without ticking anything.
// Starting over from the head comes to an end because each restart follows a Destroy that shortens
// the list.
void PruneWorldObjects() {
    UpdateMultiComponents();
    for (CStaticObject* object = g_TopLevelObjects.Head(); object;) {
        CStaticObject* next = object->m_LinkNext;
        if (object != g_Player && object->IsDynamic() && !object->IsMultiComponent() &&
            !object->IsInUpdateRange()) {
            object->Destroy();
            // Destruction may take neighbours along (a mobile's worn items): start over.
            object = g_TopLevelObjects.Head();
            continue;
        }
        object = next;
    }
}

// Returns the first match from the head of the list, which is the latest added. The top of an
// object is not part of it: at z 10 with height 5 it covers 10 to 14, and an object of height 0 is
// not found.
CStaticObject* FindTopLevelObjectAt(uint32_t position, int32_t z) {
    const int16_t x = static_cast<int16_t>(position & 0xFFFF), y = static_cast<int16_t>(position >> 16);
    for (CStaticObject* object = g_TopLevelObjects.Head(); object; object = object->m_LinkNext) {
        if (object->m_X != x || object->m_Y != y) continue;
        if (object->m_Z <= z && z < object->m_Z + object->GetTiledataHeight()) return object;
    }
    return nullptr;
}

// Remembers the serial as last used whether or not a message is sent. Statics and land are
// ignored, as they have no serial to send.
void UseObject(CStaticObject* object) {
    if (!object || !object->IsDynamic()) return;
    const uint32_t serial = static_cast<CItem*>(object)->GetSerial();
    g_LastUsedObjectSerial = serial;
    uint8_t message[8] = {};
    if (object->IsMapItem()) {
        // A map whose window is already open is only raised, with no request to the server.
        if (RaiseOpenWindowOf(object)) return;
    } else {
        // The listed graphics start a scroll command in mode 0, 1 or 2; the rest keep -1 and go on
        // to the double click.
        int32_t mode = -1;
        switch (object->m_Graphic) {
        case 3827:
        case 3828:
            mode = 1;
            break;
        case 3829:
        case 3830:
        case 3833:
            mode = 0;
            break;
        case 899:
        case 3831:
        case 3832:
            mode = 2;
            break;
        default:
            break;
        }
        if (mode >= 0) {
            StartScrollCommand(mode, serial);
            return;
        }
    }
    SendDoubleClick(message, serial);
    SendBuiltMessage(message);
}

// Takes an item, or part of a stack, into the hand. Amount 0 means that none was chosen: a stack
// then opens the amount picker and the function ends, or is taken whole while Shift is held.
void PickUpItem(CItem* item, uint16_t amount) {
    if (!item || !IsInPlayerLineOfSight(item)) return;
    if (amount == 0 && item->m_Amount > 1 && (item->GetTiledataFlags() & kTileFlagStackable)) {
        if (!IsShiftHeld()) {
            OpenAmountPicker(item);
            return;
        }
        amount = item->m_Amount;
    }
    // All that is needed later is copied now, because the item is destroyed before the message
    // goes out.
    HeldItem held;
    held.x = item->m_X;
    held.y = item->m_Y;
    held.z = item->m_Z;
    held.graphic = item->m_Graphic;
    held.shownGraphic = item->m_ShownGraphic;
    held.graphicOffset = item->m_GraphicOffset;
    held.serial = item->GetSerial();
    held.hue = DecodeHue(item->m_Hue);
    held.shownHue = DecodeHue(item->m_ShownHue);
    held.amount = amount ? amount : item->m_Amount;
    held.statusFlags = item->m_StatusFlags;
    held.tileFlags = GetStaticTileFlags(item->GetTileGraphic());
    if (CItem* parent = item->m_Parent) {
        // A worn item records its mobile and layer, a contained one its container; an item lying
        // in the world records neither and has just its position.
        if (parent->IsMobile() && item->IsWorn()) {
            held.sourceMobile = parent->GetSerial();
            auto* mobile = static_cast<CMobile*>(parent);
            for (int layer = 1; layer < kLayerCount; ++layer)
                if (mobile->m_Layers[layer] == item) held.sourceLayer = static_cast<uint8_t>(layer);
        } else {
            held.sourceContainer = parent->GetSerial();
        }
    }
    const uint32_t serial = held.serial;
    // Done while the item still exists, so that the hover state is not left pointing at a
    // destroyed object.
    ForgetHoveredObject(item);
    item->Destroy();
    held.pickUpPending = 1;
    g_HeldItem = held;
    uint8_t message[8] = {};
    // Sends held.amount and not the parameter, which may still be 0 for a single item.
    SendPickUpItem(message, serial, held.amount);
    SendBuiltMessage(message);
    // Comes last, when g_HeldItem is already filled, and is stored in the global because the local
    // copy has served its turn.
    g_HeldItem.dragGump = CreateDragGump();
}
