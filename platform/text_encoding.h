// Typed text arrives from the desktop as UTF-8; the platform layer hands it on as
// UTF-16 units (the client's text), a character beyond U+FFFF as its two surrogates.
// Malformed input becomes U+FFFD, never a read past the end. Only the platform layer
// uses this: everything above it converts with base/text_utf8.h.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view utf8);

} // namespace platform
