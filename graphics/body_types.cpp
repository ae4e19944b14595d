/*
 * Turns a body, a facing and an action into an animation index entry and frame. The body goes
 * through an alias table, then ChooseFileSet announces a file set and gives the body's number in
 * it, and AnimationEntry computes the index from the layout. SelectAnimation either picks an idle
 * or movement action or translates the stored one; the corpse and seated variants choose among
 * fixed actions. Each selection changes the announced set, so an entry belongs to the set chosen
 * by the same call and should be read before the next selection.
 */
#include "graphics/body_types.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/alias_tables.h"
#include "base/ascii_case.h"
#include "base/crt_random.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "world/body_conversions.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/tile_data.h"

namespace {

constexpr uint32_t kFlagLightSource = 0x800000;

// One stretch of the animation index: its first entry, the entries each body takes and the body
// number that owns its first slot. With 5 direction groups per action, 110 entries hold 22
// actions, 65 hold 13 and 175 hold 35.
struct LayoutInfo {
    int32_t firstEntry;
    int32_t entriesPerBody;
    int32_t bodyOffset;
};
// Indexed by AnimLayout, so the order must match the enum. The stretches adjoin: 200 bodies of 110
// entries end at 22000, and 200 more of 65 entries end at 35000.
constexpr LayoutInfo kLayouts[] = {{0, 110, 0}, {22000, 65, 200}, {35000, 175, 400}};

// The remap columns: rows 0 to 21, then the result for every action past the last row.
// -1 keeps the action.
constexpr int kColumnRows = 22;
struct RemapColumn {
    int8_t rows[kColumnRows];
    int32_t lastRow;
    int8_t above;
};
// Action 2 becomes 21, and any action above 21 becomes 4.
constexpr RemapColumn kMonsterToHuman = {
    {0, 4, 21, 22, 9, 11, 13, 18, 19, 9, 20, 4, 16, 17, 16, 30, 30, 5, 6, 1, 4, 20}, 21, 4};
constexpr RemapColumn kMonsterToAnimal = {
    {0, 2, 8, 12, 5, 6, 5, 5, 5, 5, 7, 3, 5, 5, 5, 2, 2, 9, 10, 1, 2, 7}, 21, 2};
constexpr RemapColumn kMonsterToSeaMonster = {
    {0, 2, 8, 8, 5, 6, 5, 5, 5, 5, 7, 2, 5, 5, 5, 2, 2, 3, 4, 1, 2, 7}, 21, 2};
// Only 13 rows are filled; lastRow 12 keeps the zeros behind them from being read, so action 13
// gives 1 and not 0.
constexpr RemapColumn kAnimalToMonster = {{0, 19, 1, 11, 1, 4, 5, 10, 2, 17, 18, 10, 3}, 12, 1};
// Differs from kMonsterToHuman only in row 11, which gives 3 instead of 4.
constexpr RemapColumn kHumanLayoutColumn = {
    {0, 4, 21, 22, 9, 11, 13, 18, 19, 9, 20, 3, 16, 17, 16, 30, 30, 5, 6, 1, 4, 20}, 21, 4};

// A negative action is returned as it is, since it would index before the rows. Through
// kMonsterToAnimal, 3 gives 12 and 30 gives 2.
int32_t MapThrough(const RemapColumn& column, int32_t action) {
    if (action < 0) return action;
    if (action > column.lastRow) return column.above;
    return column.rows[action];
}

// The 0x0020 column: some rows depend on flag 0x0002 and one draws from the shared generator.
int32_t MapMonsterLayoutColumn(int32_t action, bool flag1) {
    // The negative rows are markers, not results. Actions 5 and 6 give 4 with the flag, otherwise
    // 5 or 6 at random; action 10 gives 17 with the flag, otherwise 18. The generator advances
    // only when a random row is reached without the flag, so an extra call here shifts later draws
    // elsewhere.
    static constexpr int8_t kRows[] = {0, 19, 1, 1, 1, -1, -1, 1, 2, 17, -2, 1, 3};
    if (action < 0) return action;
    if (action > 12) return 1;
    int32_t value = kRows[action];
    if (value == -1) return flag1 ? 4 : ((CrtRand() & 1) ? 5 : 6);
    if (value == -2) return flag1 ? 17 : 18;
    return value;
}

CAliasTable* BodyAliases() {
    return g_AliasTables.Get(CAliasTables::kBody);
}

// The body through an alias table, when the table has it.
int32_t ResolveBody(CAliasTable* table, int32_t body) {
    // The range test must come before the cast to 16 bits, or body 65537 would be looked up as
    // body 1.
    if (table && body >= 0 && body <= 0xFFFF && table->HasAlias(static_cast<uint16_t>(body)))
        return table->ResolveAlias(static_cast<uint16_t>(body), 0);
    return body;
}

// The first available extra animation set that holds the body, announced to the file-set
// selector; the animation body is the body's number in that set.
int32_t ChooseFileSet(int32_t key, int32_t fallback) {
    // The key is the number looked up in the conversion tables, the fallback the number returned
    // when no extra set holds it. Sets are tried in ascending order and the first hit wins.
    int32_t animBody = fallback;
    int set = 0;
    if (key >= 0 && key < kMobTypeCount) {
        for (int s = 1; s <= kBodyConversionSets; ++s) {
            if (!IsAnimationSetAvailable(s)) continue;
            int32_t converted = GetBodyConversion(key, s);
            if (converted == -1) continue;
            animBody = converted;
            set = s;
            break;
        }
    }
    // Announced even when nothing was converted: set 0 has to replace whatever set an earlier body
    // selected.
    SelectAnimationFileSet(set);
    return animBody;
}

// The layout flags count only for monsters and for animals marked with the monster layout; among
// them the human flag is tested before the animal one. A type that is none of monster, sea monster
// or animal gets the human layout.
int32_t LayoutOf(const CMobTypeTable& table, int32_t body) {
    int32_t type = table.GetType(body);
    if (type == kMobMonster || (type == kMobAnimal && table.UsesMonsterLayout(body))) {
        if (table.UsesHumanLayout(body)) return kLayoutHuman;
        if (table.UsesAnimalLayout(body)) return kLayoutAnimal;
        return kLayoutMonster;
    }
    if (type == kMobSeaMonster) return kLayoutMonster;
    if (type == kMobAnimal) return kLayoutAnimal;
    return kLayoutHuman;
}

// The remainder takes the sign of the counter, so -1 with length 9 leaves -1, which is raised to
// 8. The length must not be 0.
int32_t Cycle(int32_t counter, int32_t length) {
    int32_t value = counter % length;
    return value < 0 ? value + length : value;
}

// An empty hand counts as animation 0, which no zero-ended list can contain, so it never matches a
// carry list.
uint16_t ItemAnim(const CItem* item) {
    return item ? GetStaticTiledata(item->GetTileGraphic()).animation : 0;
}

// The idle or movement action and frame of a body that shows no action animation.
void ChooseMovementAction(const CMobTypeTable& table, int32_t body, int32_t selected, int32_t layout,
                          int32_t frameCounter, int32_t running, const CMobile* mobile, int32_t& action,
                          int32_t& frame) {
    // Without a mobile the body is treated as standing, so running has no effect.
    const bool standing = !mobile || mobile->m_Idle;
    const int32_t type = table.GetType(body);
    // A cycle of 0 holds frame 0; otherwise the counter wraps, so counter 11 with a cycle of 9
    // shows frame 2.
    auto set = [&](int32_t a, int32_t cycle) {
        action = a;
        frame = cycle ? Cycle(frameCounter, cycle) : 0;
    };
    // Everything except a human-layout body of a non-creature type is settled in this block, from
    // layout, type and movement alone. What is held, the mount and war mode matter only below it.
    if (layout != kLayoutHuman || type == kMobMonster || type == kMobAnimal || type == kMobSeaMonster) {
        if (layout == kLayoutHuman) return set(0, 9);
        if (layout == kLayoutAnimal) return standing ? set(2, 0) : set(running ? 1 : 0, 4);
        // Sea monsters share the monster layout but use other actions and cycles, so they must be
        // picked out before the general monster lines.
        if (type == kMobSeaMonster) return standing ? set(2, 0) : set(running ? 1 : 0, 9);
        if (standing) return table.HasStandAction(body) ? set(8, 5) : set(1, 0);
        if (running) return set(table.HasRunAction(body) ? 19 : 0, 9);
        return set(0, 9);
    }
    const CItem* oneHand = mobile ? mobile->GetLayer(1) : nullptr;
    const CItem* twoHand = mobile ? mobile->GetLayer(2) : nullptr;
    const bool mounted = mobile && table.IsHuman(mobile->m_Graphic) && mobile->GetLayer(kLayerMount);
    // The comparison uses the body number from before aliasing. The lit actions therefore apply
    // only when the number being drawn is the animation of the light item in layer 2 itself.
    const bool lit =
        twoHand && ItemAnim(twoHand) == selected && (twoHand->GetTiledataFlags() & kFlagLightSource);
    const bool war = mobile && mobile->m_WarMode && !mobile->IsGhost();
    // An empty layer 2 counts as unarmed too; moving then uses action 0 or 2 instead of 1 or 3.
    const bool unarmedCarry = !twoHand || IsInCarryList(g_UnarmedCarryAnims, ItemAnim(twoHand));
    if (standing) {
        if (mounted) return lit ? set(28, 6) : set(25, 0);
        if (!war) return lit ? set(0, 9) : set(4, 0);
        if (lit) return set(2, 9);
        // An item in either layer can ask for the two-handed stance.
        const bool twoHanded = IsInCarryList(g_TwoHandedStanceAnims, ItemAnim(oneHand)) ||
                               IsInCarryList(g_TwoHandedStanceAnims, ItemAnim(twoHand));
        return set(twoHanded ? 8 : 7, 0);
    }
    // The order sets the priority: the mount comes before running and running before war mode, so
    // a runner in war mode on foot gets 2 or 3, not 15.
    if (mounted) return set(running ? 24 : 23, 4);
    if (running) return set(unarmedCarry ? 2 : 3, 9);
    if (war) return set(15, 9);
    return set(unarmedCarry ? 0 : 1, 9);
}

} // namespace

