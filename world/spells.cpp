/*
 * Answers questions about spells by id and turns spell actions into requests to the server. Names,
 * reagents and words come from a fixed table indexed on first use, while school, circle, icon and
 * text numbers are computed from the id's range. UsesSpellMessages decides both how a cast is sent
 * and where a spellbook's list comes from: ids the server sent as bits, or the items inside the
 * book. Ids outside the table are dropped before they are cast, stored in a book or highlighted.
 */
#include "world/spells.h"

#include <cstdio>
#include <map>

#include "net/message_builders.h"
#include "net/transport/message_codec.h"
#include "net/transport/traffic_cipher.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

// The spell last cast with remember set, or -1 when there is none.
int32_t g_LastSpell = -1;

namespace {

// One row of fixed text. Reagents are separated by line breaks, and a spell without reagents or
// words has an empty string rather than null, so callers can use the text unchecked.
struct CSpellEntry {
    int32_t id;
    const char* name;
    const char* reagents;
    const char* words;
};

// clang-format off
constexpr CSpellEntry kSpellRows[kSpellCount] = {
    {1, "Clumsy", "Bloodmoss\nNightshade", "Ren Tal"},
    {2, "Create Food", "Garlic\nGinseng\nMandrake Root", "Fen Lor Ath"},
    {3, "Feeblemind", "Ginseng\nNightshade", "Ren Vos"},
    {4, "Heal", "Garlic\nGinseng\nSpiders' Silk", "Ath Lor"},
    {5, "Magic Arrow", "Sulfurous Ash", "Ix Pel"},
    {6, "Night Sight", "Sulfurous Ash\nSpiders' Silk", "Lor Ul"},
    {7, "Reactive Armor", "Garlic\nSpiders' Silk\nSulfurous Ash", "Fen Tor"},
    {8, "Weaken", "Garlic\nNightshade", "Ren Grav"},
    {9, "Agility", "Bloodmoss\nMandrake Root", "Sur Tal"},
    {10, "Cunning", "Mandrake Root\nNightshade", "Sur Vos"},
    {11, "Cure", "Garlic\nGinseng", "Ath Ren"},
    {12, "Harm", "Nightshade\nSpiders' Silk", "Ix Grav"},
    {13, "Magic Trap", "Garlic\nSpiders' Silk\nSulfurous Ash", "Tor Ul Kal"},
    {14, "Magic Untrap", "Bloodmoss\nSulfurous Ash", "Ren Tor Kal"},
    {15, "Protection", "Garlic\nGinseng\nSulfurous Ash", "Vell Tor"},
    {16, "Strength", "Mandrake Root\nNightshade", "Sur Hul"},
    {17, "Bless", "Garlic\nMandrake Root", "Sur Vell"},
    {18, "Fireball", "Black Pearl", "Ix Pyr"},
    {19, "Magic Lock", "Bloodmoss\nGarlic\nSulfurous Ash", "Tor Kal Ost"},
    {20, "Poison", "Nightshade", "Ix Nox"},
    {21, "Telekinesis", "Bloodmoss\nMandrake Root", "Ost Wen Kal"},
    {22, "Teleport", "Bloodmoss\nMandrake Root", "Wen Dra"},
    {23, "Unlock", "Bloodmoss\nSulfurous Ash", "Ren Ost"},
    {24, "Wall of Stone", "Bloodmoss\nGarlic", "Tor Grav Hul"},
    {25, "Arch Cure", "Garlic\nGinseng\nMandrake Root", "Mor Ath Ren"},
    {26, "Arch Protection", "Garlic\nGinseng\nMandrake Root\nSulfurous Ash", "Mor Ren Vell"},
    {27, "Curse", "Garlic\nNightshade\nSulfurous Ash", "Dra Ren Grav"},
    {28, "Fire Field", "Black Pearl\nSpiders' Silk\nSulfurous Ash", "Tor Pyr Hul"},
    {29, "Greater Heal", "Garlic\nGinseng\nMandrake Root\nSpiders' Silk", "Mor Ath Lor"},
    {30, "Lightning", "Mandrake Root\nSulfurous Ash", "Ix Zen Pel"},
    {31, "Mana Drain", "Black Pearl\nMandrake Root\nSpiders' Silk", "Ren Sur Ul"},
    {32, "Recall", "Black Pearl\nBloodmoss\nMandrake Root", "Wen Lor Dra"},
    {33, "Blade Spirits", "Black Pearl\nMandrake Root\nNightshade", "Dra Quo Sel"},
    {34, "Dispel Field", "Black Pearl\nGarlic\nSpiders' Silk\nSulfurous Ash", "Ren Tor Hul"},
    {35, "Incognito", "Bloodmoss\nGarlic\nNightshade", "Fen Vos Ul"},
    {36, "Magic Reflection", "Garlic\nMandrake Root\nSulfurous Ash", "Vell Quo Tor"},
    {37, "Mind Blast", "Black Pearl\nMandrake Root\nNightshade\nSulfurous Ash", "Ix Vos Pel"},
    {38, "Paralyze", "Garlic\nMandrake Root\nSpiders' Silk", "Ren Hul Tal"},
    {39, "Poison Field", "Black Pearl\nNightshade\nSpiders' Silk", "Tor Nox Hul"},
    {40, "Summ. Creature", "Bloodmoss\nMandrake Root\nSpiders' Silk", "Dra Quo Fen"},
    {41, "Dispel", "Garlic\nMandrake Root\nSulfurous Ash", "Ren Dra Ost"},
    {42, "Energy Bolt", "Black Pearl\nNightshade", "Ix Zen Grav"},
    {43, "Explosion", "Bloodmoss\nMandrake Root", "Ix Pyr Vell"},
    {44, "Invisibility", "Bloodmoss\nNightshade", "Fen Ul Lor"},
    {45, "Mark", "Black Pearl\nBloodmoss\nMandrake Root", "Wen Tor Ath"},
    {46, "Mass Curse", "Garlic\nMandrake Root\nNightshade\nSulfurous Ash", "Mor Dra Grav"},
    {47, "Paralyze Field", "Black Pearl\nGinseng\nSpiders' Silk", "Tor Hul Tal"},
    {48, "Reveal", "Bloodmoss\nSulfurous Ash", "Lor Ost Ul"},
    {49, "Chain Lightning", "Black Pearl\nBloodmoss\nMandrake Root\nSulfurous Ash", "Mor Ix Zen Pel"},
    {50, "Energy Field", "Black Pearl\nMandrake Root\nSpiders' Silk\nSulfurous Ash", "Tor Zen Hul"},
    {51, "Flame Strike", "Spiders' Silk\nSulfurous Ash", "Ix Pyr Dra"},
    {52, "Gate Travel", "Black Pearl\nMandrake Root\nSulfurous Ash", "Wen Dra Ost"},
    {53, "Mana Vampire", "Black Pearl\nBloodmoss\nMandrake Root\nNightshade\nSpiders' Silk", "Ren Sur Vos"},
    {54, "Mass Dispel", "Black Pearl\nGarlic\nMandrake Root\nSulfurous Ash", "Mor Ren Dra Ost"},
    {55, "Meteor Swarm", "Bloodmoss\nMandrake Root\nSpiders' Silk\nSulfurous Ash", "Mor Ix Pyr Grav"},
    {56, "Polymorph", "Bloodmoss\nMandrake Root\nSpiders' Silk", "Fen Sur Quo"},
    {57, "Earthquake", "Bloodmoss\nGinseng\nMandrake Root\nSulfurous Ash", "Mor Grav Hul"},
    {58, "Energy Vortex", "Black Pearl\nBloodmoss\nMandrake Root\nNightshade", "Dra Zen Quo"},
    {59, "Resurrection", "Bloodmoss\nGarlic\nGinseng", "Ath Lor Sur"},
    {60, "Air Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk", "Dra Quo Wen"},
    {61, "Summon Daemon", "Bloodmoss\nMandrake Root\nSpiders' Silk\nSulfurous Ash", "Dra Quo Nox Sel"},
    {62, "Earth Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk", "Dra Quo Hul"},
    {63, "Fire Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk\nSulfurous Ash", "Dra Quo Pyr"},
    {64, "Water Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk", "Dra Mor Quo Nerra"},
    {101, "Animate Dead", "Daemon Blood\nGrave Dust", "Ren Sel"},
    {102, "Blood Oath", "Daemon Blood", "Sel Bran Ost"},
    {103, "Corpse Skin", "Batwing\nGrave Dust", "Nox Sel Hul"},
    {104, "Curse Weapon", "Pig Iron", "Grav Sel"},
    {105, "Evil Omen", "Batwing\nNox Crystal", "Ix Vos Sel"},
    {106, "Horrific Beast", "Batwing\nDaemon Blood", "Fen Bran Sel"},
    {107, "Lich Form", "Grave Dust\nDaemon Blood\nNox Crystal", "Mor Sel Lor"},
    {108, "Mind Rot", "Batwing\nPig Iron\nDaemon Blood", "Vos Nox Ren"},
    {109, "Pain Spike", "Grave Dust\nPig Iron", "Ix Bran"},
    {110, "Poison Strike", "Nox Crystal", "Nox Ix Sel"},
    {111, "Strangle", "Daemon Blood\nNox Crystal", "Hul Nox Bran"},
    {112, "Summon Familiar", "Batwing\nGrave Dust\nDaemon Blood", "Dra Sel Fen"},
    {113, "Vampiric Embrace", "Batwing\nNox Crystal\nPig Iron", "Sur Sel Vos"},
    {114, "Vengeful Spirit", "Batwing\nGrave Dust\nPig Iron", "Dra Bran Ul"},
    {115, "Wither", "Nox Crystal\nGrave Dust\nPig Iron", "Mor Grav Sel"},
    {116, "Wraith Form", "Nox Crystal\nPig Iron", "Fen Ul Sel"},
    {117, "Exorcism", "Nox Crystal\nGrave Dust", "Ix Sel Bran"},
    {201, "Cleanse by Fire", "", "Ignar Pyros"},
    {202, "Close Wounds", "", "Oblen Talvis"},
    {203, "Consecrate Weapon", "", "Sanctor Ferrum"},
    {204, "Dispel Evil", "", "Lumar Exor"},
    {205, "Divine Fury", "", "Valdor Ignis"},
    {206, "Enemy of One", "", "Unar Hostis"},
    {207, "Holy Light", "", "Lumar Sancta"},
    {208, "Noble Sacrifice", "", "Dedar Vitam"},
    {209, "Remove Curse", "", "Oblen Maledar"},
    {210, "Sacred Journey", "", "Holvar Ternis"},
    {401, "Honorable Execution", "", ""},
    {402, "Confidence", "", ""},
    {403, "Evasion", "", ""},
    {404, "Counter Attack", "", ""},
    {405, "Lightning Strike", "", ""},
    {406, "Momentum Strike", "", ""},
    {501, "Focus Attack", "", ""},
    {502, "Death Strike", "", ""},
    {503, "Animal Form", "", ""},
    {504, "Ki Attack", "", ""},
    {505, "Surprise Attack", "", ""},
    {506, "Backstab", "", ""},
    {507, "Shadowjump", "", ""},
    {508, "Mirror Image", "", ""},
};
// clang-format on

constexpr const char* kBadSpell = "Bad Spell";

// The spell table: id to its row, in id order.
std::map<int32_t, const CSpellEntry*> g_SpellTable;
// The server's highlights; only spells of the table are kept.
std::map<int32_t, bool> g_SpellHighlights;

// Builds the index on the first lookup, so no caller has to call BuildSpellTable beforehand. The
// result points into the constant rows and therefore stays valid when the index is rebuilt.
const CSpellEntry* FindSpell(int32_t id) {
    if (g_SpellTable.empty()) BuildSpellTable();
    const auto it = g_SpellTable.find(id);
    return it == g_SpellTable.end() ? nullptr : it->second;
}

// A run of spell ids, first and last included. Both bases are added to the full id, not to its
// offset in the run: spell 101 has icon 101 + 20379 = 20480.
struct CSchool {
    int32_t school;
    int32_t first;
    int32_t last;
    int32_t perCircle;
    int32_t iconBase;
    int32_t clilocBase;
};
// The ranges must not overlap, because the first match wins. School numbers skip 4, so they cannot
// serve as indexes into this array.
constexpr CSchool kSchools[] = {
    {1, 1, 64, 8, 2239, 3002010},     {2, 101, 117, 8, 20379, 1060408}, {3, 201, 210, 5, 20535, 1060384},
    {5, 401, 406, 3, 21103, 1060194}, {6, 501, 508, 4, 20747, 1060109},
};

// Ids in the gaps between the runs, such as 65 or 300, belong to no school and give null.
const CSchool* FindSchool(int32_t id) {
    for (const CSchool& school : kSchools)
        if (id >= school.first && id <= school.last) return &school;
    return nullptr;
}

// Indexed by circle - 1, for the spells of school 1 only.
constexpr int32_t kCircleMana[8] = {4, 6, 9, 11, 14, 20, 40, 50};
// Mana and minimum skill of the spells of schools 2, 3, 5 and 6.
struct CSpellCost {
    int32_t id;
    int32_t mana;
    int32_t minSkill;
};
// clang-format off
constexpr CSpellCost kSpellCosts[] = {
    {101, 23, 40}, {102, 13, 20}, {103, 11, 20}, {104, 7, 0},   {105, 11, 20}, {106, 11, 40},
    {107, 23, 70}, {108, 17, 30}, {109, 5, 20},  {110, 17, 50}, {111, 29, 65}, {112, 17, 30},
    {113, 23, 99}, {114, 41, 80}, {115, 23, 60}, {116, 17, 20}, {117, 40, 80},
    {201, 10, 5},  {202, 10, 0},  {203, 10, 15}, {204, 10, 35}, {205, 15, 25}, {206, 20, 45},
    {207, 10, 55}, {208, 20, 65}, {209, 20, 5},  {210, 10, 15},
    {401, 0, 25},  {402, 10, 25}, {403, 10, 60}, {404, 5, 40},  {405, 5, 50},  {406, 10, 70},
    {501, 20, 60}, {502, 30, 85}, {503, 0, 0},   {504, 25, 80}, {505, 20, 30}, {506, 30, 20},
    {507, 15, 50}, {508, 10, 40},
};
// clang-format on

const CSpellCost* FindCost(int32_t id) {
    // Spells of school 1 have no row here, so null does not mean that the id is unknown.
    for (const CSpellCost& cost : kSpellCosts)
        if (cost.id == id) return &cost;
    return nullptr;
}

// The newer protocol, or a direct server, carries spells in their own messages and lists.
bool UsesSpellMessages() {
    // The spellbook methods and CastSpell all ask this, so a book's count and its entries are read
    // from the same source.
    return g_ExtendedFeatures != 0 || g_EditServerAddress != 0;
}

} // namespace

