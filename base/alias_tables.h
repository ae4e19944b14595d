// Alias tables: substitutes for content ids that an installation lacks, read from the ten
// ".def" files of the installation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AliasEntry {
    std::vector<uint16_t> aliases;
    int32_t hue = 0;
};

// One accepted data line of a ".def" file.
struct AliasLine {
    uint16_t id = 0;
    AliasEntry entry;
};

// Accepts or rejects one line (comments and blank lines are rejected too).
std::optional<AliasLine> ParseAliasLine(std::string_view line);

class CAliasTable {
public:
    virtual ~CAliasTable() = default;

    virtual void Load(std::string_view path);
    virtual bool HasAlias(uint16_t id) const;
    virtual void SetAlias(uint16_t id, const AliasEntry& entry);

    // The id itself when it has no alias, else one of its aliases picked by the seed: the
    // same id and seed always give the same alias: the run-time generator's first draw after
    // that seed picks it. The shared generator's own state is left alone.
    uint16_t ResolveAlias(uint16_t id, uint32_t seed) const;
    // The hue stored with an aliased id (0 for an id without entry).
    int32_t GetAliasHue(uint16_t id) const;

    int GetLineCount() const { return m_LineCount; }
    const std::string& GetPath() const { return m_Path; }

protected:
    void ReadFile(std::string_view path);
    void StoreEntry(uint16_t id, const AliasEntry& entry) { m_Entries[id] = entry; }

private:
    std::map<uint16_t, AliasEntry> m_Entries;
    std::string m_Path;
    int m_LineCount = 0;
};

// Sound aliases apply only to sounds without usable data of their own.
class CSoundAliasTable : public CAliasTable {
public:
    void SetAlias(uint16_t id, const AliasEntry& entry) override;
};

// Ids below 0x800 are bodies too, in every table: a body that an available animation set
// holds is drawn from there and never aliased. The world model owns the body conversions and
// the feature flags that answer this, and installs the answer when it loads the tables;
// without one no body is covered.
using AliasBodyCoverage = bool (*)(uint16_t body);
void SetAliasBodyCoverage(AliasBodyCoverage coverage);

class CAliasTables {
public:
    enum Table { kSound, kGump, kAnim1, kAnim2, kAnim3, kAnim4, kArt, kTexErr, kBody, kCorpse, kTableCount };

    // Creates the ten tables and loads each from its file in the install folder; a missing
    // file leaves its table empty. Defined in world/alias_table_variants.cpp: the art table
    // and the body rule need the world's tile data and body conversions.
    bool LoadAll();
    // Also forgets the body rule that LoadAll installed.
    void FreeAll();

    CAliasTable* Get(Table table) const { return m_Tables[table].get(); }

private:
    std::unique_ptr<CAliasTable> m_Tables[kTableCount];
};

extern CAliasTables g_AliasTables;
