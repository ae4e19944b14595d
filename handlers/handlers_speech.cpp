/*
 * Turns the server's speech and localized messages into overhead texts or system messages, and
 * applies the overall light level. Each speech handler wraps the message in MessageBytes, reads
 * the shared header, then picks its texts at fixed offsets. 8-bit speech goes to ShowAsciiSpeech,
 * which chooses the place by type; the UTF-16 and localized kinds end in DisplayIncomingSpeech.
 * Reads past the message's end give zeros or shorter texts, so a message cut short is still
 * handled.
 */
#include "handlers/handlers_speech.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/languages.h"
#include "base/strings.h"
#include "base/text_utf16.h"
#include "graphics/death_fade.h"
#include "graphics/dirty_rects.h"
#include "gump/gump_list.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "windows/incoming_speech.h"
#include "windows/window_func.h"
#include "world/filter_lists.h"
#include "world/journal.h"
#include "world/obscenity_filter.h"
#include "world/pending_steps.h"
#include "world/placement.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kNoSpeaker = 0xFFFFFFFF;
constexpr size_t kNameBytes = 30;
constexpr int32_t kMaxShownText = 1023;
constexpr int32_t kMaxAffixArguments = 512;
constexpr int32_t kSystemSpeechText = 3000265;
constexpr size_t kMaxSpeechChars = 2048;

// The message's bytes from an offset (counted from the id byte) to its end.
struct MessageBytes {
    const uint8_t* data;
    size_t length;
    explicit MessageBytes(const uint8_t* message) : data(message), length(GetMessageLength(message)) {}
    // Past the end reads as 0, so Word and Dword, built on this, need no checks of their own; a
    // word cut after its first byte keeps that byte as its high half.
    uint8_t Byte(size_t at) const { return at < length ? data[at] : 0; }
    uint16_t Word(size_t at) const { return static_cast<uint16_t>(Byte(at) << 8 | Byte(at + 1)); }
    uint32_t Dword(size_t at) const { return static_cast<uint32_t>(Word(at)) << 16 | Word(at + 2); }
    // A text ending at its zero, at the end of the message or after limit bytes.
    std::string Text(size_t at, size_t limit = SIZE_MAX) const {
        std::string text;
        for (size_t i = at; i < length && text.size() < limit && data[i]; ++i)
            text.push_back(static_cast<char>(data[i]));
        return text;
    }
    // UTF-16 text in the given byte order from an offset; end is set past its zero.
    std::u16string Wide(size_t at, bool bigEndian, size_t& end, size_t limit = SIZE_MAX) const {
        std::u16string text;
        size_t i = at;
        // A unit needs both its bytes, so an odd last byte is ignored. The limit counts UTF-16
        // units, not bytes.
        for (; i + 1 < length && text.size() < limit; i += 2) {
            const char16_t c = bigEndian ? static_cast<char16_t>(data[i] << 8 | data[i + 1])
                                         : static_cast<char16_t>(data[i + 1] << 8 | data[i]);
            if (c == 0) {
                i += 2;
                break;
            }
            text.push_back(c);
        }
        end = i;
        return text;
    }
};

struct SpeechHeader {
    uint32_t serial;
    uint16_t graphic;
    uint8_t type;
    uint16_t hue;
    uint16_t font;
};

SpeechHeader ReadHeader(const MessageBytes& in) {
    // The header takes bytes 3 to 13, so each message's own fields start at 14.
    return {in.Dword(3), in.Word(7), in.Byte(9), in.Word(10), in.Word(12)};
}

// The localized text of a number with its arguments, cut to what is shown.
CWideString LocalizedText(int32_t number, const std::u16string& arguments) {
    CWideString text = GetLocalizedString(number);
    // Without arguments the string is used as it stands, unformatted.
    if (!arguments.empty()) FormatLocalizedString(text, arguments.c_str(), number, false);
    return text;
}

std::u16string CutForShow(const char16_t* text) {
    // A null text becomes an empty one, so callers can pass GetText() straight in.
    std::u16string shown = text ? std::u16string(text) : std::u16string();
    if (shown.size() > static_cast<size_t>(kMaxShownText)) shown.resize(kMaxShownText);
    return shown;
}

} // namespace

void HandleOverallLight(const uint8_t* message) {
    const MessageBytes in(message);
    const uint8_t level = in.Byte(1);
    // An unchanged level returns here, which spares the radar refresh and the full repaint.
    if (level == g_OverallLightLevel) return;
    g_OverallLightLevel = level;
    RefreshRadar();
    RepaintAll();
}

void HandleAsciiSpeech(const uint8_t* message) {
    const MessageBytes in(message);
    const SpeechHeader h = ReadHeader(in);
    const std::string name = in.Text(14, kNameBytes);
    const std::string text = in.Text(44);
    ShowAsciiSpeech(h.serial, h.graphic, h.type, h.hue, h.font, name.c_str(), text.c_str());
}

