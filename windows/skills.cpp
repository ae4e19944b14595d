#include "windows/skills.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/data_files.h"
#include "windows/window_func.h"

int32_t g_SkillCount = 0;
char g_SkillNames[kMaxSkills][kSkillNameSize] = {};
uint8_t g_SkillUsable[kMaxSkills] = {};
uint8_t g_SkillOrder[kMaxSkills] = {};

void LoadSkillNames() {
    g_SkillCount = 0;
    for (int32_t entry = 0; entry < kMaxSkills; ++entry) {
        int32_t length = 0;
        const uint8_t* data = GetIndexedData(kRowSkillsIdx, kRowSkills, entry, &length, nullptr);
        if (!data || length < 1) continue;
        const int32_t slot = g_SkillCount++;
        g_SkillUsable[slot] = data[0];
        // The name ends at its zero or at the entry's end, and is cut to the slot.
        const auto* name = reinterpret_cast<const char*>(data + 1);
        const size_t size = strnlen(name, static_cast<size_t>(length - 1));
        const size_t kept = std::min(size, static_cast<size_t>(kSkillNameSize - 1));
        std::memcpy(g_SkillNames[slot], name, kept);
        g_SkillNames[slot][kept] = 0;
    }
    for (int32_t i = 0; i < g_SkillCount; ++i)
        g_SkillOrder[i] = static_cast<uint8_t>(i);
    // A bubble sort by the names' bytes, unsigned and case-sensitive.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < g_SkillCount; ++i) {
            if (std::strcmp(g_SkillNames[g_SkillOrder[i]], g_SkillNames[g_SkillOrder[i + 1]]) > 0) {
                std::swap(g_SkillOrder[i], g_SkillOrder[i + 1]);
                swapped = true;
            }
        }
    }
}

bool IsSkillUsable(int32_t skill) {
    return skill >= 0 && skill < g_SkillCount && (g_SkillUsable[skill] & 1) != 0;
}

int32_t GetSkillNameCount() {
    return g_SkillCount;
}

const char* GetSkillNameAt(int32_t skill) {
    return skill >= 0 && skill < g_SkillCount ? g_SkillNames[skill] : nullptr;
}