// Can be called again at any time, as it starts from an empty map. kSpellCount has to equal the
// number of rows written out: a larger count would add zeroed rows, and id 0 would then pass as a
// known spell with a null name.
void BuildSpellTable() {
    g_SpellTable.clear();
    for (const CSpellEntry& row : kSpellRows)
        g_SpellTable.emplace(row.id, &row);
}

int32_t GetSpellCount() {
    return kSpellCount;
}

// Takes a position in the table, not an id: position 63 gives spell 64, and position 64 gives
// spell 101. Positions outside the table give -1.
int32_t GetSpellIdAt(int32_t n) {
    if (n < 0 || n >= kSpellCount) return -1;
    return kSpellRows[n].id;
}

// The result is never null; an unknown id gives the "Bad Spell" text, as it does for the reagents
// and the words.
const char* GetSpellName(int32_t id) {
    const CSpellEntry* spell = FindSpell(id);
    return spell ? spell->name : kBadSpell;
}

const char* GetSpellReagents(int32_t id) {
    const CSpellEntry* spell = FindSpell(id);
    return spell ? spell->reagents : kBadSpell;
}

const char* GetSpellWords(int32_t id) {
    const CSpellEntry* spell = FindSpell(id);
    return spell ? spell->words : kBadSpell;
}