// Five stored groups serve eight facings because facings 0 to 2 are mirrored: facing 1 shows group
// 2 flipped, facing 5 shows the same group as stored. Both tables must change together.
const uint8_t g_AnimDirectionGroups[8] = {3, 2, 1, 0, 1, 2, 3, 4};
const uint8_t g_AnimDirectionMirrored[8] = {1, 1, 1, 0, 0, 0, 0, 0};
// Keep both lists ascending and ended by 0; IsInCarryList takes the first and last numbers as the
// range.
const uint16_t g_TwoHandedStanceAnims[] = {611, 612, 613, 614, 615, 616, 617, 621, 624, 626,
                                           628, 634, 636, 639, 641, 646, 648, 649, 651, 0};
const uint16_t g_UnarmedCarryAnims[] = {576, 577, 578, 579, 580, 581, 582, 992, 993, 0};

bool IsInCarryList(const uint16_t* list, uint16_t anim) {
    size_t count = 0;
    while (list[count])
        ++count;
    // Rejects numbers outside the list's range before searching. In an unsorted list this would
    // also reject members. The count test comes first because an empty list has no last element.
    if (count == 0 || anim < list[0] || anim > list[count - 1]) return false;
    return std::find(list, list + count, anim) != list + count;
}

int32_t AnimationEntry(int32_t layout, int32_t animBody, int32_t action, int32_t group) {
    const LayoutInfo& info = kLayouts[std::clamp(layout, 0, 2)];
    // Computed in 64 bits so that a large body number cannot overflow before the range test.
    // Human-layout body 401 with action 4 and group 2 gives 35000 + 175 + 20 + 2 = 35197.
    const int64_t entry = int64_t{info.firstEntry} +
                          int64_t{info.entriesPerBody} * (animBody - info.bodyOffset) + 5 * int64_t{action} +
                          group;
    if (entry < 0 || entry > INT32_MAX) return -1;
    return static_cast<int32_t>(entry);
}

