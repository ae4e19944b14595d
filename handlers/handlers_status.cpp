/*
 * Keeps hits, mana, stamina, stats, status flags and combat or follow state in step with the
 * server. A full status is collected in g_StatusRecord, stored in the mobile and copied into each
 * matching status window. The shorter vital updates write the mobile and the record of the first
 * matching window directly and leave g_StatusRecord alone. Status windows hold their own copy of
 * the record while the target bars read the mobile, so the mobile is updated before the bars are
 * redrawn.
 */
#include "handlers/handlers_status.h"

#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "community/party.h"
#include "graphics/death_fade.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "net/field_reader.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/shop_gump.h"
#include "windows/spellbook_gump.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world/mobile_actions.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"

// Overwritten by each HandleStatus call, whoever the message is about, so it describes the latest
// status received and not necessarily the player's.
StatusRecord g_StatusRecord;

namespace {

constexpr uint16_t kStatReportHue = 0x170;
constexpr int32_t kSystemFont = 3;

CStatusGump* FindStatusWindow(const CMobile* mobile) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsStatusGump() && static_cast<CStatusGump*>(gump)->Shows(mobile, mobile->GetSerial()))
            return static_cast<CStatusGump*>(gump);
    return nullptr;
}

// The target bars read the mobile's hits when they paint.
void UpdateTargetBars(uint32_t serial, int32_t, int32_t) {
    RedrawTargetBars(serial);
}

void ReportStatChange(const char* format, int32_t before, int32_t now) {
    // A former value of -1 means none is known yet, so nothing is reported. Going from 50 to 47
    // reports a change of -3 and a new value of 47.
    if (before == -1 || before == now || !g_OptionStatReport) return;
    char text[128];
    std::snprintf(text, sizeof text, format, now - before, now);
    ShowSystemMessage(kStatReportHue, kSystemFont, text);
}

enum class Vital { kHits, kMana, kStamina };

void HandleVitalUpdate(const uint8_t* message, Vital vital) {
    FieldReader c{message};
    const uint32_t serial = c.Dword();
    // The maximum comes before the current value here, the reverse of the order in HandleStatus.
    const int32_t maximum = c.Word();
    const int32_t current = c.Word();
    CMobile* mobile = FindMobileBySerial(serial);
    if (!mobile) return;
    CStatusGump* window = FindStatusWindow(mobile);
    switch (vital) {
    case Vital::kHits:
        mobile->m_MaxHits = maximum;
        mobile->m_Hits = current;
        UpdateTargetBars(serial, current, maximum);
        if (window) {
            window->m_Record.maxHits = static_cast<uint16_t>(maximum);
            window->m_Record.hits = static_cast<uint16_t>(current);
            // The flags limit the redraw to what changed: the second goes with hits, the third
            // with mana, the fourth with stamina.
            window->Redraw(0, 1, 0, 0);
        }
        break;
    case Vital::kMana:
        mobile->m_MaxMana = maximum;
        mobile->m_Mana = current;
        if (window) {
            window->m_Record.maxMana = static_cast<uint16_t>(maximum);
            window->m_Record.mana = static_cast<uint16_t>(current);
            window->Redraw(0, 0, 1, 0);
        }
        break;
    case Vital::kStamina:
        mobile->m_MaxStamina = maximum;
        mobile->m_Stamina = current;
        if (window) {
            window->m_Record.maxStamina = static_cast<uint16_t>(maximum);
            window->m_Record.stamina = static_cast<uint16_t>(current);
            window->Redraw(0, 0, 0, 1);
        }
        break;
    }
}

// Each entry is 3 bytes, a type word and an enabled byte. A flag sent as 0 is erased rather than
// stored, so entries added here are all nonzero; the health bars are told in both cases.
void ApplyStatusFlags(CItem* object, FieldReader& c, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        // Entries past the message's end would read as zeros: stop there instead.
        if (!c.Has(3)) break;
        const uint16_t type = c.Word();
        const uint8_t enabled = c.Byte();
        if (enabled)
            object->m_StatusFlagMap[type] = enabled;
        else
            object->m_StatusFlagMap.erase(type);
        object->RefreshHealthBars(type, enabled);
    }
}

} // namespace