bool IsKnownSpell(int32_t id) {
    return FindSpell(id) != nullptr;
}

// 0 stands for no school, which is free for this because no row of kSchools uses it.
int32_t GetSpellSchool(int32_t id) {
    const CSchool* school = FindSchool(id);
    return school ? school->school : 0;
}

// Divides the offset within the school by its group size. Spell 11 gives (11 - 1) / 8 + 1 = 2, and
// spell 206 gives (206 - 201) / 5 + 1 = 2. An id without a school gives 1, the same as a first
// circle spell.
int32_t GetSpellCircle(int32_t id) {
    const CSchool* school = FindSchool(id);
    return school ? (id - school->first) / school->perCircle + 1 : 1;
}

// Every other value gives 2, including 0 for no school.
int32_t GetSpellbookIndexPageCount(int32_t school) {
    if (school == 1) return 8;
    if (school == 2) return 4;
    return 2;
}

int32_t GetSpellIconGumpId(int32_t id) {
    const CSchool* school = FindSchool(id);
    return school ? id + school->iconBase : 0;
}

// Only schools 5 and 6 have a separate large icon, 32 above the small one: spell 401 gives 21504
// small and 21536 large. For schools 1 to 3 both functions return the same number.
int32_t GetSpellIconGumpIdLarge(int32_t id) {
    const CSchool* school = FindSchool(id);
    if (!school) return 0;
    return id + school->iconBase + (school->school >= 5 ? 32 : 0);
}

