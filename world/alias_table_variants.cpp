/*
 * Adds the world's rules to the alias tables and loads all of them. LoadAll installs the body
 * rule, creates the table class that fits each slot and has it read its own file. The art table
 * then goes over the static tile data, which must already be loaded for its flags to be adjusted.
 */
#include "world/alias_table_variants.h"

#include <memory>

#include "base/data_file_paths.h"
#include "graphics/pixel/art.h"
#include "world/body_conversions.h"
#include "world/feature_flags.h"
#include "world/tile_data.h"

bool IsBodyInAvailableAnimationSet(uint16_t body) {
    // Sets are numbered from 1; a body counts only if one and the same set is both available and
    // holds it.
    for (int set = 1; set <= kBodyConversionSets; ++set)
        if (IsAnimationSetAvailable(set) && GetBodyConversion(body, set) != -1) return true;
    return false;
}

void CArtAliasTable::Load(std::string_view path) {
    ReadFile(path);
    if (!g_StaticTiledata) return;
    // A partially hued static whose alias is not partially hued loses the flag.
    for (int row = 0; row < kTiledataCount; ++row) {
        if (!(g_StaticTiledata[row].flags & kTileFlagPartialHue)) continue;
        uint16_t resolved = ResolveAlias(static_cast<uint16_t>(row + kFirstStaticArtId), 0);
        // An alias may resolve to an id outside the static range, which has no row in the static
        // tile data to compare with.
        if (resolved < kFirstStaticArtId || resolved - kFirstStaticArtId >= kTiledataCount) continue;
        if (!(g_StaticTiledata[resolved - kFirstStaticArtId].flags & kTileFlagPartialHue))
            g_StaticTiledata[row].flags &= ~kTileFlagPartialHue;
    }
}

void CArtAliasTable::SetAlias(uint16_t id, const AliasEntry& entry) {
    if (GetArtData(id).empty()) StoreEntry(id, entry);
}

bool CAliasTables::LoadAll() {
    // The order must match the table indexes, since the loop uses one index for both.
    static const char* const kFiles[kTableCount] = {"sound.def", "gump.def",  "anim1.def", "anim2.def",
                                                    "anim3.def", "anim4.def", "art.def",   "texterr.def",
                                                    "body.def",  "corpse.def"};
    SetAliasBodyCoverage(IsBodyInAvailableAnimationSet);
    for (int table = 0; table < kTableCount; ++table) {
        if (table == kSound)
            m_Tables[table] = std::make_unique<CSoundAliasTable>();
        else if (table == kArt)
            m_Tables[table] = std::make_unique<CArtAliasTable>();
        else
            m_Tables[table] = std::make_unique<CAliasTable>();
        m_Tables[table]->Load(GetDataFilePath(kFiles[table]));
    }
    return true;
}
