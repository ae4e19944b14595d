/*
 * Applies the server's messages about containers, worn items and the item in hand to objects and
 * windows. Item records pass through ReadContainerItem to AddItemToContainer, with
 * g_ContainerBatchUpdate set to 1 while a whole list arrives, and the list's open window is
 * refreshed once at the end. Opened windows are reported to the reopen queue while that is
 * running. A refused pick-up rebuilds the item from what g_HeldItem recorded about it. Closing
 * windows or equipping can destroy other objects, so pointers are validated or looked up again
 * after such steps.
 */
#include "handlers/handlers_container.h"

#include "gump/gump_list.h"
#include "net/field_reader.h"
#include "windows/container_gump.h"
#include "windows/course_gump.h"
#include "windows/desktop_layout.h"
#include "windows/gump_factory.h"
#include "windows/radar.h"
#include "windows/spellbook_gump.h"
#include "windows/window_func.h"
#include "world/deferred_destruction.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

// As a serial it asks for a window that belongs to no object.
constexpr uint32_t kNoObject = 0xFFFFFFFF;
// In place of an art number this asks for the spellbook window.
constexpr uint16_t kSpellbookArt = 0xFFFF;
// The fields of ReadContainerItem add up to this: 4 + 2 + 1 + 2 + 2 + 2 + 4 + 2 = 19 bytes.
constexpr int32_t kContentsRecordSize = 19;
// The id byte, the length word and the count word.
constexpr int32_t kContentsHeaderSize = 5;
constexpr int32_t kFirstCourseArt = 5021;
// With this reason the held item is neither restored nor forgotten, and no text is shown.
constexpr uint8_t kNoRestoreReason = 5;

// The player is found under g_PlayerSerial as well as under its own serial, without the index.
// Other serials may give null.
CItem* FindTarget(uint32_t serial) {
    if (g_Player && (serial == g_PlayerSerial || serial == g_Player->GetSerial())) return g_Player;
    return FindObjectBySerial(serial);
}

// The order of the reads is the record's layout, and HandleContainerContents relies on its size to
// limit the count.
ContainerItemRecord ReadContainerItem(FieldReader& in) {
    ContainerItemRecord record;
    record.serial = in.Dword();
    record.graphic = in.Word();
    record.graphicOffset = static_cast<int8_t>(in.Byte());
    record.amount = in.Word();
    // Signed 16-bit places inside the window: they only move drawing.
    record.x = static_cast<int16_t>(in.Word());
    record.y = static_cast<int16_t>(in.Word());
    record.containerSerial = in.Dword();
    record.hue = in.Word();
    return record;
}

// Equips the item on the mobile with the mobile taken out of its cell meanwhile.
void EquipLinked(CItem* item, CMobile* mobile, uint8_t layer) {
    // A mobile already removed from the world is in no cell, so it must not be linked into one
    // afterwards.
    const bool linked = !mobile->m_Removed;
    if (linked) mobile->UnlinkFromCell();
    item->EquipOn(mobile, layer);
    if (linked) mobile->LinkIntoCell();
}

bool IsReopenQueueRunning() {
    return !g_ContainerReopenDone;
}

} // namespace

// Returns null for a reason without a text, and the caller then shows nothing.
const char* GetPickUpRefusalText(uint8_t reason) {
    switch (reason) {
    case 0:
        return "You can not pick that up.";
    case 1:
        return "That is too far away.";
    case 2:
        return "That is out of sight.";
    case 3:
        return "That item does not belong to you.  You'll have to steal it.";
    case 4:
        return "You are already holding an item.";
    default:
        return nullptr;
    }
}

// The art number decides what opens: a spellbook, a shop, the radar or a container. Without an
// object serial the window is opened by its art alone.
void HandleOpenContainer(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t art = in.Word();
    if (serial == kNoObject) {
        CGump* gump = OpenGumpByArt(nullptr, art, nullptr, 0, 0);
        if (gump && IsReopenQueueRunning()) RemoveFromContainerReopenQueue(serial, nullptr, gump);
        return;
    }
    CItem* object = FindTarget(serial);
    if (art == kSpellbookArt) {
        if (!object || !object->IsContainer()) return;
        auto* book = static_cast<CContainerItem*>(object);
        // The book may still point to a window that is gone, so the pointer is validated before
        // use. A live spellbook window is refreshed instead of opening a second one.
        CGump* gump = book->m_OpenGump && IsValidObject(book->m_OpenGump) ? book->m_OpenGump : nullptr;
        if (gump && gump->IsSpellbookGump()) {
            RefreshSpellbookGump(gump);
        } else {
            auto* window = new CSpellbookGump(-1, -1, object);
            CGump::Attach(window, nullptr, 0);
            gump = window;
        }
        if (IsReopenQueueRunning()) RemoveFromContainerReopenQueue(serial, nullptr, gump);
        return;
    }
    CGump* opened = nullptr;
    if (art == 10 || art == 48) {
        // Opening a shop closes the last one, which lets go of what its vendor's boxes hold: the
        // object may have gone with it.
        const CObjectHandle<CItem> named = object;
        opened = OpenGumpByArt(object, art, nullptr, 0, 0);
        // Clearing the pointer keeps the container test further down away from a destroyed object.
        if (!IsValidObject(named)) object = nullptr;
    }
    // For the radar the serial is a command: 1 opens it, 0 closes it, and other values do nothing.
    if (art == 5010 || art == 5011) {
        if (serial == 1) {
            OpenGumpByArt(nullptr, art, nullptr, 0, 0);
        } else if (serial == 0 && g_RadarGump && IsValidObject(g_RadarGump)) {
            delete g_RadarGump;
        }
        return;
    }
    // These two arts open even when the object is unknown; the other arts need a container.
    if (art == 500 || art == 501)
        opened = OpenGumpByArt(object, art, nullptr, 0, 0);
    else if (object && object->IsContainer())
        opened = OpenGumpByArt(object, art, nullptr, 1, 0);
    // The queue gets the window in one of two arguments, depending on whether it is a container
    // window; the other one is null.
    if (opened && IsReopenQueueRunning())
        RemoveFromContainerReopenQueue(
            serial, opened->IsContainerGump() ? static_cast<CContainerGump*>(opened) : nullptr,
            opened->IsContainerGump() ? nullptr : opened);
}

