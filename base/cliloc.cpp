/*
 * Loads numbered UTF-8 texts from a binary file into a map and turns them into wide strings.
 * GetLocalizedString reads the global table, which has to be created and loaded first.
 * FormatLocalizedString then fills in the tokens of a text and calls GetLocalizedString again
 * where a token or argument names another number. Texts fetched that way go in as they are: tokens
 * inside them are not expanded.
 */
#include "base/cliloc.h"

#include <cstdio>
#include <vector>

#include "base/byte_order.h"
#include "base/file_manager.h"
#include "base/reports.h"
#include "base/text_utf16.h"
#include "base/text_utf8.h"

std::unique_ptr<CClilocTable> g_ClilocTable;

namespace {

constexpr size_t kClilocHeaderBytes = 6;
// In UTF-16 units, without the terminator. A stored text of at most 4080 bytes of UTF-8 decodes to
// no more units than that, so it fits.
constexpr int32_t kDecodeBufferSize = 8191;
constexpr size_t kMaxArguments = 32;
constexpr int32_t kFirstTokenId = 500000;
constexpr int32_t kLastTokenId = 1999999;

// Numbers whose arguments are always shown as sent, never looked up.
constexpr int32_t kLiteralArgumentIds[] = {1041473, 1041509, 1041601, 1043305, 1046414, 1050045, 1060802,
                                           1060804, 1060805, 1060806, 1061112, 1061639, 1062449, 1062452,
                                           1062453, 1062454, 1062481, 1062498, 1070722};

bool IsLiteralArgumentId(int32_t id) {
    for (int32_t literal : kLiteralArgumentIds)
        if (literal == id) return true;
    return false;
}

bool IsTokenId(int32_t id) {
    return id >= kFirstTokenId && id <= kLastTokenId;
}

int32_t ParseNumber(const std::u16string& text) {
    return ParseWideInt(text.c_str());
}

// Replaces the whole text; number is the rejected value and id the text being formatted, as in
// "... Out of Range : 40 : 1041522".
void SetErrorText(CWideString& text, const char* message, int32_t number, int32_t id) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s%d : %d", message, number, id);
    text.AssignNarrow(buffer);
}

} // namespace

bool CClilocTable::Load(const char* fileName) {
    std::vector<uint8_t> bytes;
    FILE* file = OpenFileOnSearchPaths(fileName, "rb");
    if (!file) {
        ReportError("Couldn't open file (%s)!", fileName);
        return false;
    }
    uint8_t block[4096];
    for (size_t got; (got = ReadOpenFile(block, 1, sizeof block, file)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    CloseOpenFile(file);

    // Fewer than 7 bytes left cannot hold a record's fixed part, so such a tail is ignored.
    size_t pos = kClilocHeaderBytes;
    // Record: number (32-bit), a flag byte, a 16-bit length, that many bytes of UTF-8.
    while (pos + 7 <= bytes.size()) {
        const int32_t id = static_cast<int32_t>(LoadU32LE(bytes.data() + pos));
        const size_t length = LoadU16LE(bytes.data() + pos + 5);
        pos += 7;
        // The last record may claim more than the file holds: it ends with the file.
        const size_t available = std::min(length, bytes.size() - pos);
        const size_t kept = std::min(available, kMaxClilocTextBytes);
        m_Texts[id].assign(reinterpret_cast<const char*>(bytes.data() + pos), kept);
        // Steps over all the bytes the record claims, not just those kept; otherwise the rest of a
        // cut text would be read as the next record.
        pos += available;
    }
    return true;
}

const std::string* CClilocTable::Find(int32_t id) const {
    auto it = m_Texts.find(id);
    return it == m_Texts.end() ? nullptr : &it->second;
}

CWideString GetLocalizedString(int32_t id, int32_t reserved, int32_t quiet) {
    (void)reserved;
    // A table not yet created counts as a missing number.
    const std::string* text = g_ClilocTable ? g_ClilocTable->Find(id) : nullptr;
    if (!text) {
        if (quiet == 1) return CWideString(u"");
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "Error (MegaCliloc) : StringId Not Found : %d", id);
        return CWideString(buffer);
    }
    static char16_t s_Decoded[kDecodeBufferSize + 1];
    Utf8ToWide(s_Decoded, text->c_str(), kDecodeBufferSize);
    return CWideString(s_Decoded);
}

void FormatLocalizedString(CWideString& text, const char16_t* arguments, int32_t id, bool literal) {
    // Without arguments the text stays untouched, its "~" tokens included.
    if (!arguments || !arguments[0] || !text.GetText()) return;
    if (IsLiteralArgumentId(id)) literal = true;

    // Arguments are separated by TABs; a TAB at the very end adds none. Arguments
    // beyond the 32nd are not used.
    std::vector<std::u16string> args(1);
    // Two TABs in a row make an empty argument, which keeps later ones in place: "a", TAB, TAB,
    // "b" gives three arguments, the second empty.
    for (const char16_t* p = arguments; *p; ++p) {
        if (*p != u'\t') {
            args.back() += *p;
        } else if (p[1]) {
            if (args.size() == kMaxArguments) break;
            args.emplace_back();
        }
    }

    const std::u16string source(text.GetText(), static_cast<size_t>(text.GetLength()));
    std::u16string out;
    for (size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        // A "~" after a backslash is plain text, and the backslash has already been copied to the
        // output too.
        if (c != u'~' || (i > 0 && source[i - 1] == u'\\')) {
            out += c;
            continue;
        }
        const size_t close = source.find(u'~', i + 1);
        if (close == std::u16string::npos) {
            // An unfinished token stays as it is.
            out.append(source, i, std::u16string::npos);
            break;
        }
        const std::u16string token = source.substr(i + 1, close - i - 1);
        if (!token.empty() && token[0] == u'#') {
            const int32_t number = ParseNumber(token.substr(1));
            if (!IsTokenId(number))
                return SetErrorText(text, "Error (TID): Token Out of Range : ", number, id);
            // Called without quiet, so an in-range number that has no text puts its error text
            // into the result.
            const CWideString looked = GetLocalizedString(number);
            if (looked.GetText()) out += looked.GetText();
        } else {
            const int32_t number = ParseNumber(token);
            // Tokens count from 1: with two arguments sent, "~2_NAME~" takes args[1] and
            // "~3_NAME~" is an error.
            if (number < 1 || static_cast<size_t>(number) > args.size())
                return SetErrorText(text, "Error (TID): Token Out of Range : ", number, id);
            const std::u16string& argument = args[static_cast<size_t>(number) - 1];
            // "#1041522" is replaced by the text of that number, or copied as sent when literal is
            // set. Outside 500000 to 1999999 it fails the whole text.
            if (!argument.empty() && argument[0] == u'#' && !literal) {
                const int32_t provided = ParseNumber(argument.substr(1));
                if (!IsTokenId(provided))
                    return SetErrorText(text, "Error (TID): Provided Token Out of Range : ", provided, id);
                const CWideString looked = GetLocalizedString(provided);
                if (looked.GetText()) out += looked.GetText();
            } else {
                out += argument;
            }
        }
        // The loop's own step then passes the closing "~", so it does not open another token.
        i = close;
    }
    text.Assign(out.c_str());
}
