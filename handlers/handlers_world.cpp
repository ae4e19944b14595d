#include "handlers/handlers_world.h"

#include "graphics/weather.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "housing/housing_func.h"
#include "net/field_reader.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/status_gump.h"
#include "windows/window_func.h"
#include "world/death_links.h"
#include "world/deferred_destruction.h"
#include "world/login_world.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/spells.h"
#include "world/view_centre.h"

namespace {

constexpr uint32_t kAllObjects = 0xFFFFFFFF;
constexpr int kCorpseEntryLimit = 40;

// Shows an object again: one that was taken out of the world goes back to the top-level list
// as well, so that its flags never claim a place it does not have. Something held by a
// container or a wearer has no cell of its own.
void ShowMobile(CItem* mobile) {
    if (mobile->m_Parent) return;
    if (mobile->m_Removed)
        mobile->PlaceInWorld(PackPosition(mobile->m_X, mobile->m_Y), mobile->m_Z);
    else
        mobile->LinkIntoCell();
}

bool IsPlayerSerial(uint32_t serial) {
    return serial == g_PlayerSerial;
}

// The client marks a dying mobile's serial with the top bit; no server gives such a serial, so
// a message naming one is refused. The mobile goes when its death ends, and a message that
// found it would end the death (destroying it under the handler) or move and dress it.
bool NamesDyingSerial(uint32_t serial) {
    return (serial & kDyingSerialBit) && !IsPlayerSerial(serial);
}

void RefreshPlayerStatusGumps() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsStatusGump() && g_Player && gump->m_Object == g_Player)
            static_cast<CStatusGump*>(gump)->Redraw(1, 1, 1, 1);
}

void SetPlayerStatusFlags(uint8_t flags) {
    if (!g_Player) return;
    const uint8_t old = g_Player->m_StatusFlags;
    if (g_Player->m_Linked) {
        g_Player->UnlinkFromCell();
        g_Player->m_StatusFlags = flags;
        g_Player->LinkIntoCell();
    } else {
        g_Player->m_StatusFlags = flags;
    }
    if (old != flags) RefreshPlayerStatusGumps();
}

struct MobileFields {
    uint32_t serial;
    uint16_t body;
    uint16_t x;
    uint16_t y;
    int8_t z;
    uint8_t direction;
    uint16_t hue;
    uint8_t flags;
    int8_t notoriety;
};

MobileFields ReadMobileFields(FieldReader& in) {
    MobileFields f{};
    f.serial = in.Dword();
    f.body = in.Word();
    f.x = in.Word();
    f.y = in.Word();
    f.z = static_cast<int8_t>(in.Byte());
    f.direction = in.Byte();
    f.hue = in.Word();
    f.flags = in.Byte();
    f.notoriety = static_cast<int8_t>(in.Byte());
    return f;
}

WorldObjectRecord MobileRecord(const MobileFields& f) {
    WorldObjectRecord record;
    record.serial = f.serial;
    record.graphic = f.body;
    record.x = f.x;
    record.y = f.y;
    record.z = f.z;
    record.direction = f.direction;
    record.hue = f.hue;
    record.flags = f.flags;
    return record;
}

void HandleMobileMovingCommon(const uint8_t* message) {
    FieldReader in{message};
    const MobileFields f = ReadMobileFields(in);
    if (NamesDyingSerial(f.serial)) return;
    CItem* object = FindObjectBySerial(f.serial);
    // Only a mobile moves as one: an item named here would be taken from its holder and
    // placed in the world with a body for its graphic.
    if (!object || !object->IsMobile()) return;
    static_cast<CMobile*>(object)->SetNotoriety(f.notoriety);
    if (IsPlayerSerial(f.serial)) {
        SetPlayerStatusFlags(f.flags);
        return;
    }
    ShowMobile(object);
    UpdateWorldObject(MobileRecord(f));
}

void EquipIncomingItem(CMobile* mobile, uint32_t serial, uint16_t graphic, uint8_t layer, uint16_t hue) {
    // A layer the mobile does not have holds nothing: an item made for it would be worn by
    // no one and stay in the object list for good.
    if (layer >= kLayerCount) return;
    // Worn things are items: a serial of the mobiles' range, or one that names a mobile (the
    // player above all), is never taken into a worn list.
    if (!(serial & kItemSerialBit) || serial == g_PlayerSerial) return;
    CItem* item = FindObjectBySerial(serial);
    if (item && item->IsMobile()) return;
    if (item == mobile || (item && mobile->IsInside(item))) return; // a mobile never wears itself
    // An earlier entry may have ended a trade (it took one of the trade's boxes, or its equip
    // destroyed what held one), whose other box now waits for its end. No message reaches an
    // object on its way out: it goes now, and the entry makes a new one under its serial, as it
    // would after the next safe point.
    if (item && IsDestructionPending(item)) {
        item->Destroy();
        item = nullptr;
    }
    if (item) {
        item->RemoveFromWorld();
    } else if (GetSpellbookSchool(graphic) != 0) {
        item = new CSpellbook(serial, graphic, 0, 1);
    } else if (IsContainerGraphic(graphic)) {
        item = new CContainerItem(serial, graphic, 0, 1);
    } else {
        item = CreatePooledItem(serial, graphic, 0);
    }
    item->m_Hue = DecodeHue(hue);
    SetShownHueFromAlias(item);
    if (item->m_Hue) item->m_ShownHue = item->m_Hue;
    // Marked before the equip, which destroys what the slot held: that end may end a trade that
    // would hand this item on while it is between places.
    KeepPlacedItem(item);
    item->EquipOn(mobile, layer);
}

