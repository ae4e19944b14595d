/*
 * Answers questions about a facet from one constant table, indexed by facet number. The numeric
 * getters go through a check that reports a fatal error for a bad index, while the name lookup
 * falls back to the extra last row. The current facet changes through a setter that refuses bad
 * indexes, which is what lets the criminal warning test use it unchecked.
 */
#include "world/facets.h"

#include "base/reports.h"
#include "world/feature_flags.h"

// clang-format off
const FacetRow g_FacetTable[kFacetCount + 1] = {
    {"Vizurav",        6144, 4096, 5120, 4096,  2,  1, 27, 18, 17,  0, 1},
    {"Duvevav",        6144, 4096, 5120, 4096,  2,  1, 28, 20, 19,  0, 0},
    {"Riveroda",       2304, 1600, 2304, 1600, 34, 33, 29, 22, 21, 32, 0},
    {"Zeror",          2560, 2048, 2560, 2048, 41, 40, 30, 24, 23, 39, 0},
    {"Rozeze Rariroz", 1448, 1448, 1448, 1448, 46, 45, 31, 26, 25, 44, 0},
    {"Unknown",           0,    0,    0,    0, -1, -1, -1, -1, -1, -1, 0},
};
// clang-format on

uint8_t g_CurrentFacet = 0;

bool IsValidFacet(int facet) {
    // Row 5 exists in the table but is not a valid facet, so the numeric getters reject it too.
    return facet >= 0 && facet < kFacetCount;
}

bool SetCurrentFacet(int facet) {
    if (!IsValidFacet(facet)) return false;
    // The range check above makes the narrowing lossless; without it 256 would turn into facet 0.
    g_CurrentFacet = static_cast<uint8_t>(facet);
    return true;
}

namespace {

const FacetRow& FacetOrFatal(int facet) {
    // The message gets the index as passed, before anything is read from the table.
    if (!IsValidFacet(facet)) ReportFatal("Unknown facet %d.\n", facet);
    return g_FacetTable[facet];
}

} // namespace

int32_t GetFacetWidth(int facet) {
    return FacetOrFatal(facet).width;
}
int32_t GetFacetHeight(int facet) {
    return FacetOrFatal(facet).height;
}
int32_t GetFacetWrapWidth(int facet) {
    return FacetOrFatal(facet).wrapWidth;
}
int32_t GetFacetWrapHeight(int facet) {
    return FacetOrFatal(facet).wrapHeight;
}
int32_t GetFacetStaticsFileId(int facet) {
    return FacetOrFatal(facet).staticsFile;
}
int32_t GetFacetStaticsIndexFileId(int facet) {
    return FacetOrFatal(facet).staticsIndexFile;
}
int32_t GetFacetMapPatchFileId(int facet) {
    return FacetOrFatal(facet).mapPatchFile;
}
int32_t GetFacetStaticsPatchFileId(int facet) {
    return FacetOrFatal(facet).staticsPatchFile;
}
int32_t GetFacetStaticsPatchIndexFileId(int facet) {
    return FacetOrFatal(facet).staticsPatchIndexFile;
}
int32_t GetFacetMapFileId(int facet) {
    return FacetOrFatal(facet).mapFile;
}

const char* GetFacetName(int facet) {
    return g_FacetTable[IsValidFacet(facet) ? facet : kUnknownFacetRow].name;
}

// Looks for each row's name inside the text, not the reverse, so "Zeror map" gives 3. The result
// may be 5, which must pass IsValidFacet before it goes to a numeric getter.
int FindFacetByName(std::string_view text) {
    for (int row = 0; row <= kUnknownFacetRow; ++row)
        if (text.find(g_FacetTable[row].name) != std::string_view::npos) return row;
    return kUnknownFacetRow;
}

bool IsCriminalWarningFacet() {
    // Tested first, so the override does not depend on the current facet's row.
    if (g_CriminalWarningEverywhere) return true;
    return FacetOrFatal(g_CurrentFacet).criminalWarning != 0;
}
