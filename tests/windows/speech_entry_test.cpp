// The speech entry line driven by scripted keys: modes and prefixes, limits, Enter with speech,
// prompts, party and shard words, Ctrl+Q and the walking keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "community/party.h"
#include "community/translation.h"
#include "fake_clock.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "gump_counts.h"
#include "net/network_poll.h"
#include "platform/window.h"
#include "sent_messages.h"
#include "settings/languages_setup.h"
#include "settings/options.h"
#include "tools/make_install/install_writer.h"
#include "windows/incoming_speech.h"
#include "windows/speech_entry.h"
#include "world/game_state.h"
#include "world/outgoing_speech.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/server_prompt.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Narrow glyphs (4 pixels) for characters 32-255 in every bitmap font, and a Unicode font
// with ASCII, 'ü' and one CJK character.
void InstallNarrowFonts(std::vector<uint8_t>& unicodeFile) {
    std::vector<CBitmapFontDesc> fonts(kBitmapFontCount);
    for (CBitmapFontDesc& font : fonts) {
        font.present = true;
        for (int ch = 32; ch < 256; ++ch) {
            CBitmapGlyphDesc glyph;
            glyph.width = ch < 127 || ch == 0xFC ? 4 : 0;
            glyph.height = glyph.width ? 6 : 0;
            glyph.pixels.assign(static_cast<size_t>(glyph.width) * glyph.height, ch == ' ' ? 0 : 0x7FFF);
            font.glyphs.push_back(glyph);
        }
    }
    LoadFontsFromBytes(EncodeBitmapFonts(fonts));
    std::vector<CUnicodeGlyphDesc> glyphs;
    for (char16_t ch : std::u16string(u"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                      u"abcdefghijklmnopqrstuvwxyz{|}~\u00FC\u4E2D")) {
        CUnicodeGlyphDesc glyph;
        glyph.ch = ch;
        glyph.width = 3;
        glyph.height = 4;
        glyph.bits.assign(4, 0xE0);
        glyphs.push_back(glyph);
    }
    unicodeFile = EncodeUnicodeFont(glyphs);
    for (int32_t font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, unicodeFile);
}

class SpeechEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        InstallNarrowFonts(m_UnicodeFile);
        std::memcpy(g_ClientLanguageCode, "ENU", 4);
        g_SpeechHue = 0x35;
        g_SpeechFont = 3;
        g_EmoteHue = 0x22;
        g_EmoteFont = 3;
        g_GameViewActive = 1;
        g_OptionUnicodeSpeech = 0;
        g_SpeechEntry = &entry;
        clock.Set(100000);
        DecaySpamCredit();
    }
    void TearDown() override {
        // The speech line window stays through a close-all: it goes by hand, for the next test
        // of the suite.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_SpeechEntry = nullptr;
        g_GameViewActive = 0;
        g_OptionUnicodeSpeech = 0;
        g_OptionIgnoreGuildChat = 0;
        g_GMChannelActive = 0;
        g_PartyList = CPartyList{};
        g_PartyInvitePending = 0;
        delete g_Player;
        g_Player = nullptr;
        g_PlayerSerial = 0;
        std::memset(g_ClientLanguageCode, 0, 4);
        ResetWorldState();
        FreeFonts();
        ResetUnicodeFonts();
    }
    void Type(std::u16string_view keys) {
        for (char16_t c : keys)
            entry.HandleChar(c);
    }
    void MakePlayer(uint32_t serial, uint16_t body) {
        g_PlayerSerial = serial;
        g_Player = new CPlayerMobile(serial, body);
    }
    void JoinParty() {
        MakePlayer(0x100, 400);
        g_PartyList.m_Entries[0].serial = 0x100;
        std::strcpy(g_PartyList.m_Entries[0].name, "Me");
        g_PartyList.m_Entries[1].serial = 0x200;
        std::strcpy(g_PartyList.m_Entries[1].name, "Ann");
    }
    std::u16string Shown() const { return entry.m_ShownText; }

    CSpeechEntry entry;
    CSentMessages sent;
    CFakeClock clock;
    std::vector<uint8_t> m_UnicodeFile;
};

// The text of a plain 0xAD.
std::u16string SpokenText(const Bytes& message) {
    std::u16string text;
    for (size_t at = 12; at + 1 < message.size(); at += 2) {
        const auto c = static_cast<char16_t>(message[at] << 8 | message[at + 1]);
        if (!c) break;
        text.push_back(c);
    }
    return text;
}