int32_t SelectAnimation(int32_t body, uint8_t direction, int32_t frameCounter, int32_t actionFrame,
                        uint16_t& storedAction, int32_t repeatIndex, int32_t running, const CMobile* mobile,
                        int32_t& entry, int32_t& frame) {
    // Body 0 returns before any lookup, leaving the announced file set and the stored action
    // unchanged.
    if (body == 0) {
        entry = 0;
        frame = 0;
        return 0;
    }
    const CMobTypeTable& table = *GetMobTypeTable();
    const int32_t selected = body;
    int32_t crossSource = -1;
    const int32_t aliased = ResolveBody(BodyAliases(), body);
    // When the alias leads to a body of another type, the action still follows the old type's
    // numbering. The old type is kept here so the action can be translated further down.
    if (aliased != body && table.GetType(aliased) != table.GetType(body)) crossSource = table.GetType(body);
    body = aliased;
    const int32_t animBody = ChooseFileSet(body, body);
    const int32_t group = g_AnimDirectionGroups[direction & 7];
    const int32_t layout = LayoutOf(table, body);
    const int32_t type = table.GetType(body);

    // An actionFrame of -1 means that no action animation is showing. The action chosen instead is
    // stored for the caller, and none of the remapping below applies to it.
    if (actionFrame == -1) {
        int32_t action = 0;
        ChooseMovementAction(table, body, selected, layout, frameCounter, running, mobile, action, frame);
        storedAction = static_cast<uint16_t>(action);
        entry = AnimationEntry(layout, animBody, action, group);
        return animBody;
    }

    int32_t action = storedAction + repeatIndex;
    // Action 12 is replaced by one that suits the body's type unless the type table keeps it. This
    // happens before the alias lookup, which therefore sees the replacement.
    if (action == 12 && !table.KeepsAction12(body)) {
        if (type == kMobMonster)
            action = 4;
        else if (type == kMobSeaMonster || type == kMobAnimal)
            action = 5;
        else
            action = 16;
    }
    // Each creature type has its own action alias table; every other type uses kAnim2.
    CAliasTables::Table actionTable = type == kMobMonster      ? CAliasTables::kAnim3
                                      : type == kMobSeaMonster ? CAliasTables::kAnim4
                                      : type == kMobAnimal     ? CAliasTables::kAnim1
                                                               : CAliasTables::kAnim2;
    CAliasTable* actionAliases = g_AliasTables.Get(actionTable);
    if (actionAliases && action >= 0 && action <= 0xFFFF &&
        actionAliases->HasAlias(static_cast<uint16_t>(action))) {
        action = actionAliases->ResolveAlias(static_cast<uint16_t>(action), 0);
        // An aliased action skips the type translation below, so it is not written back to
        // storedAction either.
        crossSource = -1;
    }
    // These limits follow the resolved body's type and run before the translation columns;
    // swapping the two steps would change the result.
    if (type == kMobMonster && action > 21) action = 1;
    if (type == kMobSeaMonster && action > 8) action = 2;
    if (type == kMobAnimal && action > 12) action = 2;

    // Type pairs without a column keep their action. The result is stored before the flag steps
    // below, whose changes stay local to this call.
    if (crossSource != -1) {
        if (crossSource == kMobMonster && type == kMobHuman)
            action = MapThrough(kMonsterToHuman, action);
        else if (crossSource == kMobMonster && type == kMobAnimal)
            action = MapThrough(kMonsterToAnimal, action);
        else if (crossSource == kMobMonster && type == kMobSeaMonster)
            action = MapThrough(kMonsterToSeaMonster, action);
        else if (crossSource == kMobAnimal && type == kMobMonster)
            action = MapThrough(kAnimalToMonster, action);
        storedAction = static_cast<uint16_t>(action);
    }

    // Independent of the chain that follows: an action 4 raised to 5 here still passes through it.
    if (table.TestFlagBit7(body) && action == 4) action = 5;
    // The first matching flag wins, so bit 9 hides bits 8 and 0 as well as the human layout
    // column.
    if (table.TestFlagBit9(body)) {
        if (action >= 7 && action <= 16)
            action = 4;
        else if (action == 19)
            action = 0;
        else if (action >= 20)
            action = 1;
    } else if (table.TestFlagBit8(body)) {
        if (action == 10 || action == 15 || action == 16)
            action = 1;
        else if (action == 11)
            action = 17;
    } else if (table.TestFlagBit0(body)) {
        if (action == 21) action = 10;
    } else if (table.UsesHumanLayout(body)) {
        action = MapThrough(kHumanLayoutColumn, action);
    }
    // Works on the result of the chain above, so a body can pass through two columns. With both
    // the human and monster layout flags and no earlier flag matching, action 2 becomes 21 and
    // then, being above 12, becomes 1.
    if (table.UsesMonsterLayout(body))
        action = MapMonsterLayoutColumn(action, table.TestFlagBit1(body));
    else if (table.UsesAnimalLayout(body))
        action = MapThrough(kMonsterToAnimal, action);

    // The mask leaves 0 to 127, so a negative action cannot reach the index. The largest layout
    // has 35 actions; anything above 34 falls back to action 0, frame 0. An action of 130 becomes
    // 2, while 200 becomes 72 and then 0.
    action &= 0x7F;
    if (action > 34) {
        action = 0;
        frame = 0;
    } else {
        frame = actionFrame;
    }
    entry = AnimationEntry(layout, animBody, action, group);
    return animBody;
}

