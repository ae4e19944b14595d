#include "handlers/chat_messages.h"

#include <string>

#include "community/chat.h"
#include "community/chat_text.h"
#include "net/field_reader.h"

namespace {

// The language code's four bytes, ended after three letters.
void ReadLanguage(FieldReader& in, char (&code)[4]) {
    for (char& c : code)
        c = static_cast<char>(in.Byte());
    code[3] = 0;
}

// A zero-ended UTF-16BE string: the cursor moves past its zero (or to the end of the message);
// characters past the limit are skipped, not kept.
std::u16string ReadWideString(FieldReader& in) {
    std::u16string text;
    while (in.Has(2)) {
        const char16_t c = static_cast<char16_t>(in.Word());
        if (c == 0) break;
        if (text.size() < kChatStringLimit) text.push_back(c);
    }
    return text;
}

} // namespace

void HandleChatEvent(const uint8_t* message) {
    FieldReader in{message};
    const int32_t code = in.Word();
    char language[4];
    ReadLanguage(in, language);
    const std::u16string first = ReadWideString(in);
    const std::u16string second = ReadWideString(in);
    OnChatEvent(code, language, first, second);
}

void HandleChatText(const uint8_t* message) {
    FieldReader in{message};
    char language[4];
    ReadLanguage(in, language);
    const int32_t kind = in.Word();
    OnChatLine(language, kind, ReadWideString(in));
}
