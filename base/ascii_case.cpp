/*
 * Lowers and compares text one char at a time through ToLowerAscii, leaving its inputs unchanged.
 */
#include "base/ascii_case.h"

std::string LowerAsciiText(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = ToLowerAscii(c);
    return lowered;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    // The size test comes first so that the prefix fits; an empty prefix matches any text.
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}
