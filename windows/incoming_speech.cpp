/*
 * Routes one server message by its type to an overhead text, a label, a bracketed channel line or
 * nowhere. DisplayIncomingSpeech copies the text, filters the copy if the option asks for it, and
 * hands it to a helper for that group of types. Overhead texts and labels need an object for the
 * serial; without one they fall back to a system message. The GM channel flag is the state kept
 * between messages: it decides whether the opening notice comes before a line.
 */
#include "windows/incoming_speech.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/text_utf16.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "graphics/death_fade.h"
#include "gump/gump_list.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/filter_lists.h"
#include "world/journal.h"
#include "world/obscenity_filter.h"
#include "world/outgoing_speech.h"
#include "world/pending_steps.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

uint8_t g_GMChannelActive = 0;
uint16_t g_GMChatHue = 34;

namespace {

constexpr uint32_t kNoSpeaker = 0xFFFFFFFF;
constexpr int32_t kGMChannelOpenedText = 1074834;

// A bracketed channel line ("[Guild][name]: text") in the system-message area, whoever spoke.
void ShowChannelLine(const char16_t* channel, const char* name, const char16_t* text, uint16_t hue,
                     const char* language) {
    const std::u16string line = std::u16string(channel) + u"[" + WidenString(name) + u"]: " + text;
    ShowUnicodeSystemBark(line.c_str(), hue, g_SpeechFont, language);
}

void SetSpeaker(const char* name, uint8_t mode) {
    // The copy stops at kBarkSpeakerNameLength bytes, so a name without a terminator in that span
    // is not read further.
    g_BarkSpeakerName.assign(name, strnlen(name, kBarkSpeakerNameLength));
    g_BarkPrefixMode = mode;
}

void OverTheSpeaker(uint32_t serial, uint8_t type, uint16_t hue, uint16_t font, const char* language,
                    const char* name, const char16_t* text) {
    CItem* speaker = FindObjectBySerial(serial);
    if (!speaker) {
        ShowUnicodeSystemMessage(hue, font, text, language);
        return;
    }
    // The ignore list is asked only once an object is found; a text whose serial finds nothing has
    // already gone out as a system message.
    if (IsSerialIgnored(serial)) return;
    SetSpeaker(name, 2);
    // Type 7 replaces what stands over the speaker and is not translated.
    if (type == 7) {
        speaker->ClearOverheadTexts();
    } else if (g_TranslationAutomatic && CheckForeignLanguage(language)) {
        const int32_t id =
            RequestTranslation(nullptr, text, SayOverObjectCallback, static_cast<int32_t>(serial), 0);
        if (id != -1) return; // the translated text comes later
    }
    speaker->AddUnicodeOverheadText(text, hue, font, language, nullptr);
}

void Label(uint32_t serial, uint16_t hue, uint16_t font, const char* language, const char* name,
           const char16_t* text) {
    CItem* object = serial != kNoSpeaker ? FindObjectBySerial(serial) : nullptr;
    if (!object) {
        ShowUnicodeSystemMessage(hue, font, text, language);
        return;
    }
    if (IsSerialIgnored(serial)) return;
    SetSpeaker(name, 3);
    CGump* window = FindGumpForObject(object);
    object->AddUnicodeOverheadText(text, hue, font, language, window);
}

} // namespace

void DisplayIncomingSpeech(uint32_t serial, uint16_t, uint8_t type, uint16_t hue, uint16_t font,
                           const char* language, const char* name, const char16_t* text) {
    // Messages dropped during the death fade include types 15 and 16, so the GM channel flag does
    // not change then either.
    if (!name || !text || g_DeathFadeFrame) return;
    // The filter writes in place, so it needs a copy of the caller's const text.
    std::u16string shown(text);
    if (g_OptionObscenityFilter) FilterSpeechObscenities(shown.data());
    const char16_t* filtered = shown.c_str();

    switch (type) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
        OverTheSpeaker(serial, type, hue, font, language, name, filtered);
        return;
    case 6:
        Label(serial, hue, font, language, name, filtered);
        return;
    case 13:
        if (!g_OptionIgnoreGuildChat)
            ShowChannelLine(u"[Guild]", name, filtered, static_cast<uint16_t>(g_OptionGuildChatColor),
                            language);
        return;
    case 14:
        if (!g_OptionIgnoreAllianceChat)
            ShowChannelLine(u"[Alliance]", name, filtered, static_cast<uint16_t>(g_OptionAllianceChatColor),
                            language);
        return;
    case 15:
        // Only the first type 15 line after a start, a reset or a type 16 gets the notice; later
        // ones show just their own line.
        if (!g_GMChannelActive) {
            g_GMChannelActive = 1;
            const CWideString opened = GetLocalizedString(kGMChannelOpenedText);
            ShowUnicodeSystemBark(opened.GetText() ? opened.GetText() : u"", g_GMChatHue, g_SpeechFont,
                                  language);
        }
        ShowChannelLine(u"[GM]", name, filtered, g_GMChatHue, language);
        return;
    case 16:
        g_GMChannelActive = 0;
        ShowChannelLine(u"[GM]", name, filtered, g_GMChatHue, language);
        return;
    default:
        return; // 1, 5, 10, 11, 12 and 17 and above are not shown
    }
}

void FilterSpeechObscenities(char16_t* text) {
    if (!text) return;
    std::vector<char> narrow;
    // One byte per UTF-16 unit keeps index i the same in both strings: 'a', U+00E9, 'b' becomes "a
    // b".
    for (const char16_t* c = text; *c; ++c)
        narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : ' ');
    const std::vector<char> before = narrow;
    narrow.push_back(0);
    ApplyObscenityFilter(narrow.data());
    // Only changed characters below 0x80 are written back, so the spaces standing in for higher
    // characters never reach the text.
    for (size_t i = 0; i < before.size(); ++i)
        if (text[i] < 0x80 && narrow[i] != before[i]) text[i] = static_cast<uint8_t>(narrow[i]);
    ApplyObscenityFilterWide(text);
}

void ResetIncomingSpeech() {
    g_GMChannelActive = 0;
    g_GMChatHue = 34;
}
