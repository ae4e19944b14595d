// The professions that character creation offers, read from "prof.txt": presets of
// stats and skills for a new character, and categories that lead to further ones.
#pragma once

#include "base/strings.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ProfessionSkill {
    int16_t skill = -1; // -1: a name the skill table does not know
    int16_t value = 0;
};

struct ProfessionInfo {
    std::string name;     // at most 127 characters
    std::string trueName; // at most 127 characters
    int32_t number = 0;   // sent as the new character's profession
    int32_t nameId = 0;
    int32_t descriptionId = 0;
    int32_t buttonArt = 0; // + 1 while pressed
    uint8_t category = 0;
    uint8_t topLevel = 0;
    int16_t strength = 0;
    int16_t dexterity = 0;
    int16_t intelligence = 0;
    std::vector<ProfessionSkill> skills;
    std::vector<std::string> children;
    // Index into g_Professions of the record that names this one as a child; -1 for none.
    int32_t parent = -1;
};

// In the order of their "End" lines; read once and kept.
extern std::vector<ProfessionInfo> g_Professions;

inline constexpr int kProfessionSkillCount = 54;

// Reads "prof.txt" when g_Professions is empty; a missing file leaves it empty.
void LoadProfessions();
// Reads profession records from text; the same rules as the file.
void ReadProfessions(std::string_view text);
// The index of a "Skill" line's name (without regard to case); -1 when unknown.
int32_t FindSkillIndexByName(std::string_view name);
// The shown name of the first record of a number; empty for -1 or an unknown number.
CWideString GetProfessionNameText(int32_t number);
// The description of a number; -1 and 0 (the custom profession) have fixed texts.
CWideString GetProfessionDescriptionText(int32_t number);
// Links each record to the first record naming it among its children.
void LinkProfessionParents();
// The index of the first record with that name (without regard to case), -1 when none.
int32_t FindProfessionByName(std::string_view name);
