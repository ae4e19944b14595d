#pragma once

#include "base/alias_tables.h"

// Art aliases apply only to art the art files lack; loading also adjusts the partial-hue
// flag of static tiles whose alias lacks it.
class CArtAliasTable : public CAliasTable {
public:
    void Load(std::string_view path) override;
    void SetAlias(uint16_t id, const AliasEntry& entry) override;
};

