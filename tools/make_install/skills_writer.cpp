// Skill names: "skills.idx" and "skills.mul", and the starting groups "skillgrp.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"

std::vector<uint8_t> EncodeSkill(bool usable, std::string_view name) {
    CByteWriter out;
    out.U8(usable ? 1 : 0).FixedText(name, name.size() + 1);
    return out.Take();
}

bool WriteSkillsFiles(const std::filesystem::path& dir) {
    struct Skill {
        bool usable;
        const char* name;
    };
    const Skill kSkills[] = {{false, "Archery"},    {false, "Cooking"},  {false, "Fishing"},
                             {true, "Herbal Lore"}, {false, "Smithing"}, {false, "Swordplay"},
                             {false, "Tailoring"},  {true, "Tracking"}};
    CIndexedFileBuilder skills;
    uint32_t n = 0;
    for (const Skill& skill : kSkills)
        skills.SetEntry(n++, EncodeSkill(skill.usable, skill.name));
    // The groups the installation's "skillgrp.mul" sorts these skills into come with them.
    return skills.Write(dir / "skills.idx", dir / "skills.mul") && WriteSkillGroupsFile(dir);
}
