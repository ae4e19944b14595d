/*
 * Loads string tables from IFF files and keeps them in a linked list in which each table owns the
 * next one. OpenStringTable searches the list first and reads a file only when no table fits, then
 * puts the new table at the head. Parse fills parallel arrays that share one index, so text, id
 * range, position, colour and font of a string are found at the same place. Callers get plain
 * pointers into the list, which stay valid until the table is replaced by a reload or all tables
 * are destroyed.
 */
#include "base/string_tables.h"

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "base/file_manager.h"
#include "base/iff_reader.h"
#include "base/languages.h"
#include "base/reports.h"

std::unique_ptr<CStringTable> g_StringTables;

namespace {

constexpr size_t kInfoTextSize = 512;
constexpr int32_t kMaxKeysPerString = 1000;

// The name "intro" with code "eng" gives "intro.eng", tried as it stands and then under
// "language\". A file of zero bytes counts as not found, so the search goes on.
bool ReadTableFile(std::string_view name, std::string_view code, std::vector<uint8_t>& image) {
    const std::string file = std::string(name) + "." + std::string(code);
    return ReadWholeFile(file, image) > 0 || ReadWholeFile("language\\" + file, image) > 0;
}

std::string ReadInfoText(CIffReader& reader) {
    char buffer[kInfoTextSize];
    reader.ReadString(buffer);
    return buffer;
}

// The code's first three characters, as tables are compared by them.
std::string_view CodePrefix(std::string_view code) {
    return code.substr(0, 3);
}

// Only three characters of the code count, so "engl" matches "ENG", while name and identity must
// agree in full apart from case. The table's code and identity are those read from its file, not
// those the caller asked for.
bool Matches(const CStringTable& table, std::string_view name, std::string_view code, std::string_view file) {
    return EqualsIgnoreCase(table.GetName(), name) &&
           EqualsIgnoreCase(CodePrefix(table.GetLanguageCode()), CodePrefix(code)) &&
           EqualsIgnoreCase(table.GetFileIdentity(), file);
}

CStringTable* FindWithCode(std::string_view name, std::string_view code, std::string_view file) {
    for (CStringTable* table = g_StringTables.get(); table; table = table->m_Next.get())
        if (Matches(*table, name, code, file)) return table;
    return nullptr;
}

void Unlink(CStringTable* victim) {
    for (std::unique_ptr<CStringTable>* link = &g_StringTables; *link; link = &(*link)->m_Next) {
        if (link->get() == victim) {
            // The rest of the chain is taken out of the victim first. Otherwise destroying the
            // victim would destroy the tables it owns: with A, B, C and victim B, C is held in
            // rest while B goes, and then hangs on A.
            std::unique_ptr<CStringTable> rest = std::move(victim->m_Next);
            *link = std::move(rest); // destroys the victim
            return;
        }
    }
}

} // namespace

bool CStringTable::Load(std::string_view name, std::string_view code, std::string_view file, bool exact) {
    (void)file;
    std::vector<uint8_t> image;
    // The order is the requested language, the current one, then the default one; exact stops
    // after the first.
    if (!ReadTableFile(name, code, image)) {
        if (exact) return false;
        if (!ReadTableFile(name, GetLanguageCode(), image) &&
            !ReadTableFile(name, GetDefaultLanguageCode(), image))
            return false;
    }
    // The name comes from the caller, as none is read from the file; FindWithCode compares against
    // it later.
    m_Name.assign(name);
    Parse(image);
    return true;
}

