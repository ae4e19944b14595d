// Named string tables in IFF form ("intro", "chat", "gt_0000" ...), one per name
// and language, loaded on first use with fallbacks to the current and the
// default language.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings.h"

class CStringTable {
public:
    // Reads name.code (or the same in the "language" folder); without exact, the
    // current and then the default language's file when that is missing.
    bool Load(std::string_view name, std::string_view code, std::string_view file, bool exact);

    int32_t GetCount() const { return m_Count; }
    // By index, or, when the table has keys, the string whose keys hold the number.
    const CWideString* GetString(int32_t number) const;
    // The first string whose id range holds the id, and its index (-1 when none).
    const CWideString* FindByIdRange(int32_t id, int32_t& index) const;

    const std::string& GetName() const { return m_Name; }
    const std::string& GetLanguageCode() const { return m_LanguageCode; }
    const std::string& GetFileIdentity() const { return m_FileIdentity; }
    int32_t GetCharacterSize() const { return m_CharacterSize; }
    bool HasPositions() const { return !m_PositionX.empty(); }
    int32_t GetPositionX(int32_t i) const { return At(m_PositionX, i); }
    int32_t GetPositionY(int32_t i) const { return At(m_PositionY, i); }
    int32_t GetColor(int32_t i) const { return At(m_Colors, i); }
    int32_t GetFont(int32_t i) const { return At(m_Fonts, i); }

    std::unique_ptr<CStringTable> m_Next; // link in g_StringTables

private:
    struct KeyEntry {
        int32_t index = 0;
        std::vector<int32_t> keys;
    };
    static int32_t At(const std::vector<int32_t>& values, int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : 0;
    }
    bool Parse(const std::vector<uint8_t>& image);

    std::string m_Name;
    std::string m_LanguageCode;
    std::string m_FileIdentity;
    int32_t m_CharacterSize = 0;
    int32_t m_Count = 0;
    std::vector<std::unique_ptr<CWideString>> m_Strings;
    std::vector<int32_t> m_FirstIds, m_LastIds;
    std::vector<int32_t> m_PositionX, m_PositionY;
    std::vector<int32_t> m_Colors;
    std::vector<int32_t> m_Fonts;
    std::vector<KeyEntry> m_Keys;
};

// Loaded tables, newest first.
extern std::unique_ptr<CStringTable> g_StringTables;

// The table, loading it when needed; null when no file is found (the program
// ends when required is set). reload replaces a loaded table.
CStringTable* OpenStringTable(std::string_view name, std::string_view code, std::string_view file,
                              bool reload, bool required, bool exact);
// A loaded table of that name, language and identity; without exact, also one of
// the current or the default language.
CStringTable* FindStringTable(std::string_view name, std::string_view code, std::string_view file,
                              bool exact);
// Destroys every loaded table.
void DestroyStringTables();
