// Outgoing speech: golden 0xAD messages in both forms, the keyword patterns, and the spam
// throttle and its queue on a fake clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "community/translation.h"
#include "fake_clock.h"
#include "sent_messages.h"
#include "settings/config_values.h"
#include "settings/languages_setup.h"
#include "world/outgoing_speech.h"
#include "world/speech_keywords.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives each test a clean world, a fake clock, known hues and fonts, a limit of 30 characters a
// second and four keywords. Sent messages are captured in `sent`, whose Take returns those since
// the last call and empties it, so a later check sees only new ones.
class OutgoingSpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        // Four bytes, so that the terminating zero is copied too; it is the 0 that ends the head
        // built below.
        std::memcpy(g_ClientLanguageCode, "ENU", 4);
        g_SpeechHue = 0x0035;
        g_SpeechFont = 3;
        g_EmoteHue = 0x0022;
        g_EmoteFont = 1;
        g_ConfigSpamLimit = 30;
        // Without asterisks a pattern must be the whole text; an asterisk at an end opens that
        // end. The ids are out of order on purpose of the golden case: 7 stands before 2 here, yet
        // 2 comes first in the message.
        g_SpeechKeywords = {{"hello", 1}, {"*guards*", 7}, {"bank*", 2}, {"waves", 9}};
    }
    void TearDown() override {
        ResetWorldState();
        std::memset(g_ClientLanguageCode, 0, 4);
        g_ConfigSpamLimit = 30;
    }
    CSentMessages sent;
    CFakeClock clock;
};

// The head of a 0xAD as the client sends it: id, length, type, hue, font, "ENU\0".
Bytes Head(size_t length, uint8_t type, uint16_t hue, uint16_t font) {
    // Numbers go high byte first. The head is 12 bytes, and `length` must be that of the whole
    // message, head included.
    return {0xAD,
            static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length),
            type,
            static_cast<uint8_t>(hue >> 8),
            static_cast<uint8_t>(hue),
            static_cast<uint8_t>(font >> 8),
            static_cast<uint8_t>(font),
            'E',
            'N',
            'U',
            0};
}

// The plain form: UTF-16 with the high byte first, closed by a two-byte zero. "hi" takes 12 + 2 *
// (2 + 1) = 18 bytes.
Bytes Plain(const std::u16string& text, uint8_t type, uint16_t hue, uint16_t font) {
    Bytes message = Head(12 + 2 * (text.size() + 1), type, hue, font);
    for (char16_t c : text) {
        message.push_back(static_cast<uint8_t>(c >> 8));
        message.push_back(static_cast<uint8_t>(c));
    }
    message.push_back(0);
    message.push_back(0);
    return message;
}

// The keyword form: the packed block follows the head, then UTF-8 closed by a single zero byte.
// `type` is given with 0xC0 already added. "hello" with a three-byte block takes 12 + 3 + 5 + 1 =
// 21 bytes.
Bytes Keyword(const Bytes& block, const std::string& utf8, uint8_t type) {
    Bytes message = Head(12 + block.size() + utf8.size() + 1, type, 0x0035, 3);
    message.insert(message.end(), block.begin(), block.end());
    message.insert(message.end(), utf8.begin(), utf8.end());
    message.push_back(0);
    return message;
}

TEST_F(OutgoingSpeechTest, GoldenMessages) {
    // 300 characters make a message of 12 + 602 = 614 bytes, 0x0266, so both length bytes are in
    // use.
    const std::string macroText(300, 'm');
    struct Case {
        const char* what;
        std::string text;
        int32_t type;
        Bytes expected;
    };
    // A keyword match adds 0xC0 to the type, so 13 becomes 0xCD, and the text keeps its capitals
    // although matching ignores case. The block for ids 2 and 7 is the count and both ids in 12
    // bits each, 002 002 007, filled up with a zero half byte: 00 20 02 00 70.
    const Case cases[] = {
        {"trailing spaces trimmed", "hello there   ", 0, Plain(u"hello there", 0, 0x35, 3)},
        {"leading spaces stay", "  hi", 9, Plain(u"  hi", 9, 0x35, 3)},
        {"spaces only", "   ", 8, Plain(u"", 8, 0x35, 3)},
        {"emote starred, never matched", "waves", 2, Plain(u"*waves*", 2, 0x22, 1)},
        {"keywords", "Bank please, Guards!", 0,
         Keyword({0x00, 0x20, 0x02, 0x00, 0x70}, "Bank please, Guards!", 0xC0)},
        {"keywords keep the type", "hello", 13, Keyword({0x00, 0x10, 0x01}, "hello", 0xCD)},
        {"an empty text", "", 0, Plain(u"", 0, 0x35, 3)},
        {"a long macro text", macroText, 0, Plain(std::u16string(300, u'm'), 0, 0x35, 3)},
        {"8-bit characters widened", "Gr\xFC\xDF", 0, Plain(u"Gr\u00FC\u00DF", 0, 0x35, 3)},
    };
    for (const Case& c : cases) {
        // The length passed counts the terminating zero, so an empty text goes in as 1.
        SendNarrowSpeech(c.text.c_str(), static_cast<int32_t>(c.text.size() + 1), c.type);
        const auto messages = sent.Take();
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0], c.expected) << c.what;
    }
}