TEST_F(SpeechEntryTest, PrefixesChooseModes) {
    struct Case {
        std::u16string keys;
        int32_t mode;
        std::u16string line;
        std::u16string shown;
    };
    const Case cases[] = {
        {u": ", kSpeechEmote, u"", u"Emote: _"},
        {u":x ", 0, u":x ", u":x _"},
        {u"; psst", kSpeechWhisper, u"psst", u"Whisper: psst_"},
        {u"! help", kSpeechYell, u"help", u"Yell: help_"},
        {u"' plain", 0, u"plain", u"plain_"},
        {u"\\hi", kSpeechGuild, u"hi", u"Guild: hi_"},
        {u"|hi", kSpeechAlliance, u"hi", u"Alliance: hi_"},
        {u"[hi", 0, u"[hi", u"[hi_"}, // no GM channel open
        {u"/hi", kSpeechModeParty, u"hi", u"Party: hi_"},
        {u"a/b.c=d", 0, u"a/b.c=d", u"a/b.c=d_"},
        {u".x", 0, u".x", u".x_"}, // not the GM body
    };
    for (const Case& c : cases) {
        entry.m_Line.clear();
        entry.m_Mode = 0;
        Type(c.keys);
        EXPECT_EQ(entry.m_Mode, c.mode) << std::string(c.keys.begin(), c.keys.end());
        EXPECT_EQ(entry.m_Line, c.line);
        EXPECT_EQ(Shown(), c.shown);
    }
}

int SpeechLineWindows() {
    return CountGumps([](CGump* gump) { return gump->IsSpeechLineGump(); });
}

TEST_F(SpeechEntryTest, TheLineShowsInOneSpeechLineWindow) {
    Type(u"hi");
    ASSERT_EQ(SpeechLineWindows(), 1);
    CGump* line = entry.m_LineGump;
    ASSERT_NE(line, nullptr);
    const int32_t shortWidth = line->m_Width;
    Type(u" there");
    EXPECT_EQ(SpeechLineWindows(), 1);
    EXPECT_GT(line->m_Width, shortWidth);

    entry.m_Line.clear();
    entry.m_Mode = 0;
    Type(u"/hi"); // party lines are UTF-16: the same window lays them out
    EXPECT_EQ(SpeechLineWindows(), 1);
    EXPECT_EQ(entry.m_LineGump, line);

    delete line; // closed elsewhere: the next redraw makes a new one
    Type(u"!");
    EXPECT_EQ(SpeechLineWindows(), 1);
    while (g_GumpListHead)
        delete g_GumpListHead;
}

TEST_F(SpeechEntryTest, BackspaceKeepsOrLeavesTheMode) {
    Type(u": ");
    entry.HandleChar(8);
    EXPECT_EQ(entry.m_Mode, kSpeechEmote); // an emote stays on the empty line
    entry.m_Mode = 0;
    Type(u"/a");
    entry.HandleChar(8);
    EXPECT_EQ(entry.m_Mode, kSpeechModeParty); // emptied by Backspace: party stays
    entry.HandleChar(8);
    EXPECT_EQ(entry.m_Mode, 0); // Backspace on the empty party line leaves it
    Type(u"; x");
    entry.HandleChar(8);
    EXPECT_EQ(entry.m_Mode, 0); // a whisper line emptied by Backspace returns to speech
}

TEST_F(SpeechEntryTest, LengthLimits) {
    Type(std::u16string(129, u'i'));
    EXPECT_EQ(entry.m_Line.size(), 128u);
    entry.m_Line.clear();
    Type(u"/" + std::u16string(120, u'i'));
    EXPECT_EQ(entry.m_Line.size(), 116u);
    // The width: 4 pixels a glyph, nothing is added once the line is 600 pixels wide.
    entry.m_Line.clear();
    entry.m_Mode = 0;
    g_OptionUnicodeSpeech = 1;
    Type(std::u16string(128, u'W'));
    EXPECT_EQ(entry.m_Line.size(), 128u); // 3-pixel advances: under 600
    // Characters the font cannot show are dropped.
    entry.m_Line.clear();
    Type(u"a\u00FC\u4E2D\u0416b");
    EXPECT_EQ(entry.m_Line, u"a\u00FC\u4E2Db");
    g_OptionUnicodeSpeech = 0;
    entry.m_Line.clear();
    Type(u"a\u00FC\u4E2D\u00E9b");
    EXPECT_EQ(entry.m_Line, u"a\u00FCb");
}

TEST_F(SpeechEntryTest, EnterSendsTheLineInItsMode) {
    Type(u": waves\r");
    auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][3], kSpeechEmote);
    EXPECT_EQ(SpokenText(messages[0]), u"*waves*");
    EXPECT_EQ(entry.m_Mode, 0);
    EXPECT_TRUE(entry.m_Line.empty());
    EXPECT_EQ(Shown(), u"_");
    // An empty line sends nothing and returns to speech.
    Type(u"! \r");
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_EQ(entry.m_Mode, 0);
    // A line of spaces is sent (and trimmed to nothing); trailing spaces go.
    Type(u"a\b   \rx   \r");
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(SpokenText(messages[0]), u"");
    EXPECT_EQ(SpokenText(messages[1]), u"x");
}

