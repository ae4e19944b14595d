// Body types from "mobtypes.txt": monster, sea monster, animal, human or equipment, with the
// flags that choose a body's actions and animation layout.
#pragma once

#include <cstdint>
#include <string_view>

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