int32_t SelectEquipmentAnimation(int32_t body, uint8_t direction, int32_t& entry, int32_t& frame) {
    const CMobTypeTable& table = *GetMobTypeTable();
    // Corpses have their own alias table, so a body may resolve differently here than while it is
    // alive.
    body = ResolveBody(g_AliasTables.Get(CAliasTables::kCorpse), body);
    const int32_t animBody = ChooseFileSet(body, body);
    // Bit 0x80 of the direction selects the second of two death actions; the low three bits remain
    // the facing.
    const bool second = (direction & 0x80) != 0;
    const int32_t group = g_AnimDirectionGroups[direction & 7];
    const int32_t type = table.GetType(body);
    const int32_t layout = LayoutOf(table, body);
    int32_t action = 0;
    frame = 5;
    // Sea monsters must be tested by type first: LayoutOf reports the monster layout for them,
    // which would give action 2 or 3 and frame 3. They have one death action, whatever bit 0x80
    // says.
    if (type == kMobSeaMonster) {
        action = 8;
    } else if (layout == kLayoutAnimal) {
        action = second ? 12 : 8;
    } else if (layout == kLayoutHuman) {
        action = second ? 22 : 21;
    } else {
        action = second ? 3 : 2;
        frame = 3;
    }
    entry = AnimationEntry(layout, animBody, action, group);
    return animBody;
}