// One match is enough to send the whole text as UTF-8: the two characters after the space take two
// and three bytes.
TEST_F(OutgoingSpeechTest, KeywordTextGoesAsUtf8) {
    const char16_t text[] = u"Bank \u00FC\u4E2D";
    SendSpeechWide(text, 8, 0);
    const auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Keyword({0x00, 0x10, 0x02}, "Bank \xC3\xBC\xE4\xB8\xAD", 0xC0));
}

TEST_F(OutgoingSpeechTest, PatternRules) {
    struct Case {
        const char* text; // lower-cased UTF-8, as matched
        const char* pattern;
        bool match;
    };
    // An open end still needs a word edge beside the word: "guards." matches, "guardsman" does
    // not. Only the outer asterisks are special, so "a*b*c*" asks for a text beginning with the
    // literal "a*b*c".
    const Case cases[] = {
        {"hello", "hello", true},
        {"hello there", "hello", false},
        {"guardsman", "*guards*", false},
        {"guards.", "*guards*", true},
        {"call the guards", "*guards*", true},
        {"my guardsguards guards", "*guards*", true}, // a later occurrence counts
        {"\xC3\xBCguards", "*guards*", false},        // bytes above 0x7F are no edge
        {"bank please", "bank*", true},
        {"the bank", "bank*", false},
        {"the bank", "*bank", true},
        {"ba*nk", "ba*nk", true}, // an asterisk inside is literal
        {"bank", "ba*nk", false},
        {"ba", "ba*nk", false},
        {"anything", "a*b*c*", false},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSpeechPattern(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

// All three patterns match, so the result is 3, but the two that share id 5 put it in the block
// once. Without a match the function returns 0 and sends nothing itself.
TEST_F(OutgoingSpeechTest, OneIdPerMatchAndNoneForPlainText) {
    g_SpeechKeywords = {{"*bank*", 5}, {"bank*", 5}, {"*guards*", 4095}};
    EXPECT_EQ(SendKeywordSpeech(u"bank guards", 12, 0), 3);
    auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // N 2, ids 5 and 4095.
    EXPECT_EQ(Bytes(messages[0].begin() + 12, messages[0].begin() + 17),
              (Bytes{0x00, 0x20, 0x05, 0xFF, 0xF0}));
    EXPECT_EQ(SendKeywordSpeech(u"nothing here", 12, 0), 0);
    EXPECT_TRUE(sent.Take().empty());
}

// The count comes first, then the ids, 12 bits each. An even number of values ends on a whole
// byte, as 001 ABC does in 00 1A BC; an odd number leaves a zero half byte, so the empty block is
// 00 00.
TEST_F(OutgoingSpeechTest, KeywordBlocksPackTwelveBitValues) {
    EXPECT_EQ(PackKeywordBlock({}), (Bytes{0x00, 0x00}));
    EXPECT_EQ(PackKeywordBlock({0xABC}), (Bytes{0x00, 0x1A, 0xBC}));
    EXPECT_EQ(PackKeywordBlock({1, 2, 3}), (Bytes{0x00, 0x30, 0x01, 0x00, 0x20, 0x03}));
}

// The credit grows by the characters sent and drains by the limit each second; a line that finds
// it too high waits in the queue. Time moves only through the clock, and nothing leaves the queue
// until the drain and then the flush are called.
TEST_F(OutgoingSpeechTest, AHundredCharactersHoldTheNextLineForAboutTwoAndAHalfSeconds) {
    clock.Set(10000);
    DecaySpamCredit(); // the first drain empties whatever the boot time gave
    const std::string longLine(100, 'a');
    SendSpeech(longLine.c_str(), 100, 0);
    EXPECT_EQ(g_SpamCredit, 100);
    EXPECT_EQ(sent.Take().size(), 1u);

    // (100 - 30) / 30 is 2.33, shown as whole seconds.
    EXPECT_EQ(FormatSpamNotice(), "[Spam detected, speech queued for 2 seconds]");
    SendSpeech("held", 4, 0);
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_EQ(g_SpeechQueue.entries.size(), 1u);

    // World steps every 100 ms: at 2.3 s the credit is 31, at 2.4 s 28.
    for (int step = 1; step <= 23; ++step) {
        clock.Advance(100);
        DecaySpamCredit();
        FlushSpeechQueue();
    }
    // 23 steps of 3 characters take 69 from 100. The four characters of the waiting line are not
    // in the credit yet; they are added when it leaves, as the 28 + 4 below shows.
    EXPECT_EQ(g_SpamCredit, 31);
    EXPECT_TRUE(sent.Take().empty());
    clock.Advance(100);
    DecaySpamCredit();
    FlushSpeechQueue();
    const auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Plain(u"held", 0, 0x35, 3));
    EXPECT_EQ(g_SpamCredit, 28 + 4);
    EXPECT_TRUE(g_SpeechQueue.entries.empty());
}

TEST_F(OutgoingSpeechTest, HeldLinesLeaveInTheirOrder) {
    clock.Set(5000);
    DecaySpamCredit();
    // Set after the drain, so that even the first line is held.
    g_SpamCredit = 100;
    SendSpeech("first line of twenty", 20, 0);
    SendSpeechWide(u"second", 6, 9);
    SendSpeech("third", 5, 2);
    EXPECT_EQ(g_SpeechQueue.entries.size(), 3u);
    // The notice counts the waiting texts: (100 + 31 - 30) / 30.
    EXPECT_EQ(FormatSpamNotice(), "[Spam detected, speech queued for 3 seconds]");
    std::vector<Bytes> out;
    // The cap ends the loop if the queue never empties. 100 steps of 76 ms drain about 228
    // characters, well over the 100 of credit and the 31 waiting.
    for (int step = 0; step < 100 && !g_SpeechQueue.entries.empty(); ++step) {
        clock.Advance(76);
        DecaySpamCredit();
        FlushSpeechQueue();
        for (auto& message : sent.Take())
            out.push_back(message);
    }
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], Plain(u"first line of twenty", 0, 0x35, 3));
    EXPECT_EQ(out[1], Plain(u"second", 9, 0x35, 3));
    // The waiting line kept its type, so it leaves starred and in the emote hue and font.
    EXPECT_EQ(out[2], Plain(u"*third*", 2, 0x22, 1));
}