TEST_F(SpeechEntryTest, CtrlQBringsBackTheLastLineAndTheWalkKeysWalkOnlyOnAnEmptyLine) {
    Type(u"; secret\r");
    sent.Take();
    EXPECT_TRUE(entry.OnKeyDown('Q', platform::kModCtrl));
    EXPECT_EQ(entry.m_Line, u"secret");
    EXPECT_EQ(entry.m_Mode, kSpeechWhisper);
    entry.HandleChar(17); // the control character of Ctrl+Q is swallowed
    EXPECT_EQ(entry.m_Line, u"secret");
    entry.HandleChar('!');
    EXPECT_EQ(entry.m_Line, u"secret!");
    // On a non-empty line Ctrl+Q and the walking keys are taken and do nothing.
    EXPECT_TRUE(entry.OnKeyDown('Q', platform::kModCtrl));
    EXPECT_EQ(entry.m_Line, u"secret!");
    EXPECT_FALSE(g_SkipNextSpeechChar);
    EXPECT_TRUE(entry.OnKeyDown(platform::kKeyUp, 0));
    // Alt+F4 and Alt+Tab belong to the system; other keys go on.
    EXPECT_FALSE(entry.OnKeyDown(platform::kKeyF1 + 3, platform::kModAlt));
    entry.m_Line.clear();
    EXPECT_FALSE(entry.OnKeyDown(platform::kKeyF1 + 5, 0));
    EXPECT_TRUE(entry.OnKeyDown('V', 0));
    g_GameViewActive = 0;
    EXPECT_TRUE(entry.OnKeyDown(platform::kKeyF1 + 5, 0));
    entry.HandleChar('z');
    EXPECT_TRUE(entry.m_Line.empty());
}

TEST_F(SpeechEntryTest, APromptTakesTheNextLineWhateverTheMode) {
    g_ServerPrompt = ServerPrompt{1, 0, 0x01020304, 0x0A0B0C0D};
    Type(u"\\my answer\r");
    auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u); // no guild speech
    const Bytes expected = {0x9A, 0x00, 0x1B, 0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0,
                            0,    1,    'm',  'y',  ' ',  'a',  'n',  's',  'w',  'e',  'r',  0};
    // 0x9A: serial, id, response 1, the text and its zero.
    EXPECT_EQ(messages[0][0], 0x9A);
    EXPECT_EQ(Bytes(messages[0].begin() + 3, messages[0].end()), Bytes(expected.begin() + 3, expected.end()));
    EXPECT_FALSE(g_ServerPrompt.pending);
    EXPECT_EQ(entry.m_Mode, 0);

    // 0xC2 from a UTF-16 line; Escape later cancels with response 0.
    g_OptionUnicodeSpeech = 1;
    g_ServerPrompt = ServerPrompt{1, 1, 5, 6};
    Type(u"\u00FC!\r");
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][0], 0xC2);
    EXPECT_EQ(Bytes(messages[0].begin() + 3, messages[0].end()),
              (Bytes{0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 1, 'E', 'N', 'U', 0, 0xFC, 0x00, '!', 0x00}));
    EXPECT_FALSE(g_ServerPrompt.unicode);

    g_ServerPrompt = ServerPrompt{1, 0, 7, 8};
    Type(u"half");
    DispatchGameKey(kGameKeyEscape);
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Bytes(messages[0].begin() + 3, messages[0].end()),
              (Bytes{0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(entry.m_Line.empty());
}

TEST_F(SpeechEntryTest, AnEightBitPromptReplyKeepsTheLinesHighBytesOnlyFromAnEightBitLine) {
    const struct {
        uint8_t unicodeLine;
        Bytes text; // the reply's text and its zero
    } cases[] = {
        {0, {0xFC, 'b', 'e', 'r', 0}}, // an 8-bit line goes byte for byte
        {1, {'b', 'e', 'r', 0}},       // a UTF-16 line keeps its ASCII characters
    };
    for (const auto& c : cases) {
        g_OptionUnicodeSpeech = c.unicodeLine;
        g_ServerPrompt = ServerPrompt{1, 0, 1, 2};
        Type(u"\u00FCber\r");
        const auto messages = sent.Take();
        ASSERT_EQ(messages.size(), 1u);
        ASSERT_EQ(messages[0][0], 0x9A);
        EXPECT_EQ(Bytes(messages[0].begin() + 15, messages[0].end()), c.text) << int(c.unicodeLine);
    }
}

TEST_F(SpeechEntryTest, PartyTellsShowAndSendOneWay) {
    JoinParty();
    Type(u"/t2 hello");
    EXPECT_EQ(Shown(), u"Tell [Ann]:  hello_");
    Type(u"\r");
    auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // 0xBF 0x0006, command 3, Ann's serial, ' hello' with its zero.
    const Bytes tail = {0x00, 0x06, 0x03, 0x00, 0x00, 0x02, 0x00, 0,   ' ', 0, 'h',
                        0,    'e',  0,    'l',  0,    'l',  0,    'o', 0,   0};
    EXPECT_EQ(Bytes(messages[0].begin() + 3, messages[0].end()), tail);

    // "t 10 hi" names no member by the sender's rule: shown and sent as a line to the party.
    Type(u"/t 10 hi");
    EXPECT_EQ(Shown(), u"Party: t 10 hi_");
    Type(u"\r");
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][5], 0x04); // tell all

    // A tell to an empty slot sends nothing.
    Type(u"/t5 anyone\r");
    EXPECT_TRUE(sent.Take().empty());
    // "t 3" with a space is a tell too; "t10" as one word is member 10.
    size_t start = 0;
    EXPECT_EQ(ParsePartyTell(u"t 3 hi", start), 3);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(ParsePartyTell(u"T10 hi", start), 10);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(ParsePartyTell(u"t0 hi", start), 0);
    EXPECT_EQ(ParsePartyTell(u"tell me", start), 0);
    EXPECT_EQ(ParsePartyTell(u"t", start), 0);
}

