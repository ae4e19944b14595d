/*
 * Measures, copies, converts, compares, parses and formats zero-terminated texts, mostly in
 * buffers the caller supplies. The unbounded appends find the destination's terminator by a length
 * scan and pass that position to the matching copy, so the destination must be terminated
 * beforehand. The comparisons share one ordering helper, and the decimal and hexadecimal parsers
 * share one loop that differs only in its base.
 */
#include "base/text_utf16.h"

#include "base/ascii_case.h"
#include "platform/message_box.h"

#include <cstring>

int32_t g_SpaceWidth = 8;
uint8_t g_UnicodeTextMode = 0;

namespace {

// Callers pass only units that differ; equal ones would give 1.
int32_t CompareUnits(char16_t a, char16_t b) {
    return a < b ? -1 : 1;
}

// Digit value of c in the given base, or -1.
int32_t DigitValue(char16_t c, int32_t base) {
    int32_t value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value;
}

// Unsigned arithmetic so that overflow wraps the way the settings files and
// server texts have always been read, without undefined behaviour.
int32_t ParseWideNumber(const char16_t* text, int32_t base) {
    if (!text) return 0;
    uint32_t value = 0;
    bool negative = false;
    for (; *text; ++text) {
        if (*text == u'-') {
            // The sign is a toggle applied at the end, so "1-2" reads as -12 and "-1-2" as 12.
            negative = !negative;
            continue;
        }
        if (*text == u'+') continue;
        int32_t digit = DigitValue(*text, base);
        if (digit < 0) break;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

} // namespace

int32_t WideTextLength(const char16_t* text) {
    int32_t length = 0;
    while (text[length])
        ++length;
    return length;
}

void CopyWideText(char16_t* destination, const char16_t* source) {
    // The length is taken before anything is written and memmove allows overlap, so a text can be
    // shifted within its own buffer or, given room, appended to itself.
    std::memmove(destination, source, (static_cast<size_t>(WideTextLength(source)) + 1) * sizeof(char16_t));
}

void CopyWideTextN(char16_t* destination, const char16_t* source, int32_t n) {
    if (!destination || !source) return;
    int32_t i = 0;
    // The count is tested first, so a source without a terminator is not read beyond its first n
    // characters.
    for (; i < n && source[i]; ++i)
        destination[i] = source[i];
    destination[i] = 0;
}

std::unique_ptr<char16_t[]> DuplicateWideText(const char16_t* text) {
    size_t size = static_cast<size_t>(WideTextLength(text)) + 1;
    auto copy = std::make_unique_for_overwrite<char16_t[]>(size);
    std::memcpy(copy.get(), text, size * sizeof(char16_t));
    return copy;
}

void AppendWideText(char16_t* destination, const char16_t* source) {
    CopyWideText(destination + WideTextLength(destination), source);
}

void AppendWideTextN(char16_t* destination, const char16_t* source, int32_t n) {
    if (n <= 0) return;
    // The existing text is scanned only inside the buffer, so an unterminated
    // destination is cut rather than overrun.
    int32_t length = 0;
    // With n = 5, "abc" plus "xy" stops at length 4 and gives "abcx" with the terminator in slot
    // 4.
    while (length < n - 1 && destination[length])
        ++length;
    for (; length < n - 1 && *source; ++source)
        destination[length++] = *source;
    destination[length] = 0;
}

void WidenText(char16_t* destination, const char* source) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    while ((*destination++ = WidenChar(*bytes++)) != 0) {
    }
}

void WidenTextN(char16_t* destination, const char* source, int32_t n) {
    if (!destination || !source) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    int32_t i = 0;
    for (; i < n && bytes[i]; ++i)
        destination[i] = WidenChar(bytes[i]);
    destination[i] = 0;
}

void AppendNarrowToWide(char16_t* destination, const char* source) {
    WidenText(destination + WideTextLength(destination), source);
}

void NarrowText(char* destination, const char16_t* source) {
    while ((*destination++ = static_cast<char>(*source++ & 0xFF)) != 0) {
    }
}

// The write position moves only for kept characters, so the result is never longer than the source
// and length + 1 bytes are enough.
void NarrowTextAscii(char* destination, const char16_t* source) {
    for (; *source; ++source)
        if (*source < 0x80) *destination++ = static_cast<char>(*source);
    *destination = 0;
}

int32_t CompareWideText(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        // The difference is tested before the end: against a longer text, the terminator of the
        // shorter one is the smaller unit, which orders a prefix first.
        if (*a != *b) return CompareUnits(*a, *b);
        if (!*a) return 0;
    }
}

int32_t CompareWideTextNoCase(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        char16_t ca = ToLowerAscii(*a), cb = ToLowerAscii(*b);
        if (ca != cb) return CompareUnits(ca, cb);
        if (!ca) return 0;
    }
}

int32_t CompareWideTextNoCaseN(const char16_t* a, const char16_t* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        char16_t ca = ToLowerAscii(a[i]), cb = ToLowerAscii(b[i]);
        if (ca != cb) return CompareUnits(ca, cb);
        // Both characters are equal here, so one zero means both texts ended; going on would read
        // past their terminators.
        if (!ca) return 0;
    }
    return 0;
}

int32_t ParseWideInt(const char16_t* text) {
    return ParseWideNumber(text, 10);
}

int32_t ParseWideHex(const char16_t* text) {
    return ParseWideNumber(text, 16);
}

char16_t* FormatWideInt(int32_t value, char16_t* destination, int32_t radix) {
    uint32_t base = radix >= 2 && radix <= 36 ? static_cast<uint32_t>(radix) : 10u;
    // The magnitude in unsigned arithmetic also covers INT32_MIN.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Radix 2 needs the most digits: the magnitude of INT32_MIN, 2^31, fills all 32.
    char16_t digits[32];
    int32_t count = 0;
    // Digits come out lowest first and are written back in reverse: -255 in radix 16 gives 'f',
    // 'f' and then "-ff". Testing after the first pass yields the single digit for zero.
    do {
        uint32_t digit = magnitude % base;
        digits[count++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
        magnitude /= base;
    } while (magnitude);
    char16_t* out = destination;
    if (value < 0) *out++ = u'-';
    while (count)
        *out++ = digits[--count];
    *out = 0;
    return destination;
}

int32_t GetSpaceWidth() {
    return g_SpaceWidth;
}

void SetSpaceWidth(int32_t width) {
    if (width <= 0 || width > 20) platform::ShowMessageBox("Unreasonable width of space character.", "");
    g_SpaceWidth = width;
}

void SetUnicodeTextMode(uint8_t mode) {
    g_UnicodeTextMode = mode;
}
