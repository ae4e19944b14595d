// The alias tables as the world applies them: the body rule every table follows, the art
// table that covers only missing art and adjusts the static tiles, and the loading of the ten
// tables (CAliasTables::LoadAll). The tables' format and data are base/alias_tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/alias_tables.h"

// Whether the body is held by an animation set that is available: such a body is drawn from
// there and never aliased. LoadAll installs it as the tables' body rule.
bool IsBodyInAvailableAnimationSet(uint16_t body);

// Art aliases apply only to art the art files lack; loading also adjusts the partial-hue
// flag of static tiles whose alias lacks it.
class CArtAliasTable : public CAliasTable {
public:
    void Load(std::string_view path) override;
    void SetAlias(uint16_t id, const AliasEntry& entry) override;
};
