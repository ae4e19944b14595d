/*
 * Turns key presses and characters into the line the player types, shows it with a prefix and hue
 * for its mode, and on Enter sends it as speech, a party message, a shard command or the answer to
 * a server prompt. Keys enter through DispatchGameKey, which walks, cancels, feeds the focused
 * gump or passes a character to HandleChar. Line and mode are kept together in the one
 * CSpeechEntry: the first characters typed choose the mode, SendLine acts on it, and Refresh
 * rebuilds the shown text from both. Code that changes either must call Refresh afterwards, or the
 * screen keeps the old text. The pending server prompt is shared global state and takes the next
 * sent line whatever its mode.
 */
#include "windows/speech_entry.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/ascii_classes.h"
#include "base/text_utf16.h"
#include "community/party.h"
#include "community/party_commands.h"
#include "community/translation.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump_entry.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "platform/window.h"
#include "settings/config_keys.h"
#include "settings/config_values.h"
#include "settings/languages_setup.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "windows/incoming_speech.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/outgoing_speech.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/server_prompt.h"
#include "world/shard_switching.h"

CSpeechEntry* g_SpeechEntry = nullptr;
uint16_t g_PartyChatHue = 144;
// Set by the Ctrl+Q recall and used up by the next HandleChar call made while the game view is
// active. StartPartySpeech and ResetSpeechEntryState clear it too, so it can't swallow a character
// of a line begun later.
uint8_t g_SkipNextSpeechChar = 0;