TEST_F(SpeechEntryTest, PartyWords) {
    JoinParty();
    Type(u"/accept\r");
    EXPECT_TRUE(sent.Take().empty()); // already in the party: only a notice
    g_PartyInvitePending = 1;
    g_PartyInviter = 0x300;
    Type(u"/ACCEPT\r");
    auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 2u); // the acceptance and the loot permission
    EXPECT_EQ(messages[0][5], 0x08);
    EXPECT_FALSE(g_PartyInvitePending);
    Type(u"/quit\r");
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Bytes(messages[0].begin() + 5, messages[0].end()), (Bytes{0x02, 0x00, 0x00, 0x01, 0x00}));
    Type(u"/list\r/anything else\r");
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u); // "list" is swallowed, the other line goes to the party
    EXPECT_EQ(messages[0][5], 0x04);
    g_PartyList = CPartyList{};
    Type(u"/anything else\r/rem\r");
    EXPECT_TRUE(sent.Take().empty()); // out of the party: notes to self
}

TEST_F(SpeechEntryTest, ShardWordsOnlyForTheGMBody) {
    MakePlayer(0x100, kGMBody);
    Type(u".next shard two\r");
    auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][0], 0x12);
    EXPECT_EQ(messages[0][3], 0xDA);
    EXPECT_EQ(std::string(messages[0].begin() + 4, messages[0].end()), std::string("shard two") + '\0');
    Type(u"=go home\r");
    messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(SpokenText(messages[0]), u"=go home");
    Type(u".x");
    EXPECT_EQ(Shown(), u"C: x_");
    g_Player->m_Graphic = 400;
    Type(u"\r");
    EXPECT_TRUE(sent.Take().empty()); // the body changed: dropped
}

TEST_F(SpeechEntryTest, TheCursorIsHiddenWhileAGumpHasTheKeyboard) {
    CGump gump;
    g_FocusGump = &gump;
    Type(u"abc");
    EXPECT_EQ(Shown(), u"abc");
    g_FocusGump = nullptr;
    entry.Refresh();
    EXPECT_EQ(Shown(), u"abc_");
}

TEST(ExtractWord, CopiesOneLowerCasedWordWithinTheCapacity) {
    char word[6];
    const char* rest = CSpeechEntry::ExtractWord("   HeLLo World", word, sizeof word);
    EXPECT_STREQ(word, "hello");
    EXPECT_STREQ(rest, "World");
    rest = CSpeechEntry::ExtractWord("Averylongword  x", word, sizeof word);
    EXPECT_STREQ(word, "avery");
    EXPECT_STREQ(rest, " x");
    rest = CSpeechEntry::ExtractWord("", word, sizeof word);
    EXPECT_STREQ(word, "");
    EXPECT_STREQ(rest, "");
}

TEST(HelpRequest, SendsAnEmptyPage) {
    CSentMessages sent;
    SendHelpRequest();
    const auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), 258u);
    EXPECT_EQ(messages[0][0], 0x9B);
    EXPECT_EQ(messages[0][1], 0);
}

} // namespace
