#include "windows/skills.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/byte_order.h"
#include "base/byte_reader.h"
#include "base/data_files.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "windows/window_func.h"

int32_t g_SkillCount = 0;
char g_SkillNames[kSkillCount][kSkillNameSize] = {};
uint8_t g_SkillUsable[kSkillCount] = {};
uint8_t g_SkillOrder[kSkillCount] = {};
uint16_t g_SkillValues[kSkillCount] = {};
uint16_t g_SkillBaseValues[kSkillCount] = {};
uint16_t g_SkillCaps[kSkillCount] = {};
uint8_t g_SkillLocks[kSkillCount] = {};
CSkillGump* g_SkillGump = nullptr;
int32_t g_SkillGroupCount = 1;
char g_SkillGroupNames[kSkillGroupLimit][kSkillGroupNameSize] = {"Miscellaneous"};
int32_t g_SkillGroupOfSkill[kSkillCount] = {};

namespace {

constexpr const char* kSkillGroupFile = "skillgrp.mul";
// The first word of the form whose names are 16-bit units.
constexpr int32_t kWideSkillGroupMarker = -1;

} // namespace

void ResetSkillGroups() {
    g_SkillGroupCount = 1;
    std::memset(g_SkillGroupNames, 0, sizeof g_SkillGroupNames);
    std::strcpy(g_SkillGroupNames[0], "Miscellaneous");
    std::memset(g_SkillGroupOfSkill, 0, sizeof g_SkillGroupOfSkill);
}

void LoadSkillNames() {
    g_SkillCount = 0;
    for (int32_t entry = 0; entry < kSkillCount; ++entry) {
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

bool ParseSkillGroups(std::span<const uint8_t> bytes) {
    CByteReader in(bytes);
    int32_t count = in.S32LE();
    const bool wide = count == kWideSkillGroupMarker;
    if (wide) count = in.S32LE();
    if (in.Overrun() || count < 1 || count > kSkillGroupLimit) return false;
    char names[kSkillGroupLimit][kSkillGroupNameSize] = {};
    for (int32_t group = 1; group < count; ++group)
        for (int32_t i = 0; i < kSkillGroupNameSize; ++i)
            names[group][i] = static_cast<char>(wide ? in.U16LE() & 0xFF : in.U8());
    int32_t groupOf[kSkillCount] = {};
    for (int32_t& group : groupOf) {
        group = in.S32LE();
        // A skill in a group that does not exist goes to the first one.
        if (group < 0 || group >= count) group = 0;
    }
    if (in.Overrun()) return false;
    ResetSkillGroups();
    g_SkillGroupCount = count;
    for (int32_t group = 1; group < count; ++group) {
        names[group][kSkillGroupNameSize - 1] = 0;
        std::memcpy(g_SkillGroupNames[group], names[group], kSkillGroupNameSize);
    }
    std::memcpy(g_SkillGroupOfSkill, groupOf, sizeof groupOf);
    return true;
}

std::string EncodeSkillGroups() {
    std::string out;
    auto put = [&out](int32_t value) {
        uint8_t b[4];
        StoreU32LE(b, static_cast<uint32_t>(value));
        out.append(reinterpret_cast<const char*>(b), 4);
    };
    const int32_t count = std::clamp(g_SkillGroupCount, 1, kSkillGroupLimit);
    put(count);
    for (int32_t group = 1; group < count; ++group)
        out.append(g_SkillGroupNames[group], kSkillGroupNameSize);
    for (int32_t group : g_SkillGroupOfSkill)
        put(group);
    return out;
}

void LoadSkillGroups() {
    ResetSkillGroups();
    std::string bytes;
    if (ReadCharacterOrPlainFile(kSkillGroupFile, true, ReadUserBinaryFile, bytes) !=
        CharacterFileSource::None)
        ParseSkillGroups(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void SaveSkillGroups() {
    WriteCharacterOrPlainFile(kSkillGroupFile, true, EncodeSkillGroups());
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

void ClearSkillTables() {
    std::memset(g_SkillValues, 0, sizeof g_SkillValues);
    std::memset(g_SkillBaseValues, 0, sizeof g_SkillBaseValues);
    std::memset(g_SkillCaps, 0, sizeof g_SkillCaps);
    std::memset(g_SkillLocks, 0, sizeof g_SkillLocks);
}

CSkillGump::CSkillGump(int32_t x, int32_t y) {
    m_TypeName = "skill gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    // stand-in: the skills window lays out its groups, rows and lock buttons
}

CSkillGump::~CSkillGump() {
    if (g_SkillGump == this) g_SkillGump = nullptr;
}

void CSkillGump::SetSkill(int32_t index, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap) {
    if (index < 0 || index >= kSkillCount) return;
    m_Rows[index] = {value, base, lock, cap};
}

void CSkillGump::Redraw(int32_t) {
    // stand-in: the skills window draws its rows again
    ++m_RedrawCount;
}

void ReportSkillChange(int32_t, uint16_t) {
    // stand-in: the skill-change system text ("Your skill in ... has increased by ...")
}
