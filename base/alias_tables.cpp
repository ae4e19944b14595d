#include "base/alias_tables.h"

#include <cstdio>

#include "base/ascii_classes.h"
#include "base/byte_order.h"
#include "base/crt_random.h"
#include "base/data_file_paths.h"
#include "base/data_files.h"

CAliasTables g_AliasTables;

namespace {

// A line of a ".def" file is read in pieces of at most this many characters.
constexpr int kAliasLineLength = 254;
constexpr uint16_t kFirstNonBodyId = 0x800;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from pos, wrapped to 32 bits as the C conversions store them into their type.
uint32_t ReadDigits(std::string_view text, size_t& pos) {
    uint32_t value = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        value = value * 10u + static_cast<uint32_t>(text[pos++] - '0');
    return value;
}

// A signed decimal number ("%d" / "%hd"): optional sign, then at least one digit.
bool ReadSignedNumber(std::string_view text, size_t& pos, uint32_t& value) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    if (pos >= text.size() || !IsDigit(text[pos])) return false;
    value = ReadDigits(text, pos);
    if (negative) value = 0u - value;
    return true;
}

AliasBodyCoverage g_AliasBodyCoverage = nullptr;

} // namespace

std::optional<AliasLine> ParseAliasLine(std::string_view line) {
    size_t pos = 0;
    const size_t end = line.size();
    while (pos < end && IsCSpace(line[pos]))
        ++pos;
    if (pos == end || line[pos] == '#') return std::nullopt;

    AliasLine result;
    uint32_t number = 0;
    if (!ReadSignedNumber(line, pos, number)) return std::nullopt;
    result.id = static_cast<uint16_t>(number);

    pos = line.find('{', pos);
    if (pos == std::string_view::npos) return std::nullopt;
    ++pos;
    for (;;) {
        // Anything before a number is skipped, a sign with it; an empty list or a trailing
        // comma ends here at the brace.
        while (pos < end && !IsDigit(line[pos]) && line[pos] != '}')
            ++pos;
        if (pos == end) return std::nullopt;
        if (line[pos] == '}') break;
        result.entry.aliases.push_back(static_cast<uint16_t>(ReadDigits(line, pos)));
        while (pos < end && line[pos] != ',' && line[pos] != '}') {
            if (IsDigit(line[pos])) return std::nullopt; // two numbers without a comma
            ++pos;
        }
        if (pos == end) return std::nullopt;
        if (line[pos] == '}') break;
        ++pos;
    }
    ++pos;

    while (pos < end && !IsDigit(line[pos]) && line[pos] != '-')
        ++pos;
    if (!ReadSignedNumber(line, pos, number)) return std::nullopt;
    result.entry.hue = static_cast<int32_t>(number);

    while (pos < end && IsCSpace(line[pos]))
        ++pos;
    if (pos < end && line[pos] != '#') return std::nullopt;
    return result;
}

void CAliasTable::Load(std::string_view path) {
    ReadFile(path);
}

void CAliasTable::ReadFile(std::string_view path) {
    m_LineCount = 0;
    m_Path = std::string(path);
    FILE* file = std::fopen(m_Path.c_str(), "r");
    if (!file) return;
    char buffer[kAliasLineLength + 1];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::optional<AliasLine> line = ParseAliasLine(buffer);
        if (!line) continue;
        ++m_LineCount;
        // The first line for an id wins.
        if (!HasAlias(line->id)) SetAlias(line->id, line->entry);
    }
    std::fclose(file);
}

bool CAliasTable::HasAlias(uint16_t id) const {
    if (id < kFirstNonBodyId && g_AliasBodyCoverage && g_AliasBodyCoverage(id)) return false;
    return m_Entries.count(id) != 0;
}

void CAliasTable::SetAlias(uint16_t id, const AliasEntry& entry) {
    StoreEntry(id, entry);
}

uint16_t CAliasTable::ResolveAlias(uint16_t id, uint32_t seed) const {
    if (!HasAlias(id)) return id;
    const std::vector<uint16_t>& aliases = m_Entries.at(id).aliases;
    // The pick is the run-time generator's first draw after seeding it with the caller's seed,
    // worked out on a copy of its state: reseeding the shared generator itself would restart
    // every other random sequence (weather, footsteps, dice) from the seed each time something
    // aliased is drawn, that is on every frame, whatever the clock seeded at start.
    const int value = CrtFirstDrawAfterSeed(seed);
    if (aliases.empty()) return id;
    return aliases[static_cast<size_t>(value) % aliases.size()];
}

int32_t CAliasTable::GetAliasHue(uint16_t id) const {
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? 0 : it->second.hue;
}

void CSoundAliasTable::SetAlias(uint16_t id, const AliasEntry& entry) {
    // A sound entry of 40 bytes or less is only its header: no samples.
    const uint8_t* record = GetDataRecord(kRowSoundIdx, id);
    if (!record || static_cast<int32_t>(LoadU32LE(record)) < 0 ||
        static_cast<int32_t>(LoadU32LE(record + 4)) <= 40)
        StoreEntry(id, entry);
}

void SetAliasBodyCoverage(AliasBodyCoverage coverage) {
    g_AliasBodyCoverage = coverage;
}

void CAliasTables::FreeAll() {
    for (auto& table : m_Tables)
        table.reset();
    g_AliasBodyCoverage = nullptr;
}
