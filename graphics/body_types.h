// Body types from "mobtypes.txt", and the choice of the animation entry and frame that a
// mobile, a corpse or a seated figure shows.
#pragma once

#include <cstdint>
#include <string_view>

class CMobile;

enum MobType : int32_t {
    kMobMonster = 0,
    kMobSeaMonster = 1,
    kMobAnimal = 2,
    kMobHuman = 3,
    kMobEquipment = 4,
};

inline constexpr int32_t kMobTypeCount = 2048;

struct MobTypeEntry {
    uint8_t present = 0;
    int32_t type = kMobEquipment;
    uint32_t flags = 0;
};

class CMobTypeTable {
public:
    // Reads "mobtypes.txt" through the file manager; false when it cannot be opened (every
    // body then stays absent).
    bool Load();
    // Takes one line of the file into the table; false when the line was skipped.
    bool ParseLine(std::string_view line);
    // Every body absent again.
    void Clear();

    // A body outside 0 to 2047 reads the entry of body 0.
    const MobTypeEntry& Entry(int32_t body) const;
    // The type, EQUIPMENT for an absent body.
    int32_t GetType(int32_t body) const;
    bool IsHuman(int32_t body) const;
    bool IsAnimal(int32_t body) const;
    bool TestFlagBit0(int32_t body) const { return HasFlag(body, 0x0001); }
    bool TestFlagBit1(int32_t body) const { return HasFlag(body, 0x0002); }
    bool HasStandAction(int32_t body) const { return HasFlag(body, 0x0004); }
    bool HasRunAction(int32_t body) const { return HasFlag(body, 0x0008); }
    bool UsesMonsterLayout(int32_t body) const { return HasFlag(body, 0x0020); }
    bool UsesAnimalLayout(int32_t body) const { return HasFlag(body, 0x0040); }
    bool TestFlagBit7(int32_t body) const { return HasFlag(body, 0x0080); }
    bool TestFlagBit8(int32_t body) const { return HasFlag(body, 0x0100); }
    bool TestFlagBit9(int32_t body) const { return HasFlag(body, 0x0200); }
    bool UsesHumanLayout(int32_t body) const { return HasFlag(body, 0x0400); }
    bool TestFlagBit14(int32_t body) const { return HasFlag(body, 0x4000); }
    bool KeepsAction12(int32_t body) const;
    // Whether the body's image is cut into draw slices below its foot line.
    bool IsSlicedBody(int32_t body) const;
    bool HasFlag(int32_t body, uint32_t flag) const;

private:
    MobTypeEntry m_Entries[kMobTypeCount];
};
extern CMobTypeTable* g_MobTypeTable;
// Allocates the table (2048 empty rows) when it does not exist yet.
void EnsureMobTypeTable();
// The table, made on first use.
CMobTypeTable* GetMobTypeTable();

// The three layouts of the animation index file.
enum AnimLayout : int32_t { kLayoutMonster = 0, kLayoutAnimal = 1, kLayoutHuman = 2 };
// Index entry of an animation body, action and direction group in a layout.
int32_t AnimationEntry(int32_t layout, int32_t animBody, int32_t action, int32_t group);

// Stored direction group (0 to 4) and mirror flag of each of the eight facings.
extern const uint8_t g_AnimDirectionGroups[8];
extern const uint8_t g_AnimDirectionMirrored[8];
extern const uint16_t g_TwoHandedStanceAnims[];
extern const uint16_t g_UnarmedCarryAnims[];
// Whether the zero-ended list holds the animation number.
bool IsInCarryList(const uint16_t* list, uint16_t anim);

// The animation body number (0 for body 0); entry and frame receive the choice. The action
// is read and written back as the mobile state asks.
int32_t SelectAnimation(int32_t body, uint8_t direction, int32_t frameCounter, int32_t actionFrame,
                        uint16_t& action, int32_t repeatIndex, int32_t running, const CMobile* mobile,
                        int32_t& entry, int32_t& frame);
// The death frame of a corpse's body (and of each item drawn on the corpse).
int32_t SelectEquipmentAnimation(int32_t body, uint8_t direction, int32_t& entry, int32_t& frame);
// The seated pose of a human body; frame 0.
int32_t SelectSeatedAnimation(int32_t body, uint8_t direction, int32_t& entry, int32_t& frame);
// The body drawn for a mount item (layer 25) of the graphic; 200 for an unknown graphic.
int32_t GetMountBody(uint16_t graphic);
// True when the body's equipment animation number was replaced.
bool RemapEquipmentAnim(int32_t body, int32_t& anim);
// The static art of a body's statuette, 0 for none.
int32_t GetBodyStatuetteArt(int32_t body);
