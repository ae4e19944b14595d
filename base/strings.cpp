/*
 * Implements growable, zero-terminated strings of 16-bit and 8-bit characters, with number
 * formatting, case changes, searches and prefix tests on top. Both classes hand their buffer,
 * length, capacity and growth step by reference to AssignText and AppendText, which do the
 * reallocation. Length leaves out the terminator and capacity includes it, so a buffer in use
 * needs a capacity of at least length + 1. A null buffer is a legal state that reads as empty
 * text. An edit that reallocates makes earlier pointers into the text invalid.
 */
#include "base/strings.h"

#include "base/ascii_case.h"
#include "base/text_utf16.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace {

// The growth rules are the same for both classes; these work on the four
// fields of either.

template <typename Char> int32_t TextLength(const Char* text) {
    int32_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// The count is in characters, not bytes. Source and destination may overlap, which the assignment
// of a string's own tail relies on.
template <typename Char> void CopyChars(Char* destination, const Char* source, int32_t count) {
    std::memmove(destination, source, static_cast<size_t>(count) * sizeof(Char));
}

template <typename Char>
void AssignText(Char*& data, int32_t& length, int32_t& capacity, int32_t step, const Char* text) {
    if (!text) {
        // Null text empties the string but keeps the buffer and its capacity for later use.
        if (data) data[0] = 0;
        length = 0;
        return;
    }
    const int32_t n = TextLength(text);
    // Text that lies inside this buffer always fits, so it never takes this branch. The spare room
    // is step - 1 characters: 10 characters with a step of 8 give a capacity of 18, of which 11
    // are used.
    if (capacity < n + 1) {
        Char* buffer = new Char[static_cast<size_t>(n) + step];
        CopyChars(buffer, text, n + 1);
        delete[] data;
        data = buffer;
        capacity = n + step;
    } else {
        // The text may lie inside this buffer (a tail of this string).
        CopyChars(data, text, n + 1);
    }
    length = TextLength(data);
}

template <typename Char>
void AppendText(Char*& data, int32_t& length, int32_t& capacity, int32_t step, const Char* text) {
    if (!text || !text[0]) return;
    const int32_t added = TextLength(text);
    // The 1 is for the terminator: length 5 plus 3 added needs 9, so a capacity of 9 is still
    // enough and 8 is not.
    if (length + added + 1 > capacity) {
        const int32_t grown = length + added + step;
        Char* buffer = new Char[static_cast<size_t>(grown)];
        buffer[0] = 0;
        if (data) CopyChars(buffer, data, length);
        // The old buffer is freed only after the addition, which may lie in it, is copied.
        CopyChars(buffer + length, text, added);
        buffer[length + added] = 0;
        delete[] data;
        data = buffer;
        capacity = grown;
    } else {
        CopyChars(data + length, text, added);
        // The terminator is written by hand because appending a string to itself has just
        // overwritten the one that ended the source.
        data[length + added] = 0;
    }
    length = TextLength(data);
}

// Number of leading characters of the wide text that equal the bytes at their
// places; the scan stops at either terminator, as they differ from the other
// text's characters.
int32_t CommonPrefixLength(const char16_t* wide, const char* text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    int32_t i = 0;
    while (wide[i] && wide[i] == WidenChar(bytes[i]))
        ++i;
    return i;
}

// Big enough for the decimal text of any 32-bit value and its terminator.
constexpr int32_t kNumberTextSize = 16;

} // namespace

// ---- CWideString ----------------------------------------------------------------

CWideString::CWideString() : m_Data(new char16_t[1]{0}), m_Capacity(1) {}

CWideString::CWideString(const CWideString& other) {
    if (other.m_Data) Assign(other.m_Data);
}

CWideString::CWideString(CWideString&& other) noexcept
    : m_Data(other.m_Data), m_Length(other.m_Length), m_GrowthStep(other.m_GrowthStep),
      m_Capacity(other.m_Capacity) {
    // The source gives up its buffer, so only one destructor frees it. With a capacity of 0 the
    // source can still be used, as the next Assign or Append allocates anew.
    other.m_Data = nullptr;
    other.m_Length = 0;
    other.m_Capacity = 0;
}

CWideString::CWideString(const char16_t* text) {
    if (text) Assign(text);
}

