// The client's two growable strings: CWideString (UTF-16, the text of every
// window, label, localized text and speech line) and CNarrowString (8-bit
// text for settings and the speech queues).
//
// Both own a zero-terminated buffer and may have none at all (text null,
// length 0, capacity 0). Capacity counts characters, terminator included.
// Growth is exact plus a step (1 character for wide strings, 64 bytes for
// narrow ones); a buffer never doubles and never shrinks. After every change
// the length is recounted up to the first zero, so storing a zero character
// leaves the length as it was. Main thread only.
#pragma once

#include <cstdint>

class CWideString {
public:
    // Empty, with a one-character buffer holding the terminator.
    CWideString();
    // A source without buffer gives a string without buffer.
    CWideString(const CWideString& other);
    CWideString(CWideString&& other) noexcept;
    // A null text gives a string without buffer.
    explicit CWideString(const char16_t* text);
    // Widens byte by byte; capacity is exactly length + 1. Null counts as "".
    explicit CWideString(const char* text);
    ~CWideString();

    CWideString& operator=(const CWideString& other) { return Assign(other); }
    CWideString& operator=(const char16_t* text) { return Assign(text); }

    // Null: an existing buffer is emptied and kept. Otherwise the buffer is
    // replaced, by one of length + growth step, only when the text and its
    // terminator do not fit.
    CWideString& Assign(const char16_t* text);
    // An other without buffer empties this string.
    CWideString& Assign(const CWideString& other);
    // The 8-bit text widened byte by byte, then assigned. Null counts as "".
    CWideString& AssignNarrow(const char* text);
    // The decimal text of the number.
    CWideString& AssignNumber(int32_t value);

    // Null or empty text changes nothing. When the result does not fit, the
    // buffer grows to length + added + growth step. Returns the text pointer
    // (null when there is still no buffer).
    char16_t* Append(const char16_t* text);
    // As Append, returning the string.
    CWideString& operator+=(const char16_t* text) {
        Append(text);
        return *this;
    }
    CWideString& operator+=(const CWideString& other);
    CWideString& AppendNumber(int32_t value);
    // Grows to exactly length + 2 when the character and terminator do not fit.
    void AppendChar(char16_t c);
    // Puts the other's text in front. A string without buffer takes a copy.
    void Prepend(const CWideString& other);
    // This text (none without buffer) followed by the other's.
    CWideString Concat(const CWideString& other) const;

    // Equality ignoring the case of A-Z only. A missing buffer counts as "".
    bool EqualsNoCase(const CWideString& other) const;
    bool DiffersNoCase(const CWideString& other) const { return !EqualsNoCase(other); }
    // True when this string is a prefix of the 8-bit text (every character
    // equals the byte at its place); false without buffer. Matches option names.
    bool StartsNarrowText(const char* text) const;
    // True when the 8-bit text is a prefix of this string; false without buffer.
    bool StartsWithNarrow(const char* text) const;

    // The character at the index, or a shared zero character when the index
    // is not below the length.
    const char16_t* CharAt(uint32_t index) const;
    char16_t* GetText() { return m_Data; }
    const char16_t* GetText() const { return m_Data; }
    int32_t GetLength() const { return m_Length; }
    int32_t GetCapacity() const { return m_Capacity; }
    bool IsEmpty() const { return !m_Data || !m_Data[0]; }

    // Only the ASCII letters change. Nothing happens without buffer.
    CWideString& ToUpper();
    CWideString& ToLower();
    // Upper-cases a-z at the start and after a space, '-' or newline.
    CWideString& CapitalizeWords();
    // The output becomes the text after the first occurrence of the character,
    // or empty when it does not occur, is 0, or there is no buffer.
    void GetTextAfter(CWideString& output, char16_t c) const;
    // Reads "[first-last]": both start at 0; the characters after '[' up to '-'
    // (or the end) accumulate into first as value * 10 + (c - '0'), those after
    // it up to ']' (or the end) into last, without a digit check, so "[5]"
    // gives 95 and 0. Overflow wraps.
    void ParseRange(int32_t& first, int32_t& last) const;
    // Removes the last character when it is c; false when it is not (or the
    // string is empty or has no buffer).
    bool RemoveTrailingChar(char16_t c);

private:
    void Recount();

    char16_t* m_Data = nullptr;
    int32_t m_Length = 0;
    int32_t m_GrowthStep = 1;
    int32_t m_Capacity = 0;
};

class CNarrowString {
public:
    // No buffer until text is first put in.
    CNarrowString() = default;
    CNarrowString(const CNarrowString& other);
    // Null: no buffer; otherwise a buffer of strlen + 64 bytes.
    explicit CNarrowString(const char* text);
    ~CNarrowString();

    CNarrowString& operator=(const CNarrowString& other) { return Assign(other.m_Data); }
    CNarrowString& operator=(const char* text) { return Assign(text); }

    // Null or empty text changes nothing. When the result does not fit, the
    // buffer grows to length + added + 64. Returns the text pointer.
    char* Append(const char* text);
    CNarrowString& operator+=(const char* text) {
        Append(text);
        return *this;
    }
    // Null: an existing buffer is emptied and kept. Otherwise the buffer is
    // replaced, by one of strlen + 64, only when the text does not fit.
    CNarrowString& Assign(const char* text);
    CNarrowString& AppendNumber(int32_t value);

    char* GetText() { return m_Data; }
    const char* GetText() const { return m_Data; }
    int32_t GetLength() const { return m_Length; }
    int32_t GetCapacity() const { return m_Capacity; }

private:
    char* m_Data = nullptr;
    int32_t m_Length = 0;
    int32_t m_GrowthStep = 64;
    int32_t m_Capacity = 0;
};