bool CStringTable::Parse(const std::vector<uint8_t>& image) {
    CIffReader reader(image);
    if (!reader.EnterForm(IffTag("DATA")) || !reader.EnterForm(IffTag("LANG"))) return false;
    if (reader.EnterChunk(IffTag("INFO"))) {
        m_LanguageCode = ReadInfoText(reader);
        m_CharacterSize = static_cast<int32_t>(reader.ReadInt32(false));
        reader.ReadInt32(false);
        m_FileIdentity = ReadInfoText(reader);
        reader.ReadInt32(false);
        m_Count = static_cast<int32_t>(reader.ReadInt32(false));
        reader.ExitChunk(IffTag("INFO"));
    }
    // No table holds more strings than its file has bytes.
    if (m_Count < 0) m_Count = 0;
    // This bounds the allocations below when the stored count is too large: a 4000-byte file that
    // claims a million strings gets 4000 slots. The count must be settled before the chunk loop,
    // because the arrays there are sized by it.
    if (static_cast<size_t>(m_Count) > image.size()) m_Count = static_cast<int32_t>(image.size());
    const size_t count = static_cast<size_t>(m_Count);
    m_Strings.resize(count);

    auto readInts = [&](std::vector<int32_t>& out) {
        out.resize(count);
        for (int32_t& value : out)
            value = static_cast<int32_t>(reader.ReadInt32(false));
    };

    reader.ForEachChunk([&](uint32_t tag) {
        if (tag == IffTag("TEXT")) {
            std::span<const uint8_t> bytes = reader.GetRemainingBytes();
            size_t pos = 0;
            // Strings lie back to back, each with its own terminator. With one-byte characters,
            // the bytes A B 0 C 0 give "AB" and move pos to 3, then give "C" and move it to 5.
            // When the bytes run out early, or the character size is neither 1 nor 2, the
            // remaining slots stay null, and the lookups can return that null.
            for (size_t i = 0;
                 i < count && pos < bytes.size() && (m_CharacterSize == 1 || m_CharacterSize == 2); ++i) {
                std::u16string text;
                if (m_CharacterSize == 1) {
                    while (pos < bytes.size() && bytes[pos])
                        text += static_cast<char16_t>(bytes[pos++]);
                    pos += 1;
                } else {
                    // Testing pos + 1 keeps a lone last byte from being read as half of a
                    // character.
                    while (pos + 1 < bytes.size() && LoadU16LE(bytes.data() + pos)) {
                        text += static_cast<char16_t>(LoadU16LE(bytes.data() + pos));
                        pos += 2;
                    }
                    pos += 2;
                }
                m_Strings[i] = std::make_unique<CWideString>(text.c_str());
            }
        } else if (tag == IffTag("TIME")) {
            // Both ends of an id range are stored, and FindByIdRange treats both as inside it.
            m_FirstIds.resize(count);
            m_LastIds.resize(count);
            for (size_t i = 0; i < count; ++i) {
                m_FirstIds[i] = static_cast<int32_t>(reader.ReadInt32(false));
                m_LastIds[i] = static_cast<int32_t>(reader.ReadInt32(false));
            }
        } else if (tag == IffTag("POSN")) {
            m_PositionX.resize(count);
            m_PositionY.resize(count);
            for (size_t i = 0; i < count; ++i) {
                m_PositionX[i] = static_cast<int32_t>(reader.ReadInt32(false));
                m_PositionY[i] = static_cast<int32_t>(reader.ReadInt32(false));
            }
        } else if (tag == IffTag("COLR")) {
            m_Colors.resize(count);
            for (int32_t& colour : m_Colors) {
                const int32_t red = static_cast<int32_t>(reader.ReadInt32(false));
                const int32_t green = static_cast<int32_t>(reader.ReadInt32(false));
                const int32_t blue = static_cast<int32_t>(reader.ReadInt32(false));
                // The parts are packed as red, green, blue from the high byte down: 255, 128, 0
                // becomes 0xFF8000. The sum is done unsigned so that odd values wrap instead of
                // overflowing a signed integer.
                colour =
                    static_cast<int32_t>(static_cast<uint32_t>(red) * 65536u +
                                         static_cast<uint32_t>(green) * 256u + static_cast<uint32_t>(blue));
            }
        } else if (tag == IffTag("FONT")) {
            readInts(m_Fonts);
        } else if (tag == IffTag("TKEY")) {
            m_Keys.resize(count);
            for (KeyEntry& entry : m_Keys) {
                // A record starts with two four-byte numbers, the string index and the key count.
                // Entries left unread keep an empty key list and so never match in GetString.
                if (reader.GetRemaining() < 8) break;
                entry.index = static_cast<int32_t>(reader.ReadInt32(false));
                const uint32_t keyCount = reader.ReadInt32(false);
                // Keys beyond the thousandth, or beyond the chunk, are skipped.
                for (uint32_t k = 0; k < keyCount && reader.GetRemaining() >= 4; ++k) {
                    // The key is read even when it is not kept, so that the reader stands at the
                    // start of the next record.
                    const int32_t key = static_cast<int32_t>(reader.ReadInt32(false));
                    if (k < static_cast<uint32_t>(kMaxKeysPerString)) entry.keys.push_back(key);
                }
            }
        }
    });
    return true;
}

// Once a table has keys, the number is looked up only among them and is no longer an index. The
// first entry that holds the key decides; if its index is out of range the result is null and no
// later entry is tried.
const CWideString* CStringTable::GetString(int32_t number) const {
    if (m_Keys.empty()) {
        if (number < 0 || number >= m_Count) return nullptr;
        return m_Strings[static_cast<size_t>(number)].get();
    }
    for (const KeyEntry& entry : m_Keys) {
        for (int32_t key : entry.keys) {
            if (key != number) continue;
            if (entry.index < 0 || entry.index >= m_Count) return nullptr;
            return m_Strings[static_cast<size_t>(entry.index)].get();
        }
    }
    return nullptr;
}

// Ranges may overlap, and the lowest index wins. The result can be null although index is valid,
// when the text of that string was not in the file.
const CWideString* CStringTable::FindByIdRange(int32_t id, int32_t& index) const {
    for (size_t i = 0; i < m_FirstIds.size(); ++i) {
        if (m_FirstIds[i] <= id && id <= m_LastIds[i]) {
            index = static_cast<int32_t>(i);
            return m_Strings[i].get();
        }
    }
    index = -1;
    return nullptr;
}

CStringTable* FindStringTable(std::string_view name, std::string_view code, std::string_view file,
                              bool exact) {
    if (CStringTable* table = FindWithCode(name, code, file)) return table;
    if (exact) return nullptr;
    if (CStringTable* table = FindWithCode(name, GetLanguageCode(), file)) return table;
    return FindWithCode(name, GetDefaultLanguageCode(), file);
}

CStringTable* OpenStringTable(std::string_view name, std::string_view code, std::string_view file,
                              bool reload, bool required, bool exact) {
    // Dropping the old table makes every pointer to it or to its strings invalid. The lookup is
    // not exact, so the table dropped can be one in the current or default language.
    if (reload)
        if (CStringTable* old = FindStringTable(name, code, file, false)) Unlink(old);
    if (CStringTable* table = FindStringTable(name, code, file, exact)) return table;
    auto table = std::make_unique<CStringTable>();
    if (!table->Load(name, code, file, exact)) {
        // ReportFatal does not return, so a null result reaches only callers that left required
        // unset.
        if (required) ReportFatal("%s", "");
        return nullptr;
    }
    // The old head must be handed to the new table before g_StringTables is overwritten. The
    // newest table is then the first that a search meets.
    table->m_Next = std::move(g_StringTables);
    g_StringTables = std::move(table);
    return g_StringTables.get();
}

void DestroyStringTables() {
    // One by one, so a long chain is not destroyed by deep recursion.
    while (g_StringTables)
        g_StringTables = std::move(g_StringTables->m_Next);
}