CWideString::CWideString(const char* text) {
    if (!text) text = "";
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    // The buffer fits the text exactly, with no spare room, so the first append of any text
    // reallocates.
    m_Data = new char16_t[static_cast<size_t>(length) + 1];
    WidenText(m_Data, text);
    m_Capacity = length + 1;
    Recount();
}

CWideString::~CWideString() {
    delete[] m_Data;
    m_Data = nullptr;
}

void CWideString::Recount() {
    m_Length = m_Data ? WideTextLength(m_Data) : 0;
}

CWideString& CWideString::Assign(const char16_t* text) {
    AssignText(m_Data, m_Length, m_Capacity, m_GrowthStep, text);
    return *this;
}

CWideString& CWideString::Assign(const CWideString& other) {
    return Assign(other.m_Data);
}

CWideString& CWideString::AssignNarrow(const char* text) {
    if (!text) text = "";
    // The text is widened into a temporary buffer first, because Assign takes 16-bit text; the
    // temporary is freed on return.
    auto widened = std::make_unique_for_overwrite<char16_t[]>(std::strlen(text) + 1);
    WidenText(widened.get(), text);
    return Assign(widened.get());
}

CWideString& CWideString::AssignNumber(int32_t value) {
    char16_t number[kNumberTextSize];
    return Assign(FormatWideInt(value, number, 10));
}

char16_t* CWideString::Append(const char16_t* text) {
    AppendText(m_Data, m_Length, m_Capacity, m_GrowthStep, text);
    return m_Data;
}

CWideString& CWideString::operator+=(const CWideString& other) {
    return *this += other.m_Data;
}

CWideString& CWideString::AppendNumber(int32_t value) {
    char16_t number[kNumberTextSize];
    return *this += FormatWideInt(value, number, 10);
}

void CWideString::AppendChar(char16_t c) {
    // Room is needed for the new character and the terminator. Growth is by exactly what is
    // missing, without the growth step, so a long run of calls on a full buffer reallocates each
    // time.
    if (m_Length + 2 > m_Capacity) {
        auto* buffer = new char16_t[static_cast<size_t>(m_Length) + 2];
        if (m_Data) CopyChars(buffer, m_Data, m_Length);
        delete[] m_Data;
        m_Data = buffer;
        m_Capacity = m_Length + 2;
    }
    m_Data[m_Length] = c;
    m_Data[m_Length + 1] = 0;
    Recount();
}

void CWideString::Prepend(const CWideString& other) {
    if (!m_Data) {
        Assign(other);
        return;
    }
    const int32_t added = other.m_Data ? WideTextLength(other.m_Data) : 0;
    const int32_t step = std::max(m_GrowthStep, added);
    // The step is at least the length of the added text. If length + step is below the capacity,
    // the same size is enough; otherwise capacity + step holds both texts and the terminator. With
    // length 4, capacity 5, 6 added and a step of 6, the new capacity is 11, which is just 6 + 4 +
    // 1.
    const int32_t grown = m_Length + step < m_Capacity ? m_Capacity : m_Capacity + step;
    auto* buffer = new char16_t[static_cast<size_t>(grown)];
    if (added) CopyChars(buffer, other.m_Data, added);
    CopyChars(buffer + added, m_Data, m_Length + 1);
    // The old buffer is freed only after both copies, so a string can be prepended to itself.
    delete[] m_Data;
    m_Data = buffer;
    m_Capacity = grown;
    Recount();
}

CWideString CWideString::Concat(const CWideString& other) const {
    CWideString result;
    if (m_Data) result.Assign(m_Data);
    result += other;
    return result;
}

bool CWideString::EqualsNoCase(const CWideString& other) const {
    // A null buffer compares as empty text, so it equals a string that holds only a terminator.
    return CompareWideTextNoCase(m_Data ? m_Data : u"", other.m_Data ? other.m_Data : u"") == 0;
}

// True when this string runs out first, that is, when it is a prefix of the text or equal to it:
// "ab" passes against "abc". An empty string with a buffer passes against any text.
bool CWideString::StartsNarrowText(const char* text) const {
    return m_Data && !m_Data[CommonPrefixLength(m_Data, text)];
}