void HandleStatus(const uint8_t* message) {
    FieldReader c{message};
    StatusRecord& r = g_StatusRecord;
    const uint32_t serial = c.Dword();
    const uint8_t* name = nullptr;
    // Clearing first leaves an empty name if the field can't be read. The last byte is forced to 0
    // below, as a name that fills the field has no zero of its own.
    std::memset(r.name, 0, sizeof r.name);
    if (ReadMessageField(message, c.cursor, name, sizeof r.name)) std::memcpy(r.name, name, sizeof r.name);
    r.name[sizeof r.name - 1] = 0;
    r.hits = c.Word();
    r.maxHits = c.Word();
    const uint8_t rename = c.Byte();
    const uint8_t level = c.Byte();
    const bool isPlayer = g_Player && serial == g_Player->GetSerial();
    // The level says how much the message carries: 0 ends after the hits, 1 adds the stats, 2 the
    // stat cap, 3 the followers, 4 the resistances, luck, damage and tithing points. Levels 1 to 3
    // get defaults for the fields they lack, so nothing of an earlier message shows through.
    if (level >= 1) {
        r.sex = c.Byte();
        r.strength = c.Word();
        r.dexterity = c.Word();
        r.intelligence = c.Word();
        // Changes are reported against the last values, and these are replaced only afterwards;
        // the other way round, before and now would be equal and nothing would be reported.
        if (isPlayer) {
            ReportStatChange("Your strength has changed by %d.  It is now %d.", g_Player->m_LastStrength,
                             r.strength);
            ReportStatChange("Your dexterity has changed by %d.  It is now %d.", g_Player->m_LastDexterity,
                             r.dexterity);
            ReportStatChange("Your intelligence has changed by %d.  It is now %d.",
                             g_Player->m_LastIntelligence, r.intelligence);
            g_Player->m_LastStrength = r.strength;
            g_Player->m_LastDexterity = r.dexterity;
            g_Player->m_LastIntelligence = r.intelligence;
        }
        r.stamina = c.Word();
        r.maxStamina = c.Word();
        r.mana = c.Word();
        r.maxMana = c.Word();
        r.gold = c.Dword();
        if (isPlayer) g_Player->m_Gold = r.gold;
        r.armour = c.Word();
        r.weight = c.Word();
        r.statCap = level >= 2 ? c.Word() : 225;
        r.followers = level >= 3 ? c.Byte() : 0;
        r.maxFollowers = level >= 3 ? c.Byte() : 5;
        if (level >= 4) {
            // Resistances and luck may be negative: 0xFFF6 taken as a signed word is -10.
            r.fireResist = static_cast<int16_t>(c.Word());
            r.coldResist = static_cast<int16_t>(c.Word());
            r.poisonResist = static_cast<int16_t>(c.Word());
            r.energyResist = static_cast<int16_t>(c.Word());
            r.luck = static_cast<int16_t>(c.Word());
            r.minDamage = c.Word();
            r.maxDamage = c.Word();
            r.tithingPoints = c.Dword();
            if (isPlayer) {
                g_Player->m_TithingPoints = r.tithingPoints;
                for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
                    if (gump->IsSpellbookGump() && static_cast<CSpellbookGump*>(gump)->GetBookType() == 3)
                        RefreshSpellbookGump(gump);
            }
        } else {
            r.fireResist = r.coldResist = r.poisonResist = r.energyResist = r.luck = 0;
            r.minDamage = r.maxDamage = 0;
            r.tithingPoints = 0;
        }
    } else {
        // Everything the record holds after the hits is cleared; the name, sex and the three
        // stats before them stay as the last full status left them.
        const StatusRecord kept = r;
        // This resets the global itself through the reference, hence the copy taken first. The
        // name and hits put back are the ones just read from this message; dragMobile and dragBar
        // do not come from the message at all.
        r = StatusRecord{};
        r.dragMobile = kept.dragMobile;
        r.dragBar = kept.dragBar;
        std::memcpy(r.name, kept.name, sizeof r.name);
        r.sex = kept.sex;
        r.strength = kept.strength;
        r.dexterity = kept.dexterity;
        r.intelligence = kept.intelligence;
        r.hits = kept.hits;
        r.maxHits = kept.maxHits;
        r.maxFollowers = 5;
        r.statCap = 0;
    }

    CItem* object = FindObjectBySerial(serial);
    CMobile* mobile = object && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
    // At level 0 the record's mana and stamina were just cleared, and copying them would zero the
    // mobile's values. Its hits are not stored then either.
    if (mobile && level != 0) {
        mobile->m_Hits = r.hits;
        mobile->m_MaxHits = r.maxHits;
        mobile->m_Mana = r.mana;
        mobile->m_MaxMana = r.maxMana;
        mobile->m_Stamina = r.stamina;
        mobile->m_MaxStamina = r.maxStamina;
    }
    if (g_PartyList.Contains(serial)) {
        for (CPartyList::Entry& entry : g_PartyList.m_Entries) {
            if (entry.serial != serial) continue;
            std::memcpy(entry.name, r.name, sizeof r.name);
            // The entry's name has at least one byte more than the record's, and this terminator
            // goes there.
            entry.name[sizeof r.name] = 0;
        }
    }
    UpdateTargetBars(serial, r.hits, r.maxHits);
    // When the serial matches no known object, the test picks target gumps by kind alone, not by
    // the mobile they belong to.
    if (!object) CloseTopLevel([](CGump* gump) { return gump->IsTargetGump(); });
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
        if (gump->IsStatusGump()) {
            auto* window = static_cast<CStatusGump*>(gump);
            if (!window->Shows(object, serial)) continue;
            window->m_Record = r;
            // A rename byte of 0 leaves the window as it was; renaming is not switched off here.
            if (rename) window->EnableRename();
            window->Redraw(1, 1, 1, 1);
        } else if (isPlayer && gump->IsShopGump()) {
            static_cast<CShopGump*>(gump)->SetGold(r.gold);
        }
    }
}

