/*
 * Parses text rows into a fixed table indexed by body and answers questions about a body from it.
 * Queries read their row through Entry, which sends an out-of-range body to row 0. ParseLine
 * refuses body 0, so that row stays absent and such a body counts as unknown. The shared table is
 * allocated on first request and is empty until Load fills it.
 */
#include "world/mob_types.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/ascii_case.h"
#include "base/file_manager.h"

CMobTypeTable* g_MobTypeTable = nullptr;

namespace {

constexpr const char* kTypeWords[] = {"MONSTER", "SEA_MONSTER", "ANIMAL", "HUMAN", "EQUIPMENT"};

} // namespace

bool CMobTypeTable::Load() {
    FILE* file = OpenFileOnSearchPaths("mobtypes.txt", "r");
    if (!file) return false;
    char line[1024];
    // Rows already in the table stay unless a line names the same body; the last such line wins.
    while (std::fgets(line, sizeof line, file))
        ParseLine(line);
    std::fclose(file);
    return true;
}

bool CMobTypeTable::ParseLine(std::string_view text) {
    char line[1024];
    size_t length = std::min(text.size(), sizeof line - 1);
    std::memcpy(line, text.data(), length);
    line[length] = 0;
    // A line that holds only a comment is empty after this cut and fails the scan below.
    if (char* hash = std::strchr(line, '#')) *hash = 0;
    int body = 0;
    char word[1024] = {};
    unsigned int flags = 0;
    if (std::sscanf(line, "%d %1023s %x", &body, word, &flags) < 3) return false;
    if (body < 1 || body >= kMobTypeCount) return false;
    for (int32_t type = 0; type < static_cast<int32_t>(std::size(kTypeWords)); ++type) {
        // Only the first letter is compared, in either case, as the five words all start
        // differently: "400 human 0" stores type 3 without flags for body 400.
        if (ToUpperAscii(word[0]) != kTypeWords[type][0]) continue;
        m_Entries[body] = MobTypeEntry{1, type, flags};
        return true;
    }
    return false;
}

void CMobTypeTable::Clear() {
    std::fill(std::begin(m_Entries), std::end(m_Entries), MobTypeEntry{});
}

const MobTypeEntry& CMobTypeTable::Entry(int32_t body) const {
    if (body < 0 || body >= kMobTypeCount) body = 0;
    return m_Entries[body];
}

bool CMobTypeTable::HasFlag(int32_t body, uint32_t flag) const {
    const MobTypeEntry& entry = Entry(body);
    return entry.present && (entry.flags & flag);
}

int32_t CMobTypeTable::GetType(int32_t body) const {
    const MobTypeEntry& entry = Entry(body);
    return entry.present ? entry.type : kMobEquipment;
}

bool CMobTypeTable::IsHuman(int32_t body) const {
    const MobTypeEntry& entry = Entry(body);
    return entry.present && entry.type == kMobHuman;
}

bool CMobTypeTable::IsAnimal(int32_t body) const {
    const MobTypeEntry& entry = Entry(body);
    return entry.present && entry.type == kMobAnimal;
}

bool CMobTypeTable::KeepsAction12(int32_t body) const {
    const MobTypeEntry& entry = Entry(body);
    if (!entry.present) return false;
    return entry.type == kMobHuman || entry.type == kMobEquipment || (entry.flags & 0x1000);
}

bool CMobTypeTable::IsSlicedBody(int32_t body) const {
    // Bodies below 400 need no row; from 400 up, an absent body is not sliced.
    if (body < 400) return true;
    const MobTypeEntry& entry = Entry(body);
    if (!entry.present) return false;
    return entry.type == kMobAnimal || entry.type == kMobMonster || (entry.flags & 0x2000);
}

void EnsureMobTypeTable() {
    if (!g_MobTypeTable) g_MobTypeTable = new CMobTypeTable;
}

CMobTypeTable* GetMobTypeTable() {
    EnsureMobTypeTable();
    return g_MobTypeTable;
}
