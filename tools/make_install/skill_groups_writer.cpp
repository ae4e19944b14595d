// "skillgrp.mul": the skill groups a new player starts with (the 8-bit form): "Crafts" holds
// Cooking, Smithing and Tailoring, "Wilderness" Fishing, Herbal Lore and Tracking; Archery and
// Swordplay stay in group 0, which the file does not name.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

std::vector<uint8_t> EncodeSkillGroupsFile(std::span<const std::string_view> names,
                                           std::span<const int32_t> groupOf) {
    constexpr size_t kNameSlot = 17;
    constexpr size_t kSkillSlots = 54;
    CByteWriter out;
    out.U32(static_cast<uint32_t>(names.size() + 1));
    for (std::string_view name : names)
        out.FixedText(name.substr(0, kNameSlot - 1), kNameSlot);
    for (size_t skill = 0; skill < kSkillSlots; ++skill)
        out.U32(static_cast<uint32_t>(skill < groupOf.size() ? groupOf[skill] : 0));
    return out.Take();
}

bool WriteSkillGroupsFile(const std::filesystem::path& dir) {
    // The skills of WriteSkillsFiles: Archery, Cooking, Fishing, Herbal Lore, Smithing, Swordplay,
    // Tailoring, Tracking.
    constexpr std::string_view kNames[] = {"Crafts", "Wilderness"};
    constexpr int32_t kGroupOf[] = {0, 1, 2, 2, 1, 0, 1, 2};
    return WriteFileBytes(dir / "skillgrp.mul", EncodeSkillGroupsFile(kNames, kGroupOf));
}