TEST_F(OutgoingSpeechTest, TheDrainDoesNotWrapAfterForty_OneHours) {
    clock.Set(1000);
    DecaySpamCredit();
    // The full drain would be 4 500 000 characters, more than this credit, which stops at 0 and
    // does not go negative.
    g_SpamCredit = 1000000;
    // 150 000 000 ms times 30 passes 2^32: a 32-bit product would drain only 205 characters.
    clock.Advance(150000000);
    DecaySpamCredit();
    EXPECT_EQ(g_SpamCredit, 0);
}

TEST_F(OutgoingSpeechTest, ASpamLimitOfZeroOrLessActsAsOne) {
    for (int32_t limit : {0, -5}) {
        // The first round leaves a credit of 5 and the clock at 3000, while the next one sets the
        // clock back to 1000, so the throttle must start afresh.
        ResetOutgoingSpeech();
        g_ConfigSpamLimit = limit;
        clock.Set(1000);
        DecaySpamCredit();
        EXPECT_TRUE(CanSendSpeechNow());
        SendSpeech("hi", 2, 0);
        SendSpeech("later", 5, 0);
        EXPECT_EQ(sent.Take().size(), 1u);
        EXPECT_EQ(FormatSpamNotice(), "[Spam detected, speech queued for 6 seconds]"); // (2 + 5 - 1) / 1
        // At one character a second, two seconds drain the 2 of "hi"; the waiting line then leaves
        // and adds its own 5.
        clock.Advance(2000);
        DecaySpamCredit();
        FlushSpeechQueue();
        EXPECT_EQ(sent.Take().size(), 1u);
        EXPECT_EQ(g_SpamCredit, 5);
    }
}

// SendNarrowSpeech goes round the throttle: the line leaves at a credit of 500, far above the
// limit of 30, and adds nothing to it.
TEST_F(OutgoingSpeechTest, UnthrottledSpeechNeitherCountsNorQueues) {
    g_SpamCredit = 500;
    SendNarrowSpeech("=tp (1 2 3)", 11, 0);
    EXPECT_EQ(sent.Take().size(), 1u);
    EXPECT_EQ(g_SpamCredit, 500);
    EXPECT_TRUE(g_SpeechQueue.entries.empty());
}

// The credit is charged before trimming: 5 letters and 3 spaces cost 8, though only "howdy" is
// sent. The 9 passed includes the terminating zero.
TEST_F(OutgoingSpeechTest, TheCreditCountsTrailingSpaces) {
    clock.Set(1000);
    DecaySpamCredit();
    SendSpeech("howdy   ", 9, 0);
    EXPECT_EQ(g_SpamCredit, 8);
    EXPECT_EQ(sent.Take()[0], Plain(u"howdy", 0, 0x35, 3));
}

// Uncut, 40000 characters would need 12 + 80002 bytes, more than the 16-bit length field can hold.
TEST_F(OutgoingSpeechTest, AnOverlongTextIsCutToFitTheMessage) {
    const std::u16string huge(40000, u'x');
    SendUnicodeSpeech(huge, 40001, 0);
    const auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), 12 + 2 * (kSpeechTextLimit + 1));
}

} // namespace