int32_t GetSpellClilocId(int32_t id) {
    const CSchool* school = FindSchool(id);
    return school ? id + school->clilocBase : 0;
}

// Spell 401 gives 1063263 and spell 501 gives 1063279. The default branch also takes ids without a
// school, so unlike GetSpellClilocId this does not return 0 for an unknown spell; check the id
// first where that matters.
int32_t GetSpellInfoClilocId(int32_t id) {
    switch (GetSpellSchool(id)) {
    case 5:
        return id + 1062862;
    case 6:
        return id + 1062778;
    default:
        return id + 1061289;
    }
}

// The two exceptions lie inside the range 201 to 210, so they have to be tested before the general
// cost of 10.
int32_t GetSpellTithingCost(int32_t id) {
    if (id == 208) return 30;
    if (id == 210) return 15;
    return id >= 201 && id <= 210 ? 10 : 0;
}

// School 1 is priced by circle: spell 30 uses index (30 - 1) / 8 = 3 and costs 11. The others are
// looked up one by one. Since spells 401 and 503 really cost 0, a result of 0 does not show that
// an id is unknown.
int32_t GetSpellManaCost(int32_t id) {
    if (id >= 1 && id <= 64) return kCircleMana[(id - 1) / 8];
    const CSpellCost* cost = FindCost(id);
    return cost ? cost->mana : 0;
}

