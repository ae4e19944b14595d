/*
 * Reads the general information message 0xBF. One FieldReader takes the sub-command word, and a
 * switch then passes that reader, standing on the first field, to a small function here, or passes
 * the message with the reader's cursor to a handler declared elsewhere. Fields must be read in
 * message order, because a read starts where the one before it stopped. Walk keys and the facet
 * are routed by the connection the message came from, so a background shard does not disturb the
 * player in view. House revisions can answer the server: a design that is not cached at the named
 * revision is requested with sub-command 0x1E.
 */
#include "handlers/general_info.h"

#include <cstring>

#include "base/patch_lists.h"
#include "base/strings.h"
#include "community/messenger.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "handlers/general_info_readers.h"
#include "handlers/party_messages.h"
#include "housing/design_cache.h"
#include "housing/house_designer.h"
#include "net/field_reader.h"
#include "net/game_connection.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/traffic_cipher.h"
#include "windows/house_customization_gump.h"
#include "windows/item_info_label.h"
#include "windows/status_gump.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/multi_components.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/property_cache.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"

namespace {

// These three marks stand where an entry's dword would stand in the 0x10 list; any other value
// there is an ordinary entry.
constexpr uint32_t kInfoLabelEnd = 0xFFFFFFFF;
constexpr uint32_t kInfoLabelCrafter = 0xFFFFFFFD;
constexpr uint32_t kInfoLabelUnidentified = 0xFFFFFFFC;
// Layouts 0 to 3 are known; a higher number ends the reading at once.
constexpr int kCharacterStatLayouts = 4;
// A pair is two dwords, so layout 1 is 1 + 2 * 54 + 1 = 110 dwords long.
constexpr int kSkillPairs = 54;

// Gives 0 for a window without an object, with a destroyed one, or with one that is not a dynamic
// world object. The validity test must come before the calls on the object, and the last two tests
// are what the cast to CItem relies on. The 0 cannot match by accident, as CloseWindows compares
// non-zero serials here.
uint32_t SerialOfShownObject(const CGump* gump) {
    const CSceneObject* object = gump->m_Object;
    if (!object || !IsValidObject(object) || !object->IsWorldObject() || !object->IsDynamic()) return 0;
    return static_cast<const CItem*>(object)->GetSerial();
}

// A kind outside 1 to 12 matches no window, so a close request that names one closes nothing.
bool IsWindowOfKind(const CGump* gump, uint32_t kind) {
    switch (kind) {
    case 1:
        return gump->IsPaperdollGump();
    case 2:
        return gump->IsStatusGump();
    case 3:
        return gump->IsTextGump();
    case 4:
        return gump->IsSkillGump();
    case 5:
        return gump->IsSpellbookGump();
    case 6:
        return gump->IsOptionsGump();
    case 7:
        return gump->IsRadarGump();
    case 8:
        return gump->IsProfileGump();
    case 9:
        return gump->IsPartyGump();
    case 10:
        return gump->IsChatGump();
    case 11:
        return gump->IsShopGump();
    case 12:
        return gump->IsContainerGump();
    default:
        return false;
    }
}

// Replaces the keys slot by slot. Keys of a background shard go to its connection record; those of
// the main connection go to the player, and are read and dropped while there is none.
void WalkKeys(FieldReader& in) {
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    const bool main = IsMainConnectionRecord(record);
    for (int32_t i = 0; i < kShardWalkKeyCount; ++i) {
        const uint32_t key = in.Dword();
        if (!main)
            record->walkKeys[i] = key;
        else if (g_Player)
            g_Player->SetWalkKey(key, i);
    }
}

// Adds one key instead of replacing them all. A background connection's key is dropped, unlike the
// full set in WalkKeys.
void OneWalkKey(FieldReader& in) {
    const uint32_t key = in.Dword();
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    if (!IsMainConnectionRecord(record)) return;
    if (g_Player) {
        g_Player->PushWalkKey(key);
        return;
    }
    if (!record) return;
    // Without a player the key waits in the first slot that holds 0, since 0 counts as empty: with
    // 5, 0, 7 in the first slots it lands in the second. If no slot is 0, the key is dropped.
    for (uint32_t& slot : record->walkKeys)
        if (slot == 0) {
            slot = key;
            return;
        }
}

// The four texts are fixed-width fields of 32, 32, 32 and 128 bytes, so a short text still takes
// its full width. The address is passed twice, as the first text and as the last.
void HelpMail(FieldReader& in) {
    const std::string address = in.Text(32);
    const std::string name = in.Text(32);
    const std::string subject = in.Text(32);
    const std::string body = in.Text(128);
    const CWideString wideAddress(address.c_str());
    const CWideString wideName(name.c_str());
    const CWideString wideSubject(subject.c_str());
    const CWideString wideBody(body.c_str());
    const CWideString title("Help Email");
    SendMessengerMail(false, wideAddress.GetText(), wideName.GetText(), false, false, wideSubject.GetText(),
                      false, wideBody.GetText(), title.GetText(), wideAddress.GetText());
}

void Facet(FieldReader& in) {
    const uint8_t facet = in.Byte();
    CShardConnectionRecord* record = GetCurrentConnectionRecord();
    // A facet outside the table is refused: the record and the current facet keep theirs.
    if (IsValidFacet(facet)) {
        // A background shard's facet is only noted in its record; the facet in view stays.
        if (!IsMainConnectionRecord(record))
            record->facet = facet;
        else
            SetCurrentFacet(facet);
    }
    // Runs for a refused facet and for a background shard too, and then applies the unchanged
    // current facet again.
    SetFacet(g_CurrentFacet);
}

// The second dword has two meanings: a property revision when either flag is set, otherwise the
// value the info label opens with, followed by a list of entries.
void ItemInformation(FieldReader& in) {
    const uint32_t serial = in.Dword();
    const uint32_t value = in.Dword();
    if (g_ExtendedFeatures || g_EditServerAddress) {
        g_BatchPropertyRequests = 0;
        OnPropertyRevision(serial, static_cast<int32_t>(value));
        return;
    }
    CItem* object = FindObjectBySerial(serial);
    // For an unknown object the label stays null; the list is still walked, but nothing is kept.
    CItemInfoLabelGump* label = object ? OpenItemInfoLabel(object, value) : nullptr;
    // The list ends at its end mark, at the unidentified mark, or where the message ends.
    while (in.Has(4)) {
        const uint32_t entry = in.Dword();
        if (entry == kInfoLabelEnd) break;
        if (entry == kInfoLabelCrafter) {
            // The inner read takes the length word first, and the text of that length follows it.
            const std::string name = in.Text(in.Word());
            if (label) label->SetCrafterName(name.c_str());
        } else if (entry == kInfoLabelUnidentified) {
            // This mark also ends the list, so entries after it are not read.
            if (label) label->m_Identified = 0;
            break;
        } else {
            const uint16_t charges = in.Word();
            if (label) label->AddEntry(entry, charges);
        }
    }
    // Composed once, after the loop, so that the label is built from the whole list.
    if (label) label->Compose();
}

// Both statics counts come first, then both map counts, while PatchCounts gets one pair per facet.
// The counts must be stored before LoadDiffLists runs.
void TwoFacetPatchCounts(FieldReader& in) {
    g_StaticsPatchCounts[0] = in.Dword();
    g_StaticsPatchCounts[1] = in.Dword();
    g_MapPatchCounts[0] = in.Dword();
    g_MapPatchCounts[1] = in.Dword();
    LoadDiffLists();
}

void PatchCounts(FieldReader& in) {
    const uint32_t count = in.Dword();
    // The count is the server's: pairs past the message are not read, however many it names.
    for (uint32_t facet = 0; facet < count && in.Has(8); ++facet) {
        const uint32_t statics = in.Dword();
        const uint32_t map = in.Dword();
        // A pair for a facet beyond the tables is read, to stay in step, but not stored. With a
        // count of 6 and 20 bytes left, two pairs are read and the loop stops at the last 4 bytes.
        // Facets without a pair keep their earlier counts.
        if (facet < kPatchListFacetCount) {
            g_StaticsPatchCounts[facet] = statics;
            g_MapPatchCounts[facet] = map;
        }
    }
    LoadDiffLists();
}

// A window must match both the kind and the serial; serial 0 stands for all windows of the kind.
void CloseWindows(FieldReader& in) {
    const uint32_t kind = in.Dword();
    const uint32_t serial = in.Dword();
    CloseTopLevel([kind, serial](CGump* gump) {
        bool counted = serial == 0;
        if (!counted) {
            // A profile window is matched by the serial it stores itself, other windows by the
            // object they show.
            if (gump->IsProfileGump())
                counted = gump->m_ObjectSerial == serial;
            else
                counted = SerialOfShownObject(gump) == serial;
        }
        return counted && IsWindowOfKind(gump, kind);
    });
}

// The version says how long the message is: the ghost flag comes with all versions, the stat locks
// from 2 on, and one more dropped byte each from 3 and from 4.
void GhostAndStatLocks(FieldReader& in) {
    const uint8_t version = in.Byte();
    const uint32_t serial = in.Dword();
    const uint8_t ghost = in.Byte();
    CMobile* mobile = FindMobileBySerial(serial);
    if (mobile) mobile->SetGhost(ghost != 0);
    if (version < 2) return;
    const uint8_t locks = in.Byte();
    // Two bits per stat: 0x24 gives strength 2, dexterity 1 and intelligence 0.
    const uint8_t strength = (locks >> 4) & 3;
    const uint8_t dexterity = (locks >> 2) & 3;
    const uint8_t intelligence = locks & 3;
    // A single value of 3 rejects all three locks, so the window never takes a partial set.
    if (mobile && strength != 3 && dexterity != 3 && intelligence != 3) {
        CGump* gump = FindOpenGump(mobile, 0, 0, g_GumpListHead, 1);
        // The search may find another kind of window for this mobile, so the kind is tested before
        // the cast.
        if (gump && gump->IsStatusGump())
            static_cast<CStatusGump*>(gump)->SetStatLocks(strength, dexterity, intelligence);
    }
    if (version >= 3) in.Byte();
    if (version >= 4) in.Byte();
}

// A cached design of the same revision is applied without asking the server. Any other cached one
// is evicted before the request, so the outdated design cannot be used meanwhile.
void HouseRevision(FieldReader& in) {
    const uint32_t house = in.Dword();
    const uint32_t revision = in.Dword();
    CHouseDesignCacheEntry* cached = g_HouseDesignCache.Find(house);
    if (cached && cached->m_Revision == revision) {
        g_HouseDesignCache.ApplyToHouse(house);
    } else {
        if (cached) g_HouseDesignCache.EvictHouse(house);
        SendHouseDesignRequest(house);
    }
    // Done on both paths, so after a request it runs before the new design has arrived.
    RefreshHouseDesignFloors(house);
}

// All fields are read whatever the type is; types 4 and 5 do not use the graphic or the position.
// The casts keep the sign, so 0xFFFF for x means -1.
void HouseCustomization(FieldReader& in) {
    const uint32_t house = in.Dword();
    const uint8_t type = in.Byte();
    const uint16_t graphic = in.Word();
    const int16_t x = static_cast<int16_t>(in.Word());
    const int16_t y = static_cast<int16_t>(in.Word());
    const int8_t z = static_cast<int8_t>(in.Byte());
    switch (type) {
    case 1:
        AddHouseDesignComponent(house, graphic, x, y, z);
        break;
    case 2:
        RemoveHouseDesignComponent(house, graphic, x, y, z);
        break;
    case 3:
        // Needs a known house that has its component list. The components go first, then the house
        // is placed again at its unchanged position.
        if (CItem* item = FindObjectBySerial(house); item && item->m_Multi) {
            item->m_Multi->RemoveComponentsAt(PackPosition(x, y), z);
            item->PlaceAgain(PackPosition(item->m_X, item->m_Y), item->m_Z);
        }
        break;
    case 4:
        BeginHouseDesign(house);
        break;
    case 5:
        EndHouseDesign();
        break;
    default:
        break;
    }
}

// Nothing uses the reader afterwards, so these reads only record the layout of the message.
void DroppedValues(FieldReader& in) {
    in.Dword();
    in.ZeroText();
    in.Byte();
    in.Dword();
}

// Character statistics: read in their order and dropped.
void CharacterStatistics(FieldReader& in) {
    const uint32_t layout = in.Dword();
    if (layout >= kCharacterStatLayouts) return;
    // Counts the dwords still to skip once a layout's own fields are read; the closing loop also
    // stops at the message's end.
    int dwords = 0;
    switch (layout) {
    case 0:
        in.ZeroText();
        in.Dword();
        in.Byte();
        in.Byte();
        // z, body, notoriety, fame, karma, tithing points, then the gender byte and 16 values.
        for (int i = 0; i < 6; ++i)
            in.Dword();
        in.Byte();
        dwords = 16;
        break;
    case 1:
        dwords = 1 + 2 * kSkillPairs + 1;
        break;
    case 2: {
        // Layout 2 is a counted list of word pairs, 4 bytes a pair. It leaves dwords at 0, so the
        // closing loop does nothing.
        const uint8_t count = in.Byte();
        for (uint8_t i = 0; i < count && in.Has(4); ++i) {
            in.Word();
            in.Word();
        }
        break;
    }
    case 3:
        dwords = 15;
        break;
    }
    for (int i = 0; i < dwords && in.Has(4); ++i)
        in.Dword();
}

} // namespace