void HandleContainerItem(const uint8_t* message) {
    FieldReader in{message};
    // Tells AddItemToContainer that this item comes alone and not as part of a list.
    g_ContainerBatchUpdate = 0;
    AddItemToContainer(ReadContainerItem(in));
}

void HandleContainerContents(const uint8_t* message) {
    FieldReader in{message};
    const uint16_t announced = in.Word();
    // The count never runs past the message.
    const int32_t room =
        (static_cast<int32_t>(GetMessageLength(message)) - kContentsHeaderSize) / kContentsRecordSize;
    // A message of 43 bytes has room for (43 - 5) / 19 = 2 records, so an announced 5 becomes 2.
    // The lower bound of 0 keeps a message that is too short from giving a negative count.
    const int32_t count = std::min<int32_t>(announced, std::max(room, 0));
    // An empty list leaves the container as it is: its old contents are not deleted.
    if (count == 0) return;
    g_ContainerBatchUpdate = 1;
    uint32_t lastContainer = 0;
    for (int32_t i = 0; i < count; ++i) {
        const ContainerItemRecord record = ReadContainerItem(in);
        // The list replaces the old contents, so the container is emptied before the first record
        // is added. Doing this for a later record would delete items just received.
        if (i == 0) {
            CItem* container = FindTarget(record.containerSerial);
            if (container && container->IsContainer()) {
                CItem* parent = container->m_Parent;
                // A container on a mobile with an open shop window: the shop is closed before its
                // goods are replaced.
                if (parent && parent->IsMobile() && parent->m_AttachedGump &&
                    IsValidObject(parent->m_AttachedGump) && parent->m_AttachedGump->IsShopGump()) {
                    delete parent->m_AttachedGump;
                    // The closed shop let go of what the vendor's boxes held: the container is
                    // looked up again.
                    container = FindTarget(record.containerSerial);
                }
                if (container && container->IsContainer())
                    static_cast<CContainerItem*>(container)->DeleteContents();
            }
        }
        AddItemToContainer(record);
        lastContainer = record.containerSerial;
    }
    g_ContainerBatchUpdate = 0;
    // Looked up by serial again, as no pointer is kept across the loop. The window refreshed is
    // that of the last record's container.
    CItem* container = FindTarget(lastContainer);
    if (!container || !container->IsContainer()) return;
    CGump* gump = static_cast<CContainerItem*>(container)->m_OpenGump;
    if (!gump || !IsValidObject(gump)) return;
    if (gump->IsSpellbookGump())
        RefreshSpellbookGump(gump);
    else if (gump->IsContainerGump())
        static_cast<CContainerGump*>(gump)->RenderItems(Rect{0, 0, gump->m_Width, gump->m_Height});
}

void HandleMapDisplay(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t art = in.Word();
    int32_t values[6] = {};
    for (int32_t& value : values)
        value = in.Word();
    CItem* object = FindObjectBySerial(serial);
    // The object must be a map item for the cast below, and an art below 5021 is refused.
    if (!object || !object->IsMapItem() || art < kFirstCourseArt) return;
    // At the top left: the window framework puts it just below the unfolded menu bar, which stays in front
    // and would cover its top controls (CGump::Attach).
    auto* gump = new CCourseGump(0, 0, art, static_cast<CMapItem*>(object), values[0], values[1], values[2],
                                 values[3], values[4], values[5]);
    CGump::Attach(gump, nullptr, 0);
}