// Returns 0 for the whole of school 1, which the cost table does not list, as well as for unknown
// ids.
int32_t GetSpellMinSkill(int32_t id) {
    const CSpellCost* cost = FindCost(id);
    return cost ? cost->minSkill : 0;
}

// Two graphics stand for the book of school 1. A result of 0 means that the graphic is no
// spellbook listed here.
int32_t GetSpellbookSchool(uint16_t graphic) {
    switch (graphic) {
    case 3643:
    case 3834:
        return 1;
    case 8787:
        return 2;
    case 8786:
        return 3;
    case 9100:
        return 5;
    case 9120:
        return 6;
    default:
        return 0;
    }
}

// Has to use the same source as GetSpellAt, or a loop over the count would run past the entries or
// miss some.
int32_t CSpellbook::GetSpellCount() const {
    if (UsesSpellMessages()) return static_cast<int32_t>(m_KnownSpells.size());
    return CountContents();
}

// Returns the spell id at a position, or -1 outside the list.
int32_t CSpellbook::GetSpellAt(int32_t index) const {
    if (index < 0) return -1;
    if (UsesSpellMessages())
        return static_cast<size_t>(index) < m_KnownSpells.size() ? m_KnownSpells[static_cast<size_t>(index)]
                                                                 : -1;
    // Without spell messages each item in the book stands for one spell, with the id in its
    // amount. Index 2 follows two links from the first item, so reading a whole book this way
    // takes quadratic time. The cast requires the contents to be CItem objects.
    const CStaticObject* content = m_FirstContent;
    for (int32_t i = 0; content && i < index; ++i)
        content = content->m_LinkNext;
    return content ? static_cast<const CItem*>(content)->m_Amount : -1;
}