// The calls must keep this order: the first starts the message in the local buffer, the second
// appends the serial, the third sends the result.
void SendHouseDesignRequest(uint32_t houseSerial) {
    uint8_t message[16];
    BeginGeneralInfo(message, 0x1E);
    WriteMessageDword(message, houseSerial);
    SendBuiltMessage(message);
}

// An unknown sub-command is ignored. Handlers that take in.cursor get it by reference and move it
// past what they read.
void HandleGeneralInfo(const uint8_t* message) {
    FieldReader in{message};
    const uint16_t sub = in.Word();
    switch (sub) {
    case 0x01:
        WalkKeys(in);
        break;
    case 0x02:
        OneWalkKey(in);
        break;
    case 0x03:
        HelpMail(in);
        break;
    case 0x04: {
        const uint32_t typeId = in.Dword();
        // Passed on as a signed number, so 0xFFFFFFFF arrives as -1.
        const uint32_t button = in.Dword();
        CloseGenericGumpsByType(typeId, static_cast<int32_t>(button));
        break;
    }
    case 0x06:
        // Gets no cursor, so it has to find its fields from the start of the message.
        HandleParty(message);
        break;
    case 0x08:
        Facet(in);
        break;
    case 0x10:
        ItemInformation(in);
        break;
    case 0x11:
        TwoFacetPatchCounts(in);
        break;
    case 0x14:
        HandleContextMenuEntries(message, in.cursor);
        break;
    case 0x16:
        CloseWindows(in);
        break;
    case 0x17:
        HandleHelpRequest(message, in.cursor);
        break;
    case 0x18:
        PatchCounts(in);
        break;
    case 0x19:
        GhostAndStatLocks(in);
        break;
    case 0x1B:
        HandleSpellbookContent(message, in.cursor);
        break;
    case 0x1D:
        HouseRevision(in);
        break;
    case 0x20:
        HouseCustomization(in);
        break;
    case 0x21:
        ClearAbilitySelection();
        break;
    case 0x22:
        HandleExtendedDamage(message, in.cursor);
        break;
    case 0x25:
        HandleSpellHighlight(message, in.cursor);
        break;
    case 0x26: {
        const uint8_t mode = in.Byte();
        if (g_Player) g_Player->m_SpeedMode = mode != 0;
        break;
    }
    case 0x27:
        DroppedValues(in);
        break;
    case 0x29:
        CharacterStatistics(in);
        break;
    default:
        break;
    }
}
