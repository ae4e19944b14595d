// The facets of the world: their sizes, wrap sizes and data files, and the current facet.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kFacetCount = 5;
inline constexpr int kUnknownFacetRow = 5;

struct FacetRow {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t wrapWidth;
    int32_t wrapHeight;
    // Rows of the data-file table, -1 for none.
    int32_t staticsFile;
    int32_t staticsIndexFile;
    int32_t mapPatchFile;
    int32_t staticsPatchFile;
    int32_t staticsPatchIndexFile;
    int32_t mapFile;
    int32_t criminalWarning;
};

// Rows 0 to 4 are the facets; row 5 stands for any other index.
extern const FacetRow g_FacetTable[kFacetCount + 1];
// Only ever holds a valid facet: set it through SetCurrentFacet.
extern uint8_t g_CurrentFacet;

bool IsValidFacet(int facet);
// Takes a facet from the server; an index outside 0 to 4 is refused (false) and the
// current facet stays.
bool SetCurrentFacet(int facet);

// Columns of facets 0 to 4; any other index is a fatal "Unknown facet %d.\n". Indexes from
// outside (the server, data files) are checked with IsValidFacet before they get here.
int32_t GetFacetWidth(int facet);
int32_t GetFacetHeight(int facet);
int32_t GetFacetWrapWidth(int facet);
int32_t GetFacetWrapHeight(int facet);
int32_t GetFacetStaticsFileId(int facet);
int32_t GetFacetStaticsIndexFileId(int facet);
int32_t GetFacetMapPatchFileId(int facet);
int32_t GetFacetStaticsPatchFileId(int facet);
int32_t GetFacetStaticsPatchIndexFileId(int facet);
int32_t GetFacetMapFileId(int facet);

// "Unknown" outside 0 to 4.
const char* GetFacetName(int facet);
// The first row (0 to 5) whose name occurs in the text, case-sensitive; 5 when none does.
int FindFacetByName(std::string_view text);
// True everywhere while the character list asked for it, else the current facet's flag.
bool IsCriminalWarningFacet();
