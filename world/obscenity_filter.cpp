/*
 * Decodes a word list stored as shifted 16-bit units and masks the listed words in text. Both
 * readers wrap their source in two callables for one shared line loop and return the same static
 * buffer, so a line must be copied before the next read. The narrow filter widens its text, runs
 * the wide filter and copies the result back. Masking swaps unit for unit, so lengths stay the
 * same.
 */
#include "world/obscenity_filter.h"

#include <cstdint>
#include <cstring>

#include "base/byte_order.h"
#include "base/text_search.h"
#include "world/filter_lists.h"

namespace {

char16_t g_ObscenityLine[kObscenityLineSize];

constexpr char16_t kReplacementChars[7] = {u'!', u'@', u'#', u'$', u'%', u'&', u'*'};
constexpr size_t kNarrowFilterLimit = 8191;

// One 16-bit unit of the file with the shift taken off; false at the end.
bool ReadUnit(FILE* file, char16_t& unit) {
    uint8_t bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2) return false;
    unit = static_cast<char16_t>(LoadU16LE(bytes) - 13);
    return true;
}

// The line reader over any source of units: next(unit) reads one, back() steps back one.
template <typename Next, typename Back> const char16_t* ReadLine(Next next, Back back) {
    size_t length = 0;
    char16_t unit = 0;
    while (next(unit)) {
        if (unit == u'\r' || unit == u'\n') {
            // CR LF and LF CR end one line together.
            char16_t following = 0;
            // Looks one unit past the break. After CR CR the second CR is put back and yields an
            // empty line on the next read. back() runs only after a successful next(), so it
            // cannot step before the start.
            if (next(following) && !((following == u'\r' || following == u'\n') && following != unit)) back();
            break;
        }
        // Stops storing at 255 units, which keeps the last slot for the terminator.
        if (length + 1 < kObscenityLineSize) g_ObscenityLine[length++] = unit;
    }
    g_ObscenityLine[length] = 0;
    return g_ObscenityLine;
}

} // namespace

const char16_t* ReadObscenityLine(FILE* file) {
    return ReadLine([file](char16_t& unit) { return file && ReadUnit(file, unit); },
                    [file] { std::fseek(file, -2, SEEK_CUR); });
}

const char16_t* ReadObscenityLine(std::span<const uint8_t> bytes, size_t& used) {
    used = 0;
    return ReadLine(
        [&](char16_t& unit) {
            // An odd last byte counts as the end.
            if (bytes.size() - used < 2) return false;
            unit = static_cast<char16_t>(LoadU16LE(bytes.data() + used) - 13);
            used += 2;
            return true;
        },
        [&] { used -= 2; });
}

void ApplyObscenityFilterWide(char16_t* text) {
    if (!text) return;
    const int32_t count =
        g_ObscenityWordCount < kObscenityWordCapacity ? g_ObscenityWordCount : kObscenityWordCapacity;
    for (int32_t i = 0; i < count; ++i) {
        char16_t word[kObscenityWordSize];
        std::memcpy(word, g_ObscenityWords[i], sizeof word);
        // Ends the copy even when an entry fills its whole slot.
        word[kObscenityWordSize - 1] = 0;
        size_t length = 0;
        while (word[length])
            ++length;
        if (length == 0) continue; // an empty word would match everywhere
        char16_t* from = text;
        for (;;) {
            const int32_t found = SearchWideTextNoCase(word, from);
            if (found < 0) break;
            char16_t* hit = from + found;
            // The mask depends on the character: 'd' is 100, 100 % 7 is 2, giving '#'. The search
            // resumes behind the masked part.
            for (size_t k = 0; k < length; ++k)
                hit[k] = kReplacementChars[hit[k] % 7];
            from = hit + length;
        }
    }
}

void ApplyObscenityFilter(char* text) {
    if (!text) return;
    static char16_t wide[kNarrowFilterLimit + 1];
    size_t length = 0;
    while (length < kNarrowFilterLimit && text[length]) {
        // Without the cast to unsigned, a signed char above 0x7F would widen to 0xFFxx.
        wide[length] = static_cast<uint8_t>(text[length]);
        ++length;
    }
    wide[length] = 0;
    ApplyObscenityFilterWide(wide);
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(wide[i] & 0xFF);
}