// Sends the cast in one of two forms; a bookSerial of 0 means that no book is named.
void CastSpell(int32_t id, uint32_t bookSerial, bool remember) {
    // An id from a file or an old setting that names no spell is never sent.
    if (!IsKnownSpell(id)) return;
    if (UsesSpellMessages()) {
        // Sized for the longer form: its 2 + 4 + 2 bytes of fields leave 5 for what
        // BeginGeneralInfo writes. Another field needs a larger buffer.
        uint8_t message[13];
        BeginGeneralInfo(message, 0x1C);
        // The first word tells the forms apart: 1 when a book serial follows, 2 when the spell id
        // comes next.
        if (bookSerial != 0) {
            WriteMessageWord(message, 1);
            WriteMessageDword(message, bookSerial);
        } else {
            WriteMessageWord(message, 2);
        }
        WriteMessageWord(message, static_cast<uint16_t>(id));
        SendBuiltMessage(message);
    } else {
        char text[32];
        if (bookSerial != 0) {
            // The text command number differs as well, 39 with a book and 86 without. The longest
            // text, a three-digit id with a ten-digit serial, takes 14 characters.
            std::snprintf(text, sizeof text, "%d %u", id, bookSerial);
            SendTextCommandNow(text, 39);
        } else {
            std::snprintf(text, sizeof text, "%d", id);
            SendTextCommandNow(text, 86);
        }
    }
    // Reached by both forms but not by an unknown id, so g_LastSpell is only set here to a spell
    // of the table.
    if (remember) g_LastSpell = id;
}

// The command numbers the books without a gap, so schools 5 and 6 are sent as "4" and "5". A
// school without a book sends nothing.
void OpenSpellbookBySchool(int32_t school) {
    const char* text = nullptr;
    switch (school) {
    case 1:
        text = "1";
        break;
    case 2:
        text = "2";
        break;
    case 3:
        text = "3";
        break;
    case 5:
        text = "4";
        break;
    case 6:
        text = "5";
        break;
    default:
        return;
    }
    SendTextCommandNow(text, 67);
}

// Replaces a book's list with the spells whose bits are set, lowest bit of the first byte first.
void SetSpellbookContent(uint32_t serial, int32_t first, std::span<const uint8_t, 8> flags) {
    CItem* object = FindObjectBySerial(serial);
    // The type is checked before the cast to CSpellbook, since the serial may belong to another
    // kind of object or to none.
    if (object && object->IsSpellbook()) {
        auto* book = static_cast<CSpellbook*>(object);
        book->m_KnownSpells.clear();
        for (int32_t k = 0; k < 8; ++k)
            for (int32_t b = 0; b < 8; ++b) {
                // With first = 101, bit 0 of byte 2 is 101 + 16 = 117, the last spell of its
                // school; bit 1 would be 118, which is dropped.
                const int32_t id = first + 8 * k + b;
                // Only ids of the spell table are kept: the book's pages look a spell's circle,
                // name and icon up by its id, and an id past the table (a bit past the school's
                // last spell) names nothing the book could show; such bits are bad data and go.
                if ((flags[k] >> b & 1) && IsKnownSpell(id)) book->m_KnownSpells.push_back(id);
            }
    }
    // Runs even when no book was found or the list came out empty.
    RefreshSpellbookWindows();
}

void SetSpellHighlight(int32_t id, bool on) {
    if (!IsKnownSpell(id)) return;
    // Stored before the refresh, so that windows asking IsSpellHighlighted while they redraw get
    // the new value.
    g_SpellHighlights[id] = on;
    RefreshSpellWindows(id);
}

bool IsSpellHighlighted(int32_t id) {
    if (!IsKnownSpell(id)) return false;
    // Asking adds an entry of false for a spell not yet in the map and leaves an existing entry
    // alone. The check above keeps unknown ids from filling the map.
    return g_SpellHighlights.try_emplace(id, false).first->second;
}

// Forgets the highlights and the last spell. The spell index stays, since its rows are constant,
// and no window is refreshed from here.
void ResetSpellState() {
    g_SpellHighlights.clear();
    g_LastSpell = -1;
}
