// Outgoing speech: the Unicode speech message 0xAD in its plain and keyword forms, the
// player's speech appearance, and the spam throttle (a leaky bucket of characters that drains
// at "SpamLimit" characters a second, with a first-in first-out queue of held speech).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

extern uint16_t g_SpeechHue;
extern uint16_t g_SpeechFont;
extern uint16_t g_EmoteHue;
extern uint16_t g_EmoteFont;
// Characters counted against the player, and the tick of the last drain.
extern int32_t g_SpamCredit;
extern uint32_t g_SpamDecayTime;

// Speech types (the byte the message carries); the entry line's modes share the values.
enum : int32_t {
    kSpeechRegular = 0,
    kSpeechEmote = 2,
    kSpeechWhisper = 8,
    kSpeechYell = 9,
    kSpeechGuild = 13,
    kSpeechAlliance = 14,
    kSpeechGMChannel = 15,
};
// The type byte of the keyword form.
inline constexpr uint8_t kSpeechKeywordFlag = 0xC0;
// Longer texts are cut here, so that every form of the message stays within 65535 bytes.
inline constexpr size_t kSpeechTextLimit = 8192;

// Throttled: sent now while the credit allows, else held (and the player told how long).
// length is the caller's count (it may include the terminator) and is kept with a held text.
void SendSpeech(const char* text, int32_t length, int32_t type);
void SendSpeechWide(const char16_t* text, int32_t length, int32_t type);
// Not throttled: widens the 8-bit text and sends it at once (text commands of the tools).
void SendNarrowSpeech(const char* text, int32_t length, int32_t type);
// Builds and sends one 0xAD for the text: trailing spaces trimmed, an emote starred, any
// other type matched against the keywords first.
void SendUnicodeSpeech(std::u16string_view text, int32_t length, int32_t type);
// Sends the keyword form when the (trimmed) text matches keywords: N + 1, else 0 (nothing sent).
int32_t SendKeywordSpeech(std::u16string_view text, int32_t length, int32_t type);

bool CanSendSpeechNow();
void AddSpamCredit(int32_t n);
// The limit the throttle works with: "SpamLimit", or 1 when that is 0 or less.
int32_t GetSpamLimit();
// The world step's drain: elapsed milliseconds times the limit over 1000, floored at 0.
void DecaySpamCredit();
// Sends held speech, oldest first, while the credit allows.
void FlushSpeechQueue();
void ShowSpamNotice();
// The notice's text: the seconds the texts already waiting hold the queue.
std::string FormatSpamNotice();

// One held text.
struct CQueuedSpeech {
    int32_t wide = 0; // 1: wideText holds the speech
    std::u16string wideText;
    std::string text;
    int32_t length = 0;
    int32_t type = 0;
};
// Held speech: pushed at the tail, sent from the head, no limit on the count.
struct CSpeechQueue {
    std::deque<CQueuedSpeech> entries;
};
extern CSpeechQueue g_SpeechQueue;
void QueueSpeech(const char* text, int32_t length, int32_t type);
void QueueSpeechWide(const char16_t* text, int32_t length, int32_t type);
// Every held text dropped, the credit and the drain clock back at 0.
void ResetOutgoingSpeech();

// UTF-8 as the keyword form carries it (each UTF-16 unit on its own, surrogates included).
std::string EncodeSpeechUtf8(std::u16string_view text);
// Whether a pattern matches the lower-cased UTF-8 text (the rules of the keyword table).
bool MatchSpeechPattern(std::string_view text, std::string_view pattern);
// The word test of a pattern "*word*": the word stands between the text's ends, white
// space or punctuation.
bool MatchKeywordWord(std::string_view text, std::string_view pattern);
// The keyword block: N and the N ids in 12 bits each, big-endian, ceil(12 (N + 1) / 8) bytes.
std::vector<uint8_t> PackKeywordBlock(const std::vector<uint16_t>& ids);