void ShowAsciiSpeech(uint32_t serial, uint16_t, uint8_t type, uint16_t hue, uint16_t font, const char* name,
                     const char* text) {
    // Nothing is shown while g_DeathFadeFrame is nonzero; HandleDeathStatus sets it to 1 when the
    // player dies.
    if (!name || !text || g_DeathFadeFrame) return;
    // The filter edits the text in place, so it gets a copy of its own, ending zero included.
    std::vector<char> filtered(text, text + std::strlen(text) + 1);
    if (g_OptionObscenityFilter) ApplyObscenityFilter(filtered.data());
    const char* shown = filtered.data();

    switch (type) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 8:
    case 9:
    case 10:
    case 7: {
        CItem* speaker = FindObjectBySerial(serial);
        if (!speaker) {
            // With no known speaker the text falls back to a system message, and the ignore list
            // is not asked.
            ShowSystemMessage(hue, font, shown);
            return;
        }
        if (IsSerialIgnored(serial)) return;
        // Type 7 limits the name to 29 characters and replaces the speaker's overhead text; the
        // other types of this group add to it.
        g_BarkSpeakerName = type == 7 ? std::string(name).substr(0, 29) : std::string(name);
        g_BarkPrefixMode = 2;
        if (type == 7)
            speaker->ReplaceOverheadText(shown, hue, font, 0);
        else
            speaker->AddOverheadText(shown, hue, font, 0, type == 10 ? 1 : 0);
        return;
    }
    case 6: {
        CItem* speaker = serial != kNoSpeaker ? FindObjectBySerial(serial) : nullptr;
        if (!speaker) {
            ShowSystemMessage(hue, font, shown);
            return;
        }
        if (IsSerialIgnored(serial)) return;
        g_BarkSpeakerName = std::string(name).substr(0, 29);
        g_BarkPrefixMode = 3;
        // Unlike the group above, which passes 0, this hands over what FindGumpForObject gives for
        // the speaker.
        speaker->AddOverheadText(shown, hue, font, FindGumpForObject(speaker), 0);
        return;
    }
    case 1: {
        if (serial != kNoSpeaker) {
            const std::string line = std::string(name) + ": " + shown;
            ShowSystemMessage(hue, font, line.c_str());
            return;
        }
        // With no speaker the text becomes the argument of localized string 3000265 instead of
        // following a name and a colon.
        CWideString argument(shown);
        CWideString localized = GetLocalizedString(kSystemSpeechText);
        FormatLocalizedString(localized, argument.GetText(), kSystemSpeechText, false);
        ShowUnicodeSystemMessage(hue, font, localized.GetText(), GetLanguageCode());
        return;
    }
    default:
        return; // 5 and 11 to 255 are not shown
    }
}

void HandleUnicodeSpeech(const uint8_t* message) {
    const MessageBytes in(message);
    const SpeechHeader h = ReadHeader(in);
    // Five zeroed bytes for four letters keep the language code zero-terminated.
    char language[5] = {};
    for (size_t i = 0; i < 4; ++i)
        language[i] = static_cast<char>(in.Byte(14 + i));
    const std::string name = in.Text(18, kNameBytes);
    size_t end = 0;
    const std::u16string text = in.Wide(48, true, end, kMaxSpeechChars);
    DisplayIncomingSpeech(h.serial, h.graphic, h.type, h.hue, h.font, language, name.c_str(), text.c_str());
}

void HandleLocalizedMessage(const uint8_t* message) {
    const MessageBytes in(message);
    const SpeechHeader h = ReadHeader(in);
    const int32_t number = static_cast<int32_t>(in.Dword(14));
    const std::string name = in.Text(18, kNameBytes);
    size_t end = 0;
    // The units are little-endian here, while the speech and affix messages carry big-endian ones.
    const std::u16string arguments = in.Wide(48, false, end);
    const CWideString text = LocalizedText(number, arguments);
    const std::u16string shown = CutForShow(text.GetText());
    DisplayIncomingSpeech(h.serial, h.graphic, h.type, h.hue, h.font, GetLanguageCode(), name.c_str(),
                          shown.c_str());
}

void HandleLocalizedMessageAffix(const uint8_t* message) {
    const MessageBytes in(message);
    const SpeechHeader h = ReadHeader(in);
    const int32_t number = static_cast<int32_t>(in.Dword(14));
    const uint8_t flags = in.Byte(18);
    const std::string name = in.Text(19, kNameBytes);
    const std::string affix = in.Text(49);
    // The arguments follow the affix's zero: an affix of 3 characters fills 49 to 51, its zero is
    // at 52 and the arguments start at 53. If the affix ran to the message's end, this offset lies
    // past it and the arguments are empty.
    size_t argumentsAt = 49 + affix.size() + 1;
    size_t end = 0;
    const std::u16string arguments = in.Wide(argumentsAt, true, end, kMaxAffixArguments);

    CWideString text = LocalizedText(number, arguments);
    CWideString wideAffix(affix.c_str());
    // The odd flags up to 5 put the affix in front. Flags 2 and 3 also replace the speaker's
    // serial with 0, and values above 5 show nothing. So 3 gives a prefixed text with serial 0.
    const bool prepend = flags == 1 || flags == 3 || flags == 5;
    if (prepend)
        text.Prepend(wideAffix);
    else
        text += wideAffix;
    const std::u16string shown = CutForShow(text.GetText());
    uint32_t serial = 0;
    switch (flags) {
    case 0:
    case 1:
    case 4:
    case 5:
        serial = h.serial;
        break;
    case 2:
    case 3:
        serial = 0;
        break;
    default:
        return;
    }
    DisplayIncomingSpeech(serial, h.graphic, h.type, h.hue, h.font, GetLanguageCode(), name.c_str(),
                          shown.c_str());
}