void HandleMobileIncomingCommon(const uint8_t* message, bool extended) {
    FieldReader in{message};
    const MobileFields f = ReadMobileFields(in);
    if (extended) {
        in.Word();
        in.Word();
        in.Word();
    }
    if (NamesDyingSerial(f.serial)) return;
    // A mobile's serial is of the mobiles' range, and names a mobile when it names anything:
    // otherwise an item would be made or moved with a body for its graphic.
    CItem* const known = FindObjectBySerial(f.serial);
    if (!IsPlayerSerial(f.serial) && ((f.serial & kItemSerialBit) || (known && !known->IsMobile()))) return;
    const bool existed = known != nullptr;
    if (!IsPlayerSerial(f.serial))
        UpdateWorldObject(MobileRecord(f));
    else
        SetPlayerStatusFlags(f.flags);

    CMobile* mobile = FindMobileBySerial(f.serial);
    if (mobile) {
        mobile->EndActionAnimation();
        // Ending an action may end a death, and that destroys the mobile: it is looked up again.
        mobile = FindMobileBySerial(f.serial);
    }
    if (mobile) {
        if (mobile->m_Linked) mobile->UnlinkFromCell();
        mobile->SetNotoriety(f.notoriety);
    }
    for (;;) {
        if (!in.Has(4)) break;
        const uint32_t serial = in.Dword();
        if (serial == 0) break;
        uint16_t graphic = in.Word();
        const uint8_t layer = in.Byte();
        uint16_t hue = 0;
        if (graphic & 0x8000) hue = in.Word();
        graphic &= 0x7FFF;
        if (mobile) EquipIncomingItem(mobile, serial, graphic, layer, hue);
    }
    if (!mobile) return;

    CGump* status = FindOpenGump(mobile, 0, 0, g_GumpListHead, 1);
    ShowMobile(mobile);
    if (mobile->m_Parent && !mobile->GetLayer(kLayerMount)) {
        CItem* parent = mobile->m_Parent;
        if (parent->IsMobile()) static_cast<CMobile*>(parent)->m_Mounted = 0;
        const int16_t x = mobile->m_X, y = mobile->m_Y, z = mobile->m_Z;
        mobile->RemoveFromWorld();
        mobile->PlaceInWorld(PackPosition(x, y), z);
    }
    if (status && status->IsStatusGump()) {
        uint8_t request[16] = {};
        SendStatusRequest(request, 4, static_cast<CStatusGump*>(status)->m_Serial);
        SendBuiltMessage(request);
    }
    if (g_Player && !g_Player->GetLayer(kLayerMount)) g_Player->m_Mounted = 0;
    if (g_OptionShowIncomingNames && !existed && !(f.flags & kStatusHidden) && f.body != 0 &&
        !IsPlayerSerial(f.serial)) {
        uint8_t click[8] = {};
        SendSingleClick(click, f.serial);
        SendBuiltMessage(click);
    }
}

} // namespace

void HandleWorldItem(const uint8_t* message) {
    FieldReader in{message};
    WorldObjectRecord record;
    uint32_t serial = in.Dword();
    const bool hasAmount = (serial & 0x80000000) != 0;
    record.serial = serial & 0x7FFFFFFF;
    uint16_t graphic = in.Word();
    if (graphic & 0x8000) record.graphicOffset = static_cast<int8_t>(in.Byte());
    record.graphic = graphic & 0x7FFF;
    record.amount = hasAmount ? in.Word() : 1;
    const uint16_t x = in.Word();
    const uint16_t y = in.Word();
    record.x = x & 0x7FFF;
    record.y = y & 0x3FFF;
    if (x & 0x8000) record.direction = in.Byte();
    record.z = static_cast<int8_t>(in.Byte());
    if (y & 0x8000) record.hue = in.Word();
    if (y & 0x4000) record.flags = in.Byte();
    if (IsPlayerSerial(record.serial)) return;
    UpdateWorldObject(record);
}