// The opposite direction: the text must run out first, so "abc" passes against "ab".
bool CWideString::StartsWithNarrow(const char* text) const {
    return m_Data && !text[CommonPrefixLength(m_Data, text)];
}

// The result is never null. An index at or past the end gives a shared zero character, and a
// negative number converted to unsigned lands there too.
const char16_t* CWideString::CharAt(uint32_t index) const {
    static const char16_t kNoCharacter = 0;
    return index < static_cast<uint32_t>(m_Length) ? &m_Data[index] : &kNoCharacter;
}

CWideString& CWideString::ToUpper() {
    for (int32_t i = 0; i < m_Length; ++i)
        m_Data[i] = ToUpperAscii(m_Data[i]);
    return *this;
}

CWideString& CWideString::ToLower() {
    for (int32_t i = 0; i < m_Length; ++i)
        m_Data[i] = ToLowerAscii(m_Data[i]);
    return *this;
}

CWideString& CWideString::CapitalizeWords() {
    for (int32_t i = 0; i < m_Length; ++i) {
        // The first character is treated as if a space came before it. Other letters keep their
        // case: "new-york ciTy" becomes "New-York CiTy".
        const char16_t previous = i ? m_Data[i - 1] : u' ';
        if (previous == u' ' || previous == u'-' || previous == u'\n') m_Data[i] = ToUpperAscii(m_Data[i]);
    }
    return *this;
}

void CWideString::GetTextAfter(CWideString& output, char16_t c) const {
    const char16_t* found = nullptr;
    // Searching for the zero character gives empty text, as does a character that does not occur.
    // Output may be this same string, since Assign copes with a tail of its own buffer.
    if (m_Data && c) {
        for (const char16_t* p = m_Data; *p && !found; ++p)
            if (*p == c) found = p;
    }
    output.Assign(found ? found + 1 : u"");
}

void CWideString::ParseRange(int32_t& first, int32_t& last) const {
    first = 0;
    last = 0;
    if (!m_Data) return;
    const char16_t* p = m_Data;
    while (*p && *p != u'[')
        ++p;
    if (!*p) return;
    ++p;
    // No digit check: the option descriptions always hold digits here.
    auto accumulate = [&p](char16_t end) {
        uint32_t value = 0;
        for (; *p && *p != end; ++p)
            value = value * 10u + static_cast<uint32_t>(*p - u'0');
        return static_cast<int32_t>(value);
    };
    first = accumulate(u'-');
    if (*p == u'-') ++p;
    last = accumulate(u']');
}

// At most one character is removed per call, and the result tells whether that happened, so a
// caller can loop to strip a whole run.
bool CWideString::RemoveTrailingChar(char16_t c) {
    if (!m_Data || m_Length == 0 || m_Data[m_Length - 1] != c) return false;
    m_Data[--m_Length] = 0;
    return true;
}

// ---- CNarrowString --------------------------------------------------------------

CNarrowString::CNarrowString(const char* text) {
    // Null text allocates nothing, which also lets the copy constructor pass on a null buffer.
    if (!text) return;
    m_Length = static_cast<int32_t>(std::strlen(text));
    m_Capacity = m_Length + m_GrowthStep;
    m_Data = new char[static_cast<size_t>(m_Capacity)];
    CopyChars(m_Data, text, m_Length + 1);
}

CNarrowString::CNarrowString(const CNarrowString& other) : CNarrowString(other.m_Data) {}

CNarrowString::~CNarrowString() {
    delete[] m_Data;
    m_Data = nullptr;
}

char* CNarrowString::Append(const char* text) {
    AppendText(m_Data, m_Length, m_Capacity, m_GrowthStep, text);
    return m_Data;
}

CNarrowString& CNarrowString::Assign(const char* text) {
    AssignText(m_Data, m_Length, m_Capacity, m_GrowthStep, text);
    return *this;
}

CNarrowString& CNarrowString::AppendNumber(int32_t value) {
    char number[kNumberTextSize];
    // to_chars writes no terminator, so the last place of the array is held back for it. The
    // longest value, -2147483648, takes 11 characters.
    const auto result = std::to_chars(number, number + kNumberTextSize - 1, value);
    *result.ptr = 0;
    return *this += number;
}
