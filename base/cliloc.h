// Localized strings by number ("cliloc" files) and the substitution of the
// arguments the server sends with a number.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/strings.h"

class CClilocTable {
public:
    // Reads one cliloc file found through the search paths; its texts replace
    // those of the same numbers. False (and an error report) when it is missing.
    bool Load(const char* fileName);
    // The UTF-8 text of a number, or null.
    const std::string* Find(int32_t id) const;
    size_t GetCount() const { return m_Texts.size(); }

private:
    std::map<int32_t, std::string> m_Texts;
};

extern std::unique_ptr<CClilocTable> g_ClilocTable;

// A text longer than this many bytes is cut.
inline constexpr size_t kMaxClilocTextBytes = 4080;

// The text of a number. A missing number gives an error text naming it, or an
// empty text when quiet is exactly 1.
CWideString GetLocalizedString(int32_t id, int32_t reserved = 0, int32_t quiet = 0);
// Substitutes the TAB-separated arguments into the text's "~" tokens ("~1_NAME~"
// takes argument 1, "~#500000~" the text of that number, an argument "#n" the
// text of number n unless literal is set). A bad token turns the whole text into
// an error text.
void FormatLocalizedString(CWideString& text, const char16_t* arguments, int32_t id, bool literal);