int32_t SelectSeatedAnimation(int32_t body, uint8_t direction, int32_t& entry, int32_t& frame) {
    const int32_t aliased = ResolveBody(BodyAliases(), body);
    // Unlike the other selections, the conversion is looked up by the body before aliasing. The
    // aliased number is used only when no available extra set holds that body.
    const int32_t animBody = ChooseFileSet(body, aliased);
    const int32_t facing = direction & 7;
    // Facings 0 and 6 take action 25, the unlit mounted stand of ChooseMovementAction; the others
    // take its plain stand, 4.
    const int32_t action = (facing == 0 || facing == 6) ? 25 : 4;
    entry = AnimationEntry(kLayoutHuman, animBody, action, g_AnimDirectionGroups[facing]);
    frame = 0;
    return animBody;
}

int32_t GetMountBody(uint16_t graphic) {
    // Several graphics can share a body, as 16027 and 16029 both give 192, so the table cannot be
    // reversed.
    static constexpr uint16_t kMounts[][2] = {
        {16020, 243}, {16021, 169}, {16023, 195}, {16024, 194}, {16026, 193}, {16027, 192}, {16028, 191},
        {16029, 192}, {16030, 190}, {16032, 226}, {16033, 228}, {16034, 204}, {16035, 210}, {16036, 218},
        {16037, 219}, {16038, 220}, {16039, 116}, {16040, 117}, {16041, 114}, {16042, 115}, {16043, 170},
        {16044, 171}, {16045, 132}, {16047, 120}, {16048, 121}, {16049, 119}, {16050, 118}, {16051, 144},
        {16052, 122}, {16053, 177}, {16054, 178}, {16055, 179}, {16056, 188}, {16058, 187}, {16059, 793},
        {16060, 791}, {16061, 794}, {16062, 799}};
    for (const auto& mount : kMounts)
        if (mount[0] == graphic) return mount[1];
    return 200;
}