// Checks the layer, the wearer and the item before anything changes, so a refused message leaves
// the world untouched.
void HandleEquipItem(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    // Keeps the low 14 bits: 0x4F5E becomes 0x0F5E.
    const uint16_t graphic = in.Word() & 0x3FFF;
    const auto offset = static_cast<int8_t>(in.Byte());
    const uint8_t layer = in.Byte();
    const uint32_t wearerSerial = in.Dword();
    const uint16_t hue = in.Word();
    // Every wearer has 30 slots, the player too.
    if (layer >= kLayerCount) return;
    CItem* wearer = FindTarget(wearerSerial);
    if (!wearer || !wearer->IsMobile()) return;
    const bool isPlayer = wearer == g_Player;
    // Worn things are items: a serial of the mobiles' range, or one that names a mobile (the
    // player above all), is never equipped.
    if (!(serial & kItemSerialBit) || serial == g_PlayerSerial) return;
    CItem* item = FindObjectBySerial(serial);
    if (item && item->IsMobile()) return;
    if (item == wearer) return;
    // Equipping an item on a mobile that is inside that item would make each the other's holder.
    if (item && wearer->IsInside(item)) return;
    if (item) {
        // A known item leaves its old place before it gets the new one. It takes the message's
        // graphic only when the player wears it; on others it keeps the one it had.
        item->RemoveFromWorld();
        if (isPlayer) {
            item->m_Graphic = graphic;
            item->m_GraphicOffset = offset;
            SetShownGraphicFromAlias(item);
        }
    } else {
        item = CreateItemForGraphic(serial, graphic, offset);
        SetShownGraphicFromAlias(item);
    }
    // Marked before the equip, which destroys what the slot held: that end may end a trade that
    // would hand this item on while it is between places.
    KeepPlacedItem(item);
    SetHues(item, hue);
    EquipLinked(item, static_cast<CMobile*>(wearer), layer);
}

void HandlePickUpRefused(const uint8_t* message) {
    FieldReader in{message};
    const uint8_t reason = in.Byte();
    // Works on a copy, so the recorded source stays the same while the calls below create and
    // place the item.
    const HeldItem held = g_HeldItem;
    // Rebuilds the item only if its serial is an item's and no object has it now; otherwise there
    // would be two objects with one serial.
    if (reason != kNoRestoreReason && (held.serial & kItemSerialBit) && !FindObjectBySerial(held.serial)) {
        CItem* item = CreateItemForGraphic(held.serial, held.graphic, held.graphicOffset);
        item->m_Hue = DecodeHue(held.hue);
        item->m_ShownHue = DecodeHue(held.shownHue);
        SetShownGraphicFromAlias(item);
        item->SetStatusFlags(held.statusFlags);
        item->m_Amount = held.amount;
        // The sources are looked up by serial: one that went meanwhile leaves the item in the
        // world at its recorded place.
        CItem* wearer = held.sourceMobile ? FindTarget(held.sourceMobile) : nullptr;
        CItem* container = held.sourceContainer ? FindTarget(held.sourceContainer) : nullptr;
        bool placed = false;
        // The item returns to its old slot only if that is still empty, because equipping destroys
        // what a slot holds.
        if (wearer && wearer->IsMobile() && held.sourceLayer >= 1 && held.sourceLayer < kLayerCount &&
            !static_cast<CMobile*>(wearer)->m_Layers[held.sourceLayer]) {
            EquipLinked(item, static_cast<CMobile*>(wearer), held.sourceLayer);
            // Checks that the equip really took hold. If not, the item goes to the world, and the
            // container is not tried.
            placed = item->m_Parent == wearer;
        } else if (container && container->IsContainer()) {
            placed = item->AddToContainer(static_cast<CContainerItem*>(container),
                                          PackPosition(held.x, held.y), held.z);
        }
        if (!placed) item->PlaceInWorld(PackPosition(held.x, held.y), held.z);
    }
    if (reason != kNoRestoreReason) g_HeldItem.serial = 0;
    if (const CObjectHandle<CGump> drag = g_HeldItem.dragGump) {
        // Cleared before the delete, so that code run by the window's end no longer finds it here.
        g_HeldItem.dragGump = nullptr;
        if (IsValidObject(drag)) delete drag;
    }
    g_HeldItem.dragGump = nullptr;
    // The request is answered whatever the reason, so this is cleared for reason 5 too.
    g_HeldItem.pickUpPending = 0;
    if (const char* text = GetPickUpRefusalText(reason)) ShowSystemMessage(0, 3, text);
}

// Ends just the wait for the server's answer; the held item's serial and its drag window are left
// alone.
void HandleDropClear(const uint8_t*) {
    g_HeldItem.pickUpPending = 0;
}

void HandleDropAck(const uint8_t*) {
    g_HeldItem.pickUpPending = 0;
}

// The two dwords form a code: 0 and 0 mean an illegal group, 0 and 1 a removal. If the first is
// the player's serial, the second names the object that gets the text. Other pairs are ignored.
void HandleGroupText(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t first = in.Dword();
    const uint32_t second = in.Dword();
    if (first == 0 && second == 0) {
        if (g_Player) g_Player->AddOverheadText("Illegal group.", 0, 3, 0, 0);
    } else if (first == 0 && second == 1) {
        if (g_Player) g_Player->AddOverheadText("Removed from group.", 0, 3, 0, 0);
    } else if (g_Player && (first == g_PlayerSerial || first == g_Player->GetSerial())) {
        if (CItem* object = FindTarget(second)) object->AddOverheadText("Now grouped.", 0, 3, 0, 0);
    }
}
