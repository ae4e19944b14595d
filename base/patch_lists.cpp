/*
 * Reads each facet's patch lists into maps from block number to position in the list, and answers
 * lookups from them. The counts must be set before LoadDiffLists, because they limit how many
 * entries are read; a count of zero leaves that list empty.
 */
#include "base/patch_lists.h"

#include <cstdio>
#include <map>
#include <string>

#include "base/byte_order.h"
#include "base/data_file_paths.h"
#include "base/reports.h"

uint32_t g_StaticsPatchCounts[kPatchListFacetCount] = {};
uint32_t g_MapPatchCounts[kPatchListFacetCount] = {};

namespace {

std::map<uint32_t, int32_t> g_MapPatches[kPatchListFacetCount];
std::map<uint32_t, int32_t> g_StaticsPatches[kPatchListFacetCount];

// The terrain code asks for the same block many times in a row.
struct MapDiffCache {
    // No facet that passes CheckFacet equals -1, so a fresh cache cannot match. The 64-bit fields
    // also keep block 0xFFFFFFFF distinct from -1.
    int64_t facet = -1;
    int64_t block = -1;
    int32_t result = -1;
};
MapDiffCache g_MapDiffCache;

// With the words 500, 20, 500 and a count of 3, block 20 maps to 1 and block 500 to 2, since a
// later duplicate replaces the earlier one. A missing file leaves the list empty, and a short one
// ends it at its last whole word.
void LoadDiffList(const char* format, int facet, uint32_t count, std::map<uint32_t, int32_t>& patches) {
    patches.clear();
    char name[32];
    std::snprintf(name, sizeof name, format, facet);
    FILE* file = std::fopen(GetDataFilePath(name).c_str(), "rb");
    if (!file) return;
    uint8_t word[4];
    for (uint32_t i = 0; i < count && i <= INT32_MAX && std::fread(word, 1, sizeof word, file) == sizeof word;
         ++i)
        patches[LoadU32LE(word)] = static_cast<int32_t>(i);
    std::fclose(file);
}

void CheckFacet(int facet) {
    if (facet < 0 || facet >= kPatchListFacetCount) ReportFatal("Facet %d is not a valid facet.\n", facet);
}

} // namespace

void LoadDiffLists() {
    for (int facet = 0; facet < kPatchListFacetCount; ++facet)
        LoadDiffList("stadifl%d.mul", facet, g_StaticsPatchCounts[facet], g_StaticsPatches[facet]);
    for (int facet = 0; facet < kPatchListFacetCount; ++facet)
        LoadDiffList("mapdifl%d.mul", facet, g_MapPatchCounts[facet], g_MapPatches[facet]);
    // Cached answers come from the old lists and must go with them.
    g_MapDiffCache = MapDiffCache{};
}

void FreeDiffLists() {
    for (int facet = 0; facet < kPatchListFacetCount; ++facet) {
        g_StaticsPatchCounts[facet] = g_MapPatchCounts[facet] = 0;
        g_StaticsPatches[facet].clear();
        g_MapPatches[facet].clear();
    }
    g_MapDiffCache = MapDiffCache{};
}

int32_t FindMapDiff(uint32_t block, int facet) {
    // Must come before the facet is used as an array index.
    CheckFacet(facet);
    if (g_MapDiffCache.facet == facet && g_MapDiffCache.block == block) return g_MapDiffCache.result;
    auto it = g_MapPatches[facet].find(block);
    int32_t result = it == g_MapPatches[facet].end() ? -1 : it->second;
    // Misses are cached too, as -1.
    g_MapDiffCache = {facet, block, result};
    return result;
}

int32_t FindStaticsDiff(uint32_t block, int facet) {
    CheckFacet(facet);
    auto it = g_StaticsPatches[facet].find(block);
    return it == g_StaticsPatches[facet].end() ? -1 : it->second;
}