bool RemapEquipmentAnim(int32_t body, int32_t& anim) {
    static constexpr int16_t kRemap[][2] = {
        {423, 842}, {425, 839}, {426, 840}, {457, 812}, {458, 813}, {459, 814}, {513, 818}, {514, 819},
        {517, 833}, {518, 834}, {538, 986}, {552, 835}, {553, 836}, {567, 837}, {568, 838}, {571, 822}};
    // Only these two bodies have replacements; for any other body, or an unlisted number, anim is
    // left as it was.
    if (body != 401 && body != 745) return false;
    for (const auto& pair : kRemap) {
        if (pair[0] != anim) continue;
        // Returns at the first match, so a replacement is never itself looked up again.
        anim = pair[1];
        return true;
    }
    return false;
}

int32_t GetBodyStatuetteArt(int32_t body) {
    struct BodyArt {
        int16_t body;
        int16_t art;
    };
    // Must stay sorted by body, because the binary search below would miss rows placed out of
    // order.
    static constexpr BodyArt kArts[] = {
        {1, 8415},   {2, 8408},   {3, 9685},   {4, 9613},   {5, 8477},   {6, 8474},   {7, 9647},
        {8, 9602},   {9, 9604},   {10, 9604},  {11, 9668},  {12, 8406},  {13, 9687},  {14, 8407},
        {15, 9689},  {16, 9693},  {17, 9646},  {18, 8408},  {19, 9668},  {20, 9669},  {21, 9663},
        {22, 9615},  {23, 9680},  {24, 9636},  {25, 9681},  {26, 9671},  {27, 9681},  {28, 9670},
        {29, 9618},  {30, 8412},  {31, 9621},  {33, 8414},  {34, 8482},  {35, 8414},  {36, 8414},
        {37, 8482},  {38, 9605},  {39, 9638},  {40, 9606},  {41, 9646},  {42, 9655},  {43, 9607},
        {44, 9655},  {45, 9655},  {46, 8406},  {47, 8442},  {48, 9657},  {49, 8406},  {50, 9660},
        {51, 8424},  {52, 8446},  {53, 8425},  {54, 8425},  {55, 8425},  {56, 9660},  {57, 9660},
        {58, 8448},  {59, 8406},  {60, 8406},  {61, 8406},  {62, 9684},  {63, 9603},  {64, 9635},
        {65, 9635},  {66, 9672},  {67, 9614},  {68, 8436},  {69, 8436},  {70, 9676},  {71, 9673},
        {72, 9675},  {73, 9620},  {74, 9631},  {75, 8493},  {76, 9677},  {77, 9634},  {78, 9637},
        {79, 9637},  {80, 9612},  {81, 8496},  {82, 9637},  {83, 9640},  {84, 9640},  {85, 9643},
        {86, 9645},  {87, 9644},  {88, 9600},  {89, 9664},  {90, 9665},  {91, 9666},  {92, 8444},
        {93, 8444},  {94, 8424},  {96, 8424},  {97, 9622},  {98, 9622},  {99, 8482},  {100, 9682},
        {101, 9601}, {102, 8403}, {103, 8406}, {104, 8406}, {106, 8406}, {107, 8407}, {108, 8407},
        {109, 8407}, {110, 8407}, {111, 8407}, {112, 8407}, {113, 8407}, {114, 9627}, {115, 8480},
        {116, 9628}, {117, 9629}, {118, 8480}, {119, 8480}, {120, 8481}, {121, 8480}, {122, 9678},
        {123, 9609}, {124, 9610}, {125, 9611}, {126, 9611}, {127, 8450}, {128, 9654}, {129, 8403},
        {130, 8409}, {131, 9616}, {132, 9632}, {133, 8410}, {134, 9633}, {135, 8415}, {136, 9641},
        {137, 9642}, {138, 9648}, {139, 9648}, {140, 9649}, {141, 8454}, {142, 8419}, {143, 8419},
        {144, 9658}, {146, 9659}, {147, 9661}, {148, 9662}, {149, 9620}, {151, 8433}, {152, 9674},
        {153, 9617}, {154, 9639}, {155, 9656}, {157, 9667}, {158, 9686}, {159, 9688}, {160, 9688},
        {161, 9690}, {162, 9691}, {163, 9692}, {164, 8429}, {165, 8448}, {166, 8407}, {167, 8399},
        {168, 8459}, {170, 8438}, {171, 8503}, {177, 9628}, {178, 9628}, {179, 9628}, {180, 8406},
        {181, 9646}, {182, 9646}, {183, 8397}, {184, 8398}, {185, 8398}, {186, 8397}, {187, 9749},
        {188, 9749}, {189, 9646}, {190, 8689}, {200, 8479}, {201, 8475}, {202, 8410}, {203, 8449},
        {204, 8484}, {205, 8485}, {206, 8497}, {207, 8427}, {208, 8401}, {209, 9600}, {210, 9650},
        {211, 8472}, {212, 8478}, {213, 8417}, {214, 8473}, {215, 8400}, {216, 8451}, {217, 8476},
        {218, 9652}, {219, 9651}, {220, 8438}, {221, 8447}, {223, 8427}, {225, 8482}, {226, 8480},
        {228, 8481}, {231, 8451}, {232, 8451}, {233, 8451}, {234, 8404}, {237, 8404}, {238, 8483},
        {290, 8449}, {291, 8486}, {292, 8487}, {300, 9760}, {301, 9761}, {302, 9762}, {303, 9763},
        {304, 9764}, {305, 9765}, {306, 9766}, {307, 9767}, {308, 9768}, {309, 9769}, {310, 9770},
        {311, 9771}, {312, 9772}, {313, 9773}, {314, 9774}, {315, 9775}, {316, 9776}, {317, 9777},
        {318, 9778}, {319, 9779}, {400, 8454}, {401, 8455}, {744, 8454}, {745, 8455}, {746, 9742},
        {747, 9770}, {748, 9671}, {749, 9636}, {750, 8454}, {751, 8455}, {752, 9744}, {753, 9613},
        {754, 9613}, {755, 9613}, {756, 9740}, {757, 9739}, {758, 9613}, {763, 9739}, {764, 9759},
        {765, 9758}, {766, 9724}, {767, 9734}, {768, 9746}, {769, 9721}, {770, 9756}, {771, 9757},
        {772, 9720}, {773, 9722}, {774, 9723}, {775, 9747}, {776, 9745}, {777, 9741}, {778, 9754},
        {779, 9735}, {780, 9736}, {781, 9732}, {782, 9731}, {783, 9730}, {784, 9733}, {785, 9742},
        {786, 9738}, {787, 9612}, {788, 9752}, {789, 9748}, {790, 9750}, {791, 9743}, {792, 9737},
        {793, 9751}, {794, 9753}, {795, 9745}, {796, 9745}, {799, 9753}, {804, 9730}, {805, 9732},
        {806, 9731}, {807, 9730}, {808, 9730}};
    auto it = std::lower_bound(std::begin(kArts), std::end(kArts), body,
                               [](const BodyArt& entry, int32_t value) { return entry.body < value; });
    // The search stops at the first body not below the wanted one: 32 lands on the row of 33, and
    // the comparison turns that into 0. A body above 808 reaches the end.
    if (it == std::end(kArts) || it->body != body) return 0;
    return it->art;
}