void HandleDeleteObject(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    CItem* object = FindObjectBySerial(serial);
    if (!object || object == g_Player) return;
    // A mobile still showing its death keeps its serial until the animation ends; one without
    // a corpse has no link, but its serial carries the dying bit all the same.
    if (object->IsMobile() && (NamesDyingSerial(serial) || IsInDeathLinks(serial, serial))) return;
    if (g_Player && g_Player->GetLayer(0) == object) g_HeldItem.pickUpPending = 0;
    // The object's target bars close with it.
    for (const CTargetGump* bar : {g_TargetBars.target, g_TargetBars.combatant})
        if (bar && IsValidObject(bar) && bar->m_Serial == serial) CloseTargetBar(bar->m_Key);
    SaveOverheadTexts(object);
    object->Destroy();
}

void HandlePlayerUpdate(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t body = in.Word();
    const uint8_t unused = in.Byte();
    const uint16_t hue = in.Word();
    const uint8_t flags = in.Byte();
    const uint16_t x = in.Word();
    const uint16_t y = in.Word();
    const uint16_t area = in.Word();
    const uint8_t direction = in.Byte();
    const int8_t z = static_cast<int8_t>(in.Byte());
    ApplyPlayerUpdate(serial, body, unused, hue, flags, x, y, area, direction, z);
}

void ApplyPlayerUpdate(uint32_t serial, uint16_t body, uint8_t, uint16_t hue, uint8_t flags, uint16_t x,
                       uint16_t y, uint16_t area, uint8_t direction, int8_t z) {
    if (!IsPlayerSerial(serial) || !g_Player) return;
    CloseBankBoxWindow();
    g_WalkBlocked = 0;
    SetViewCentre(x, y, z, area);
    CPlayerMobile* player = g_Player;
    const bool linked = player->m_Linked != 0;
    if (linked) player->UnlinkFromCell();
    player->m_X = static_cast<int16_t>(x);
    player->m_Y = static_cast<int16_t>(y);
    player->m_Z = z;
    player->m_Graphic = body & kGraphicMask;
    player->m_Direction = direction;
    player->GetStepOffset();
    if (linked || !player->m_Removed) player->LinkIntoCell();
    player->m_Hue = DecodeHue(hue);
    const uint8_t old = player->m_StatusFlags;
    player->m_StatusFlags = flags;
    SetShownGraphicFromAlias(player);
    SetShownHueFromAlias(player);
    if (player->m_Hue) player->m_ShownHue = player->m_Hue;
    DenyWalk(-1, -1, -1, -1);
    StopWeather();
    if (old != flags) RefreshPlayerStatusGumps();
    g_WalkResyncSent = 0;
    // The server takes a designing player to another floor this way: the tool bar's floor
    // buttons and the floor markers follow.
    if (IsPlayerInHouseDesign()) FollowPlayerInHouseDesign();
}

void HandleMoveAck(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t sequence = in.Byte();
    const int8_t notoriety = static_cast<int8_t>(in.Byte());
    if (g_Player) g_Player->SetNotoriety(notoriety);
    AcceptWalk(sequence);
}

void HandleMapBounds(const uint8_t* message) {
    FieldReader in{message};
    in.Word();
    in.Word();
    in.Word();
    const uint8_t index = in.Byte();
    g_ServerArea.x = in.Word();
    g_ServerArea.y = in.Word();
    g_ServerArea.width = in.Word();
    g_ServerArea.height = in.Word();
    SetViewCentre(-1, -1, -1, index);
    g_InWorld = 1;
}

void HandleMobileMoving(const uint8_t* message) {
    HandleMobileMovingCommon(message);
}

void HandleMobileMovingExtended(const uint8_t* message) {
    HandleMobileMovingCommon(message);
}

void HandleMobileIncoming(const uint8_t* message) {
    HandleMobileIncomingCommon(message, false);
}

void HandleMobileIncomingExtended(const uint8_t* message) {
    HandleMobileIncomingCommon(message, true);
}

void HandleCorpseEquipment(const uint8_t* message) {
    FieldReader in{message};
    CItem* object = FindObjectBySerial(in.Dword());
    CCorpse* corpse = object && object->IsCorpse() ? static_cast<CCorpse*>(object) : nullptr;
    for (int i = 0; i < kCorpseEntryLimit; ++i) {
        if (!in.Has(1)) break;
        const uint8_t layer = in.Byte();
        if (layer == 0) break;
        const uint32_t serial = in.Dword();
        if (corpse) corpse->SetLayerSerial(layer, serial);
    }
}

void HandleObjectMark(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint8_t mark = in.Byte();
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    if (serial == kAllObjects) {
        if (!record) return;
        for (uint32_t marked : record->markedObjects)
            if (CItem* object = FindObjectBySerial(marked)) InvalidateSceneObject(object);
        record->markedObjects.clear();
        return;
    }
    CItem* object = FindObjectBySerial(serial);
    if (!object) return;
    if (record) {
        if (mark)
            record->markedObjects.insert(serial);
        else
            record->markedObjects.erase(serial);
    }
    InvalidateSceneObject(object);
}
