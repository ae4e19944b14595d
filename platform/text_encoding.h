// UTF-8 (what the desktop speaks: typed text, clipboard) to and from UTF-16
// (the client's text). Malformed input becomes U+FFFD, never a read past the end.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace platform