void HandleMobileAttributes(const uint8_t* message) {
    FieldReader c{message};
    const uint32_t serial = c.Dword();
    // Declarators are initialized from left to right, so the reads follow the message's order:
    // maximum before current in each pair.
    const int32_t maxHits = c.Word(), hits = c.Word(), maxMana = c.Word(), mana = c.Word();
    const int32_t maxStamina = c.Word(), stamina = c.Word();
    CMobile* mobile = FindMobileBySerial(serial);
    if (!mobile) return;
    mobile->m_MaxHits = maxHits;
    mobile->m_Hits = hits;
    mobile->m_MaxMana = maxMana;
    mobile->m_Mana = mana;
    mobile->m_MaxStamina = maxStamina;
    mobile->m_Stamina = stamina;
    UpdateTargetBars(serial, hits, maxHits);
    if (CStatusGump* window = FindStatusWindow(mobile)) {
        StatusRecord& r = window->m_Record;
        r.maxHits = static_cast<uint16_t>(maxHits);
        r.hits = static_cast<uint16_t>(hits);
        r.maxMana = static_cast<uint16_t>(maxMana);
        r.mana = static_cast<uint16_t>(mana);
        r.maxStamina = static_cast<uint16_t>(maxStamina);
        r.stamina = static_cast<uint16_t>(stamina);
        window->Redraw(0, 1, 1, 1);
    }
}

void HandleHitsUpdate(const uint8_t* message) {
    HandleVitalUpdate(message, Vital::kHits);
}

void HandleManaUpdate(const uint8_t* message) {
    HandleVitalUpdate(message, Vital::kMana);
}

void HandleStaminaUpdate(const uint8_t* message) {
    HandleVitalUpdate(message, Vital::kStamina);
}

void HandleMobileStatusFlagsReplace(const uint8_t* message) {
    FieldReader c{message};
    const uint32_t serial = c.Dword();
    const uint16_t count = c.Word();
    CItem* object = FindObjectBySerial(serial);
    if (!object) return;
    // The loop walks a copy, so it does not depend on what a refresh does to the map. Each old
    // flag is reported off first; one that is also in the new list is then reported on again by
    // ApplyStatusFlags.
    const auto former = object->m_StatusFlagMap;
    for (const auto& [type, enabled] : former)
        object->RefreshHealthBars(type, 0);
    object->m_StatusFlagMap.clear();
    ApplyStatusFlags(object, c, count);
}

void HandleMobileStatusFlags(const uint8_t* message) {
    FieldReader c{message};
    const uint32_t serial = c.Dword();
    const uint16_t count = c.Word();
    CItem* object = FindObjectBySerial(serial);
    if (!object) return;
    ApplyStatusFlags(object, c, count);
}

void HandleDeathStatus(const uint8_t* message) {
    FieldReader c{message};
    const uint8_t action = c.Byte();
    CloseTransientGumps();
    // Action 1 only closes the transient and modal gumps; any other value runs the full death
    // sequence below.
    if (action == 1) {
        if (g_ModalGump) delete g_ModalGump;
        return;
    }
    DeleteDragGump();
    if (g_ModalGump) delete g_ModalGump;
    g_DeathFadeFrame = 1;
    for (CStaticObject* object = g_TopLevelObjects.Head(); object; object = object->m_LinkNext)
        object->DeleteOverheadTexts();
    DeleteSystemBarks();
    PlayMusicTrack(kDeathMusicTrack, true, true);
    if (g_Player && g_Player->m_WarMode) SetWarMode(0);
}

void HandleCombatSwing(const uint8_t* message) {
    FieldReader c{message};
    // These two fields are read only to move the cursor on to the dword that is wanted.
    c.Byte();
    c.Dword();
    g_CombatantSerial = c.Dword();
}

void HandleAttackTarget(const uint8_t* message) {
    FieldReader c{message};
    const uint32_t serial = c.Dword();
    if (!g_Player) return;
    // An unknown serial is stored as 0, so the target does not name an object that was missing
    // when the message came.
    g_Player->m_AttackTargetSerial = FindObjectBySerial(serial) ? serial : 0;
}

void HandleSerialFlagList(const uint8_t* message) {
    // Read and dropped: the entries mean nothing to the client.
    FieldReader c{message};
    c.Dword();
    const uint8_t count = c.Byte();
    for (uint8_t i = 0; i < count; ++i) {
        c.Dword();
        c.Byte();
    }
}

void HandleFollowStatus(const uint8_t* message) {
    FieldReader c{message};
    const uint32_t follower = c.Dword();
    const uint32_t followed = c.Dword();
    // The server walks the player here: the client's own follow (Alt-click) is left alone.
    if (follower == 0 || followed == 0) {
        // A zero in either serial ends the following. Its start is announced above the followed
        // object, and the mode becomes 1 only when that object is known.
        if (g_Player) g_Player->AddOverheadText("No longer following.", 0, kSystemFont, 0, 0);
        g_ServerFollowMode = 0;
    }
    if (CItem* object = FindObjectBySerial(followed)) {
        object->AddOverheadText("Now following.", 0, kSystemFont, 0, 0);
        g_ServerFollowMode = 1;
    }
}