namespace {

constexpr int32_t kSystemFont = 3;
constexpr uint8_t kShardNextCommand = 0xDA;

// Judged by the body the player wears now, so the answer can change during play; without a player
// it is false.
bool IsPlayerGM() {
    return g_Player && g_Player->m_Graphic == kGMBody;
}

bool IsPlayerInParty() {
    return g_PartyList.Contains(g_PlayerSerial);
}

// The 8-bit form of a line: an 8-bit line as it is, a UTF-16 one keeping only ASCII.
std::string NarrowLine(std::u16string_view line, bool unicode) {
    std::string out;
    // With unicode true the result can be shorter than the line: "a", U+00E9, "b" gives "ab". With
    // unicode false each unit gives one byte, so U+00E9 becomes the byte E9 and the length stays
    // the same.
    for (char16_t c : line)
        if (!unicode || c < 0x80) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

// The first word of a line (after leading spaces), lower-cased, and where it starts; rest is
// the text after the word and one space.
std::u16string FirstWord(std::u16string_view line, size_t& wordStart, std::u16string_view& rest) {
    // For " ADD  Bob" wordStart is 1, the word is "add" and rest is " Bob", since just one space
    // is dropped behind the word. rest points into the caller's line and is valid only as long as
    // that text is unchanged.
    size_t at = 0;
    while (at < line.size() && line[at] == u' ')
        ++at;
    wordStart = at;
    std::u16string word;
    while (at < line.size() && line[at] != u' ')
        word.push_back(ToLowerAscii(line[at++]));
    if (at < line.size()) ++at;
    rest = line.substr(at);
    return word;
}

// The integer the standard library's conversion reads: white space, a sign, digits.
int64_t ReadDecimal(std::u16string_view text) {
    size_t at = 0;
    while (at < text.size() && IsCSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
    int64_t value = 0;
    // The limit is tested before each digit, so value is below INT32_MAX when it is multiplied and
    // the result fits easily in 64 bits. Longer numbers stop early at a large value, which is
    // enough for the range test of the caller.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < INT32_MAX)
        value = value * 10 + (text[at++] - u'0');
    return negative ? -value : value;
}

void ShowNote(std::string_view text) {
    const std::string note = "Note to self: " + std::string(text);
    ShowSystemMessage(0, kSystemFont, note.c_str());
}

void ShowPartyNotice(const char* text) {
    ShowSystemMessage(0, kSystemFont, text);
}

// The walking keys -8 to -1 and the direction arguments they walk in.
constexpr int32_t kWalkKeyArguments[8] = {3, 4, 5, 2, 6, 1, 0, 7};

} // namespace

// Returns the party member number 1 to 10 a line is addressed to, or 0 for an ordinary line, with
// textStart at the start of the message. Both sending and display use it, so what the prefix shows
// is also who receives the text.
int32_t ParsePartyTell(std::u16string_view line, size_t& textStart) {
    textStart = 0;
    size_t wordStart = 0;
    std::u16string_view rest;
    const std::u16string word = FirstWord(line, wordStart, rest);
    int32_t member = 0;
    // The strict form is tried first: "t1" to "t9" or "t10" as a whole word. It is the only way to
    // reach member 10, because the looser reading below accepts 1 to 9 only.
    if (word.size() >= 2 && word.size() <= 3 && word[0] == u't') {
        const std::u16string_view digits = std::u16string_view(word).substr(1);
        if (digits == u"10")
            member = 10;
        else if (digits.size() == 1 && digits[0] >= u'1' && digits[0] <= u'9')
            member = digits[0] - u'0';
    }
    // The looser form takes a number behind the "t" even after spaces or with text attached: "t 3
    // hi" and "t3hi" both mean member 3. A word like "the" reads as 0 and "t12" as 12, so both
    // stay ordinary lines.
    if (member == 0 && wordStart < line.size() && ToLowerAscii(line[wordStart]) == u't') {
        const int64_t value = ReadDecimal(line.substr(wordStart + 1));
        if (value >= 1 && value <= 9) member = static_cast<int32_t>(value);
    }
    if (member == 0) return 0;
    // The "t", the spaces right behind it, and one more character (two for member 10).
    size_t spaces = 0;
    while (wordStart + 1 + spaces < line.size() && line[wordStart + 1 + spaces] == u' ')
        ++spaces;
    // For "t3 hi" this is 0 + 1 + 0 + 1 = 2, for "t 3 hi" it is 3, and for "t10 hi" also 3. The
    // space before the message stays part of it. The result never passes the end of the line, so
    // callers can hand it to substr.
    textStart = std::min(line.size(), wordStart + 1 + spaces + (member == 10 ? 2 : 1));
    return member;
}

bool CSpeechEntry::IsUnicodeLine() const {
    return g_OptionUnicodeSpeech != 0;
}

// Dropping the line removes the marker character that chose the mode, so it is neither shown nor
// sent.
void CSpeechEntry::SetMode(int32_t mode) {
    m_Line.clear();
    m_Mode = mode;
    Refresh();
}

bool CSpeechEntry::OnKeyDown(uint32_t key, uint32_t flags) {
    // Alt+F4 and Alt+Tab are turned down before any other test, so they get the same answer
    // whether or not a line is being typed.
    if ((flags & platform::kModAlt) && (key == platform::kKeyF1 + 3 || key == platform::kKeyTab))
        return false;
    // Past this point the line is empty. Walking keys and the Ctrl+Q recall therefore do nothing
    // once text has been typed, and a recall can't overwrite a line in progress.
    if (!g_GameViewActive || g_ModalGump || !m_Line.empty()) return true;
    int32_t walk = -1;
    // Directions count clockwise from up: up 0, Page Up 1, right 2, Page Down 3, down 4, End 5,
    // left 6, Home 7.
    switch (key) {
    case platform::kKeyUp:
        walk = 0;
        break;
    case platform::kKeyPrior:
        walk = 1;
        break;
    case platform::kKeyRight:
        walk = 2;
        break;
    case platform::kKeyNext:
        walk = 3;
        break;
    case platform::kKeyDown:
        walk = 4;
        break;
    case platform::kKeyEnd:
        walk = 5;
        break;
    case platform::kKeyLeft:
        walk = 6;
        break;
    case platform::kKeyHome:
        walk = 7;
        break;
    case 'Q':
        if (flags & platform::kModCtrl) {
            m_Line = m_LastLine;
            m_Mode = m_LastMode;
            Refresh();
            // The character that follows this key press would otherwise be appended to the
            // recalled line.
            g_SkipNextSpeechChar = 1;
        }
        return true;
    case 'V':
        return true;
    default:
        return false;
    }
    WalkInDirection(walk, flags);
    return true;
}

// Adds one character or silently drops it when the line is full, too wide, or can't hold or draw
// the character. Callers get no sign of a refusal. glyphTest is off for the space and the markers
// "/", "." and "=", which go in without a font check.
void CSpeechEntry::AppendChecked(int32_t character, bool glyphTest) {
    const int32_t limit = m_Mode == kSpeechModeParty ? kPartyLineLimit : kSpeechLineLimit;
    if (static_cast<int32_t>(m_Line.size()) >= limit) return;
    if (character < 0 || character > 0xFFFF) return;
    const bool unicode = IsUnicodeLine();
    if (!unicode && character > 0xFF) return; // an 8-bit line holds bytes only
    if (glyphTest) {
        const bool hasGlyph = unicode ? HasUnicodeGlyph(static_cast<char16_t>(character))
                                      : FontHasGlyph(kSystemFont, character);
        if (!hasGlyph) return;
    }
    int32_t width = 0;
    if (unicode) {
        int32_t height = 0, baseline = 0;
        MeasureUnicodeText(m_Line.c_str(), width, height, baseline);
    } else {
        const std::string narrow = NarrowLine(m_Line, false);
        int32_t height = 0, baseline = 0;
        MeasureFontText(kSystemFont, narrow.c_str(), width, height, baseline);
    }
    // The width is that of the line before the new character. The last one accepted may thus carry
    // the line past the limit by its own width.
    if (width >= kSpeechLineWidthLimit) return;
    m_Line.push_back(static_cast<char16_t>(character));
    Refresh();
}

void CSpeechEntry::AddChar(int32_t character) {
    AppendChecked(character, true);
}

// Handles one typed character: backspace, Enter, a mode marker, or text. While the game view is
// inactive it returns before looking at the skip flag, so the flag waits for the next character
// that counts.
void CSpeechEntry::HandleChar(int32_t character) {
    if (!g_GameViewActive) return;
    if (g_SkipNextSpeechChar) {
        g_SkipNextSpeechChar = 0;
        return;
    }
    const bool empty = m_Line.empty();
    switch (character) {
    case 8:
        // Removing the last character of an emote, whisper, yell or shard line also ends its mode.
        // Party, guild, alliance and GM channel lines keep theirs, so the player can go on typing
        // to the same group; a further backspace then leaves party, guild or alliance mode.
        if (!empty) {
            m_Line.pop_back();
            if (m_Line.empty() && m_Mode != kSpeechModeParty && m_Mode != kSpeechGuild &&
                m_Mode != kSpeechAlliance && m_Mode != kSpeechGMChannel)
                m_Mode = 0;
        } else if (m_Mode == kSpeechModeParty || m_Mode == kSpeechGuild || m_Mode == kSpeechAlliance) {
            m_Mode = 0;
        }
        Refresh();
        return;
    case '\r':
    case '\n':
        // Enter on an empty line sends nothing, not even to a waiting prompt, and returns to mode
        // 0.
        if (empty) {
            m_Mode = 0;
            Refresh();
            return;
        }
        // Saved for Ctrl+Q before sending, because answering a prompt inside SendLine already
        // empties the line and resets the mode.
        m_LastLine = m_Line;
        m_LastMode = m_Mode;
        SendLine();
        m_Line.clear();
        m_Mode = 0;
        Refresh();
        return;
    case ' ':
        // A space as the second character turns a lone marker into a mode: ":" then a space starts
        // an emote with an empty line. The current mode isn't looked at, so this also switches
        // away from a party line.
        if (m_Line.size() == 1) {
            int32_t mode = -1;
            switch (m_Line[0]) {
            case u'\'':
                mode = kSpeechRegular;
                break;
            case u':':
                mode = kSpeechEmote;
                break;
            case u';':
                mode = kSpeechWhisper;
                break;
            case u'!':
                mode = kSpeechYell;
                break;
            case u'\\':
                mode = kSpeechGuild;
                break;
            case u'|':
                mode = kSpeechAlliance;
                break;
            case u'[':
                if (g_GMChannelActive) mode = kSpeechGMChannel;
                break;
            default:
                break;
            }
            // With no mode chosen, as for "[" while the GM channel is off, the marker stays and
            // the space is added as text.
            if (mode >= 0) {
                SetMode(mode);
                return;
            }
        }
        AppendChecked(' ', false);
        return;
    case '\\':
        // Unlike the quote, colon, semicolon and exclamation mark, this marker and those below act
        // at once, without a space, but only on an empty line. Anywhere else they are text.
        if (empty && !g_OptionIgnoreGuildChat) return SetMode(kSpeechGuild);
        return AddChar(character);
    case '|':
        if (empty && !g_OptionIgnoreAllianceChat) return SetMode(kSpeechAlliance);
        return AddChar(character);
    case '[':
        if (empty && g_GMChannelActive) return SetMode(kSpeechGMChannel);
        return AddChar(character);
    case '/':
        if (empty) return SetMode(kSpeechModeParty);
        return AppendChecked(character, false);
    case '.':
    case '=':
        if (empty && IsPlayerGM()) return SetMode(kSpeechModeShard);
        return AppendChecked(character, false);
    default:
        AddChar(character);
        return;
    }
}

void CSpeechEntry::SendLine() {
    const bool unicode = IsUnicodeLine();
    // Also right for the narrowed copies below: narrowing with unicode false makes one byte of
    // each unit.
    const int32_t length = static_cast<int32_t>(m_Line.size());
    // A waiting prompt comes before the mode, so a line typed in party or guild mode answers the
    // server and isn't spoken.
    if (g_ServerPrompt.pending) {
        // AnswerPrompt empties the line itself.
        const std::u16string line = m_Line;
        if (unicode)
            AnswerPromptWide(1, line.c_str());
        else
            AnswerPrompt(1, NarrowLine(line, false).c_str());
        return;
    }
    switch (m_Mode) {
    case kSpeechModeShard:
        // Words RunShardCommand doesn't know are spoken with a leading "=", whether the mode was
        // entered with "." or "=". The line "foo" goes out as "=foo" with length 3 + 1 = 4. If the
        // player no longer has the GM body, nothing is sent.
        if (IsPlayerGM() && !RunShardCommand()) {
            const std::u16string command = u"=" + m_Line;
            if (unicode)
                SendSpeechWide(command.c_str(), length + 1, kSpeechRegular);
            else
                SendSpeech(NarrowLine(command, false).c_str(), length + 1, kSpeechRegular);
        }
        return;
    case kSpeechModeParty:
        RunPartyCommand();
        return;
    default:
        if (unicode)
            SendSpeechWide(m_Line.c_str(), length, m_Mode);
        else
            SendSpeech(NarrowLine(m_Line, false).c_str(), length, m_Mode);
        return;
    }
}

// Response 1 carries a typed line and 0 a cancel by Escape. Null text counts as an empty answer.
void CSpeechEntry::AnswerPrompt(uint32_t response, const char* text) {
    const std::string_view answer = text ? std::string_view(text) : std::string_view();
    // An 8-bit line answers an 8-bit prompt byte for byte, 0x80-0xFF included.
    SendPromptAnswer(response, WidenString(answer), std::string(answer));
}

void CSpeechEntry::AnswerPromptWide(uint32_t response, const char16_t* text) {
    const std::u16string_view answer = text ? std::u16string_view(text) : std::u16string_view();
    // A UTF-16 line keeps only its ASCII characters in an 8-bit reply.
    SendPromptAnswer(response, std::u16string(answer), NarrowLine(answer, true));
}

void CSpeechEntry::SendPromptAnswer(uint32_t response, const std::u16string& wide,
                                    const std::string& narrow) {
    // Sized from the answer: the reply carries the whole line, whatever its length.
    std::vector<uint8_t> message(32 + 2 * wide.size());
    // The form of the reply follows the prompt, not the player's own speech option, which is why
    // both forms of the text are passed in.
    if (g_ServerPrompt.unicode) {
        SendUnicodePromptReply(message.data(), g_ServerPrompt.serial, g_ServerPrompt.id, response,
                               g_ClientLanguageCode, wide);
        g_ServerPrompt.unicode = 0;
    } else {
        SendAsciiPromptReply(message.data(), g_ServerPrompt.serial, g_ServerPrompt.id, response,
                             narrow.c_str());
    }
    SendBuiltMessage(message.data());
    // Must be cleared with the answer, or the next line sent would be taken for another reply.
    g_ServerPrompt.pending = 0;
    m_Line.clear();
    m_Mode = 0;
    Refresh();
}

// Tries the command words first, then a tell to one member, then sends the line to the whole
// party. Only the first word decides, in any letter case, and text behind a command word is
// ignored.
void CSpeechEntry::RunPartyCommand() {
    const bool unicode = IsUnicodeLine();
    size_t wordStart = 0;
    std::u16string_view rest;
    const std::u16string word = FirstWord(m_Line, wordStart, rest);
    const bool inParty = IsPlayerInParty();

    if (word == u"rem") {
        if (inParty)
            SendPartyRemoveMember(0);
        else
            ShowPartyNotice("You are not in a party.");
        return;
    }
    if (word == u"add") {
        // While a target cursor is already up the request is dropped without a message.
        if (!g_TargetMode) SendPartyAddMember(0);
        return;
    }
    if (word == u"quit") {
        SendPartyRemoveMember(g_PlayerSerial);
        return;
    }
    if (word == u"accept" || word == u"decline") {
        const bool accept = word == u"accept";
        // A pending invitation is looked at before membership, so the "already joined" and "too
        // late" notices appear only when there is none to answer.
        if (g_PartyInvitePending) {
            if (accept)
                SendPartyAcceptInvite();
            else
                SendPartyDeclineInvite();
        } else if (inParty) {
            ShowPartyNotice(accept ? "You have already joined the party."
                                   : "Too late to decline, you are already in the party. Try /quit.");
        } else {
            ShowPartyNotice("No one has invited you to be in a party.");
        }
        g_PartyInvitePending = 0;
        return;
    }
    if (word == u"list") return;

    size_t textStart = 0;
    if (const int32_t member = ParsePartyTell(m_Line, textStart)) {
        const std::u16string_view told = std::u16string_view(m_Line).substr(textStart);
        // Member numbers start at 1 and the entries at 0, so "t1" reads entry 0.
        const uint32_t serial = g_PartyList.m_Entries[member - 1].serial;
        // A tell to the player's own number, or one typed outside a party, becomes a note on
        // screen and isn't sent. Inside a party, a number whose entry has serial 0 is dropped
        // silently.
        if (inParty && serial != g_PlayerSerial) {
            if (serial != 0) SendPartyTellMember(std::u16string(told).c_str(), serial);
        } else {
            ShowNote(NarrowLine(told, unicode));
        }
        return;
    }
    if (inParty)
        SendPartyTellAll(m_Line.c_str());
    else
        ShowNote(NarrowLine(m_Line, unicode));
}

// Returns true when the first word was a command and has been carried out; false tells SendLine to
// speak the line instead.
bool CSpeechEntry::RunShardCommand() {
    size_t wordStart = 0;
    std::u16string_view rest;
    const std::u16string word = FirstWord(m_Line, wordStart, rest);
    const std::string argument = NarrowLine(rest, IsUnicodeLine());
    if (word == u"next") {
        std::vector<uint8_t> message(8 + argument.size());
        SendTextCommand(message.data(), kShardNextCommand, argument.c_str(),
                        static_cast<uint32_t>(argument.size()));
        SendBuiltMessage(message.data());
        return true;
    }
    if (word == u"con") {
        OpenShardConnectionByName(argument);
        return true;
    }
    if (word == u"dis") {
        CloseShardByMenu();
        return true;
    }
    if (word == u"sw") {
        ChooseShardByMenu(-1);
        return true;
    }
    return false;
}

// Rebuilds everything ShowLine needs from the line and mode and leaves both unchanged, so it can
// be called at any time. Modes without a case of their own keep the general speech hue and font
// and get no prefix.
void CSpeechEntry::Refresh() {
    std::u16string line = m_Line;
    std::u16string prefix;
    uint16_t hue = g_SpeechHue;
    uint16_t font = g_SpeechFont;
    bool unicode = IsUnicodeLine();
    switch (m_Mode) {
    case kSpeechEmote:
        prefix = u"Emote: ";
        hue = g_EmoteHue;
        font = g_EmoteFont;
        break;
    case kSpeechModeShard:
        prefix = u"C: ";
        hue = kShardLineHue;
        break;
    case kSpeechWhisper:
        prefix = u"Whisper: ";
        break;
    case kSpeechYell:
        prefix = u"Yell: ";
        break;
    case kSpeechModeParty: {
        hue = kPartyLineHue;
        // Party lines are shown as UTF-16 even when the speech option is off.
        unicode = true;
        size_t textStart = 0;
        // Only the display changes: once "t3" is typed, the prefix names member 3 and the typed
        // address is hidden. m_Line keeps it, since RunPartyCommand parses it again on sending.
        if (const int32_t member = ParsePartyTell(m_Line, textStart)) {
            const char* name = g_PartyList.m_Entries[member - 1].name;
            // The length is bounded by the size of the name field, so a name that fills it without
            // a closing zero isn't read past its end.
            prefix =
                u"Tell [" + WidenString({name, strnlen(name, sizeof g_PartyList.m_Entries[0].name)}) + u"]: ";
            line = m_Line.substr(textStart);
        } else {
            prefix = u"Party: ";
        }
        break;
    }
    case kSpeechGuild:
        prefix = u"Guild: ";
        hue = static_cast<uint16_t>(g_OptionGuildChatColor);
        break;
    case kSpeechAlliance:
        prefix = u"Alliance: ";
        hue = static_cast<uint16_t>(g_OptionAllianceChatColor);
        break;
    case kSpeechGMChannel:
        prefix = u"GM: ";
        hue = g_GMChatHue;
        break;
    default:
        break;
    }
    m_ShownText = prefix + line;
    // The underscore serves as the cursor and shows only while no gump has the focus, which is
    // when DispatchGameKey sends characters to this line.
    if (!g_FocusGump) m_ShownText.push_back(u'_');
    m_ShownHue = hue;
    m_ShownFont = font;
    m_ShownIsUnicode = unicode;
    ShowLine();
}

// Copies the next word in lower case and returns the place after it and one space, ready for
// another call. A word too long is cut but still skipped whole: with capacity 4, "Shard" gives
// "sha". With capacity 0 nothing is written, so destination may then be null.
const char* CSpeechEntry::ExtractWord(const char* source, char* destination, size_t capacity) {
    if (!source) source = "";
    while (*source == ' ')
        ++source;
    size_t length = 0;
    while (*source && *source != ' ') {
        if (length + 1 < capacity) {
            const char c = *source;
            destination[length++] = ToLowerAscii(c);
        }
        ++source;
    }
    if (destination && capacity > 0) destination[length] = 0;
    if (*source == ' ') ++source;
    return source;
}

void SendHelpRequest() {
    uint8_t message[kMaxFixedBuilderMessage] = {};
    SendHelpPage(message, 0, "");
    SendBuiltMessage(message);
}

// Drops a waiting prompt without answering it and forgets the line Ctrl+Q would recall. The shown
// text isn't rebuilt here; it changes with the next Refresh.
void ResetSpeechEntryState() {
    if (g_SpeechEntry) {
        g_SpeechEntry->m_Line.clear();
        g_SpeechEntry->m_Mode = 0;
        g_SpeechEntry->m_LastLine.clear();
        g_SpeechEntry->m_LastMode = 0;
    }
    g_SkipNextSpeechChar = 0;
    g_ServerPrompt = ServerPrompt{};
}

void DispatchGameKey(int32_t key) {
    if (key >= kGameKeyWalkFirst && key <= -1) {
        // Key -8 reads entry 0 and walks with argument 3; key -1 reads entry 7 and walks with
        // argument 7.
        WalkInDirection(kWalkKeyArguments[key - kGameKeyWalkFirst], 0);
        return;
    }
    // Escape does one thing at a time: it cancels the prompt, else the target cursor, else goes to
    // the focused gump. House customization is cancelled in each of these cases.
    if (key == kGameKeyEscape) {
        // A prompt the server waits for is cancelled first: the reply says so (response 0).
        if (g_ServerPrompt.pending && g_SpeechEntry)
            g_SpeechEntry->AnswerPrompt(0, "");
        else if (g_TargetMode)
            SendTargetCancel();
        else if (CGump* focus = g_FocusGump) {
            const CGumpEntry entry(focus);
            focus->OnKey(key);
        }
        CancelHouseCustomizationTool();
        return;
    }
    // A key is an entry point of the window it goes to, which it may end (Enter on a form).
    if (CGump* focus = g_FocusGump) {
        const CGumpEntry entry(focus);
        focus->OnKey(key);
    } else if (key != kGameKeyTab && g_SpeechEntry) {
        g_SpeechEntry->HandleChar(key);
    }
}

namespace {

bool g_SpeechEntryRefreshDue = false;

} // namespace

void RefreshSpeechLineFrame() {
    // Only the frame rate in front of the line changes from frame to frame, unless a refresh
    // was put off to this frame.
    const bool due = std::exchange(g_SpeechEntryRefreshDue, false);
    // The request is used up even when there is no speech entry, so it doesn't carry over to one
    // created later.
    if ((g_ConfigFrameCounter || due) && g_SpeechEntry) g_SpeechEntry->Refresh();
}

void RefreshSpeechEntry() {
    if (g_SpeechEntry) g_SpeechEntry->Refresh();
}

void RefreshSpeechEntryNextFrame() {
    g_SpeechEntryRefreshDue = true;
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("%PartyMessageColor", [](int32_t hue) { g_PartyChatHue = static_cast<uint16_t>(hue); }) &&
    AddSettingsKeyHook(kKeyPartyMessageColor, [](std::string_view) {
        // Copies the option variable and ignores the text it is handed, so the option must already
        // hold its new value when this hook runs.
        g_PartyChatHue = static_cast<uint16_t>(g_OptionPartyMessageColor);
    });

} // namespace

void StartPartySpeech(const char16_t* text) {
    // A skip left over from Ctrl+Q would swallow the first character typed after the given text.
    g_SkipNextSpeechChar = 0;
    if (!g_SpeechEntry) return;
    // One unit per character either way: an 8-bit line keeps its bytes in the low halves.
    g_SpeechEntry->m_Line = text ? text : u"";
    g_SpeechEntry->m_Mode = kSpeechModeParty;
    g_SpeechEntry->Refresh();
}
