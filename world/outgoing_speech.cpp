/*
 * Builds outgoing speech messages and throttles how fast they leave. Text is trimmed and tried
 * against the keyword list; a match sends UTF-8 text behind a packed block of keyword ids,
 * anything else goes out as UTF-16. Lines sent through SendSpeech and SendSpeechWide add their
 * length to a credit that DecaySpamCredit lowers with time. While the credit is at the limit or
 * above, these two queue their lines, and FlushSpeechQueue sends them from the front once the
 * credit has dropped.
 */
#include "world/outgoing_speech.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/ascii_case.h"
#include "base/ascii_classes.h"
#include "base/text_utf16.h"
#include "base/text_utf8.h"
#include "base/tick.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "settings/config_values.h"
#include "settings/languages_setup.h"
#include "world/journal.h"
#include "world/speech_keywords.h"

uint16_t g_SpeechHue = 0;
uint16_t g_SpeechFont = 0;
uint16_t g_EmoteHue = 0;
uint16_t g_EmoteFont = 0;
int32_t g_SpamCredit = 0;
uint32_t g_SpamDecayTime = 0;
CSpeechQueue g_SpeechQueue;

namespace {

constexpr uint8_t kSpeechMessageId = 0xAD;
// Id 1, length 2, type 1, hue 2, font 2 and language 4 bytes make 12.
constexpr size_t kSpeechHeaderSize = 12;

size_t NarrowLength(const char* text) {
    return text ? std::strlen(text) : 0;
}

std::u16string_view WideView(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

int32_t ClampCount(size_t n) {
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n);
}

// The text up to its terminator, without trailing spaces (only 0x20) and within the limit.
std::u16string_view TrimSpeech(std::u16string_view text) {
    // The cut comes before the trim, so spaces that the limit leaves at the end go too. Without a
    // terminator find gives npos and the limit alone decides.
    text = text.substr(0, std::min(text.find(u'\0'), kSpeechTextLimit));
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// The message head: id, length word, type, hue, font and language.
std::vector<uint8_t> BeginSpeech(size_t payload, uint8_t type, uint16_t hue, uint16_t font) {
    // The buffer is sized once and the write calls get only its start, so payload must cover every
    // byte the caller adds after the head.
    std::vector<uint8_t> message(kSpeechHeaderSize + payload);
    BeginMessage(message.data(), kSpeechMessageId);
    WriteMessageByte(message.data(), type);
    WriteMessageWord(message.data(), hue);
    WriteMessageWord(message.data(), font);
    WriteMessageBytes(message.data(), {reinterpret_cast<const uint8_t*>(g_ClientLanguageCode), 4});
    return message;
}

void Send(const std::vector<uint8_t>& message) {
    SendGameMessage({message.data(), GetMessageLength(message.data())});
}

// The plain form: UTF-16 big-endian and a 16-bit zero.
void SendPlainSpeech(std::u16string_view text, uint8_t type, uint16_t hue, uint16_t font) {
    // Two bytes per unit plus the terminator: "hi" needs 6.
    std::vector<uint8_t> message = BeginSpeech(2 * (text.size() + 1), type, hue, font);
    for (char16_t c : text)
        WriteMessageWord(message.data(), c);
    WriteMessageWord(message.data(), 0);
    Send(message);
}

// Printable ASCII that is neither letter, digit nor space. UTF-8 bytes from 0x80 up are not
// punctuation here.
bool IsCPunct(uint8_t c) {
    return c > ' ' && c < 0x7F &&
           !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}
bool IsWordEdge(std::string_view text, size_t at) {
    if (at >= text.size()) return true;
    const auto c = static_cast<uint8_t>(text[at]);
    return IsCSpace(c) || IsCPunct(c);
}

} // namespace

// --- the message ---

std::string EncodeSpeechUtf8(std::u16string_view text) {
    const std::u16string copy(text.substr(0, text.find(u'\0')));
    const int32_t needed = WideToUtf8(nullptr, copy.c_str(), 0); // with the terminator
    if (needed <= 1) return {};
    // Text of 3 bytes gives needed 4 and a buffer of 5; the resize then drops the terminator and
    // the spare byte, leaving 3.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    WideToUtf8(out.data(), copy.c_str(), needed + 1);
    out.resize(static_cast<size_t>(needed) - 1);
    return out;
}

// Strips the first and last character of the pattern and looks for the rest as a whole word. A hit
// inside a longer word does not end the search: for "*bank*" in "banker, bank" the hit at 0 fails
// on the 'e' behind it, and the one at 8 matches.
bool MatchKeywordWord(std::string_view text, std::string_view pattern) {
    if (pattern.size() < 2) return false;
    const std::string_view word = pattern.substr(1, pattern.size() - 2);
    for (size_t from = 0; from <= text.size();) {
        const size_t at = text.find(word, from);
        if (at == std::string_view::npos) return false;
        if ((at == 0 || IsWordEdge(text, at - 1)) && IsWordEdge(text, at + word.size())) return true;
        from = at + 1;
    }
    return false;
}

bool MatchSpeechPattern(std::string_view text, std::string_view pattern) {
    const auto stars = std::count(pattern.begin(), pattern.end(), '*');
    switch (stars) {
    case 0:
        return text == pattern;
    case 1:
        // One star at either end tests only that end, without word edges, so "bank*" also matches
        // "banker".
        if (pattern.front() == '*') return text.ends_with(pattern.substr(1));
        if (pattern.back() == '*') return text.starts_with(pattern.substr(0, pattern.size() - 1));
        // An asterisk inside the pattern is no wildcard: the pattern matches as it stands.
        return text == pattern;
    case 2:
        if (pattern.front() == '*' && pattern.back() == '*') return MatchKeywordWord(text, pattern);
        return text == pattern;
    default:
        return false;
    }
}

// Packs 12-bit values without gaps, the id count first. Ids 0x123 and 0x456 become 002 123 456,
// stored as 00 21 23 45 60. An even position fills a byte and the high half of the next; an odd
// one fills that low half and a whole byte.
std::vector<uint8_t> PackKeywordBlock(const std::vector<uint16_t>& ids) {
    std::vector<uint16_t> values{static_cast<uint16_t>(ids.size() & 0xFFF)};
    for (uint16_t id : ids)
        values.push_back(static_cast<uint16_t>(id & 0xFFF));
    // Adding 4 rounds a trailing half byte up: three values are 36 bits and take 5 bytes.
    std::vector<uint8_t> block((12 * values.size() + 4) / 8, 0);
    for (size_t k = 0; k < values.size(); ++k) {
        const size_t bit = 12 * k;
        const size_t byte = bit / 8;
        if (bit % 8 == 0) {
            block[byte] = static_cast<uint8_t>(values[k] >> 4);
            block[byte + 1] |= static_cast<uint8_t>((values[k] & 0x0F) << 4);
        } else {
            block[byte] |= static_cast<uint8_t>(values[k] >> 8);
            block[byte + 1] = static_cast<uint8_t>(values[k] & 0xFF);
        }
    }
    return block;
}

// Returns 0 with nothing sent when no keyword matches, so the caller can fall back to the plain
// form; otherwise the number of ids plus one. The lowered copy serves matching only, and the
// message carries the text in its own case.
int32_t SendKeywordSpeech(std::u16string_view text, int32_t, int32_t type) {
    const std::string utf8 = EncodeSpeechUtf8(TrimSpeech(text));
    const std::string lower = LowerAsciiText(utf8);

    std::vector<uint16_t> ids;
    for (const CSpeechKeyword& keyword : g_SpeechKeywords) {
        if (keyword.pattern.size() > kSpeechPatternLimit) continue;
        if (MatchSpeechPattern(lower, keyword.pattern))
            ids.push_back(static_cast<uint16_t>(keyword.id & 0xFFF));
    }
    // Several patterns may share an id. unique removes only neighbouring duplicates, so the sort
    // must come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty()) return 0;

    const std::vector<uint8_t> block = PackKeywordBlock(ids);
    const bool emote = (type & 0x3F) == kSpeechEmote;
    std::vector<uint8_t> message =
        BeginSpeech(block.size() + utf8.size() + 1, static_cast<uint8_t>(type | kSpeechKeywordFlag),
                    emote ? g_EmoteHue : g_SpeechHue, emote ? g_EmoteFont : g_SpeechFont);
    WriteMessageBytes(message.data(), block);
    WriteMessageBytes(message.data(), {reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()});
    WriteMessageByte(message.data(), 0);
    Send(message);
    return static_cast<int32_t>(ids.size()) + 1;
}

void SendUnicodeSpeech(std::u16string_view text, int32_t length, int32_t type) {
    const std::u16string_view trimmed = TrimSpeech(text);
    // The stars go on after trimming, so no trailing space ends up before the closing one.
    if (type == kSpeechEmote) {
        // Emotes go out starred and are never matched against the keywords.
        const std::u16string starred = u"*" + std::u16string(trimmed) + u"*";
        SendPlainSpeech(starred, kSpeechEmote, g_EmoteHue, g_EmoteFont);
        return;
    }
    if (SendKeywordSpeech(trimmed, length, type) > 0) return;
    SendPlainSpeech(trimmed, static_cast<uint8_t>(type), g_SpeechHue, g_SpeechFont);
}

// Neither checks nor adds spam credit, unlike SendSpeech.
void SendNarrowSpeech(const char* text, int32_t length, int32_t type) {
    SendUnicodeSpeech(WidenString(text ? text : ""), length, type);
}

// --- the throttle ---

int32_t GetSpamLimit() {
    // At least 1, because FormatSpamNotice divides by it and a limit of 0 would block speech even
    // at zero credit.
    return g_ConfigSpamLimit > 0 ? g_ConfigSpamLimit : 1;
}

bool CanSendSpeechNow() {
    // Tests the credit already used, not the length of the coming line. With limit 100 and credit
    // 99 a line of 200 still goes out, and the credit of 299 then holds back the next.
    return g_SpamCredit < GetSpamLimit();
}

void AddSpamCredit(int32_t n) {
    // The sum is taken in 64 bits and clamped, so it cannot overflow, and a negative n stops at
    // zero.
    const int64_t credit = static_cast<int64_t>(g_SpamCredit) + n;
    g_SpamCredit = static_cast<int32_t>(std::clamp<int64_t>(credit, 0, INT32_MAX));
}

void DecaySpamCredit() {
    // The limit is also the drain per second: with limit 50, 500 ms take off 25. The unsigned
    // difference stays right when the tick counter wraps.
    const uint32_t now = g_TickSource();
    // In 64 bits: the 32-bit product of the elapsed time and the limit wraps after a day or two.
    const uint64_t drained =
        static_cast<uint64_t>(now - g_SpamDecayTime) * static_cast<uint64_t>(GetSpamLimit()) / 1000u;
    const int64_t credit =
        static_cast<int64_t>(g_SpamCredit) - static_cast<int64_t>(std::min<uint64_t>(drained, INT64_MAX / 2));
    g_SpamCredit = credit < 0 ? 0 : static_cast<int32_t>(credit);
    g_SpamDecayTime = now;
}

std::string FormatSpamNotice() {
    int64_t waiting = 0;
    for (const CQueuedSpeech& entry : g_SpeechQueue.entries)
        waiting += static_cast<int64_t>(entry.wide ? WideView(entry.wideText.c_str()).size()
                                                   : NarrowLength(entry.text.c_str()));
    const int64_t limit = GetSpamLimit();
    // Credit 120, 80 characters waiting and limit 50 give (120 + 80 - 50) / 50 = 3 seconds.
    const int64_t seconds = (static_cast<int64_t>(g_SpamCredit) + waiting - limit) / limit;
    return "[Spam detected, speech queued for " + std::to_string(seconds) + " seconds]";
}

void ShowSpamNotice() {
    ShowSystemMessage(0, 3, FormatSpamNotice().c_str());
}

void QueueSpeech(const char* text, int32_t length, int32_t type) {
    CQueuedSpeech entry;
    entry.text.assign(text ? text : "");
    entry.length = length;
    entry.type = type;
    g_SpeechQueue.entries.push_back(std::move(entry));
}

void QueueSpeechWide(const char16_t* text, int32_t length, int32_t type) {
    CQueuedSpeech entry;
    // Tells the notice and the flush which of the two texts the entry holds.
    entry.wide = 1;
    entry.wideText.assign(WideView(text));
    entry.length = length;
    entry.type = type;
    g_SpeechQueue.entries.push_back(std::move(entry));
}

void SendSpeech(const char* text, int32_t length, int32_t type) {
    const size_t n = NarrowLength(text);
    if (CanSendSpeechNow()) {
        SendUnicodeSpeech(WidenString(text ? text : ""), length, type);
        // Charges the length as passed in, before any trimming.
        AddSpamCredit(ClampCount(n));
    } else {
        // The notice comes before the queueing, so its seconds cover only the lines ahead of this
        // one.
        ShowSpamNotice();
        QueueSpeech(text, length, type);
    }
}

void SendSpeechWide(const char16_t* text, int32_t length, int32_t type) {
    const std::u16string_view view = WideView(text);
    if (CanSendSpeechNow()) {
        SendUnicodeSpeech(view, length, type);
        AddSpamCredit(ClampCount(view.size()));
    } else {
        ShowSpamNotice();
        QueueSpeechWide(text, length, type);
    }
}

void FlushSpeechQueue() {
    while (!g_SpeechQueue.entries.empty() && CanSendSpeechNow()) {
        // The entry leaves the queue before it is sent, since the send functions may themselves
        // append to the queue. Each line adds its length to the credit, which ends the loop: with
        // limit 10 and lines of 6 the credit goes 0, 6, 12 and two lines leave.
        const CQueuedSpeech entry = std::move(g_SpeechQueue.entries.front());
        g_SpeechQueue.entries.pop_front();
        if (entry.wide)
            SendSpeechWide(entry.wideText.c_str(), entry.length, entry.type);
        else
            SendSpeech(entry.text.c_str(), entry.length, entry.type);
    }
}

void ResetOutgoingSpeech() {
    // Lines still waiting are dropped unsent.
    g_SpeechQueue.entries.clear();
    g_SpamCredit = 0;
    g_SpamDecayTime = 0;
}
