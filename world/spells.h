// Spells: the table of every spell with its name, reagents and words of power, the numbers
// each spell carries (circle, mana, tithing, minimum skill, icon art, text ids), the spells
// a spellbook holds, the server's content and highlight messages and the casting requests.
#pragma once

#include <cstdint>
#include <span>

// Spell ids run in schools: 1-64, 101-117, 201-210, 401-406, 501-508 (school 4 has none).
inline constexpr int32_t kSpellCount = 105;

// The last spell cast with the remember flag, -1 for none (the macro "LastSpell").
extern int32_t g_LastSpell;

void BuildSpellTable();
int32_t GetSpellCount();
// The id of the n-th spell in id order; -1 for n outside 0 to count - 1.
int32_t GetSpellIdAt(int32_t n);
// The texts of a spell; "Bad Spell" for an id not in the table. Reagents hold one per line.
const char* GetSpellName(int32_t id);
const char* GetSpellReagents(int32_t id);
const char* GetSpellWords(int32_t id);

// The school of a spell id (1, 2, 3, 5 or 6), 0 for an id in none.
int32_t GetSpellSchool(int32_t id);
// Circles count from 1; an id in no school is in circle 1.
int32_t GetSpellCircle(int32_t id);
int32_t GetSpellbookIndexPageCount(int32_t school);
int32_t GetSpellIconGumpId(int32_t id);
int32_t GetSpellIconGumpIdLarge(int32_t id);
int32_t GetSpellClilocId(int32_t id);
int32_t GetSpellInfoClilocId(int32_t id);
int32_t GetSpellTithingCost(int32_t id);
int32_t GetSpellManaCost(int32_t id);
int32_t GetSpellMinSkill(int32_t id);

// The school a spellbook graphic belongs to; 0 for any other graphic.
int32_t GetSpellbookSchool(uint16_t graphic);

// Asks the server to cast: with the book when bookSerial is not 0. remember makes the spell
// the last spell.
void CastSpell(int32_t id, uint32_t bookSerial, bool remember);
// Asks the server to open the spellbook of a school (1, 2, 3, 5 or 6); others send nothing.
void OpenSpellbookBySchool(int32_t school);

// The spells of the spellbook with the serial: bit b of flags[k] holds spell first + 8k + b.
// Open spellbook windows are refreshed.
void SetSpellbookContent(uint32_t serial, int32_t first, std::span<const uint8_t, 8> flags);
// The server's highlight of a spell; an id outside the table is ignored.
void SetSpellHighlight(int32_t id, bool on);

// Whether the server highlights the spell; an id asked for the first time is kept as off.
bool IsSpellHighlighted(int32_t id);
// Spell ids from files and messages: true for an id in the table.
bool IsKnownSpell(int32_t id);

// The highlights forgotten and no last spell (tests, and the module's reset).
void ResetSpellState();
