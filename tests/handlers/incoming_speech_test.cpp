// Incoming UTF-16 speech (0xAE): where each type goes and what the journal says, the GM
// channel flag, the death fade, speakers that are not in the world, and the filter.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cliloc_fixture.h"
#include "graphics/death_fade.h"
#include "handler_messages.h"
#include "handlers/handlers_speech.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/speech_fixture.h"
#include "world/filter_lists.h"
#include "world/mobile.h"

namespace {

// Builds speech messages byte by byte, hands them straight to the speech handlers and compares
// what appears with what is expected. Run passes a finished message to a handler and gathers the
// barks over one mobile, the barks without an owner and the lines the journal gained. The handlers
// read and change global state such as the GM flag, the options and the filter lists, so the order
// of messages within a test matters. Barks stay in their chains from one run to the next until
// something removes them, while journal lines are counted afresh for each run.
constexpr uint32_t kSpeaker = 5;
// The fixture creates no mobile with this serial, so speech from it has no figure to stand over.
constexpr uint32_t kNobody = 99;

// Message 0xAE: serial, graphic, type, hue, font, language, the name in 30 bytes, then the
// text big-endian with its zero.
std::vector<uint8_t> Speech(uint32_t serial, uint8_t type, const std::u16string& text,
                            const char* name = "Nell") {
    // The two zeros hold the place of the length word, which is filled in once the whole message
    // is built.
    std::vector<uint8_t> m = {0xAE, 0, 0};
    // Appends the high byte first, so 400 (0x0190) goes in as 01 90.
    auto u16 = [&](uint16_t v) {
        m.push_back(static_cast<uint8_t>(v >> 8));
        m.push_back(static_cast<uint8_t>(v));
    };
    u16(static_cast<uint16_t>(serial >> 16));
    u16(static_cast<uint16_t>(serial));
    u16(400);
    m.push_back(type);
    u16(10);
    u16(3);
    // The explicit count of 4 takes in the literal's own zero, so the language fills its four
    // bytes.
    for (char c : std::string("enu", 4))
        m.push_back(static_cast<uint8_t>(c));
    // A short name is padded with zeros to 30 bytes. A name of 30 characters or more fills the
    // field and leaves no terminator, which the test of the long name relies on.
    for (size_t i = 0; i < 30; ++i)
        m.push_back(i < std::strlen(name) ? static_cast<uint8_t>(name[i]) : 0);
    for (char16_t c : text)
        u16(c);
    u16(0);
    // The length goes in the client's own byte order because the handler is called directly,
    // without the conversion from network order that received messages need. The handler gets only
    // a pointer, so this word is what tells it where the message ends. For the text "hi" it is 48
    // bytes of header, 4 of text and 2 of zero: 54.
    StoreHostLengthWord(m.data(), static_cast<uint16_t>(m.size()));
    return m;
}

class IncomingSpeechTest : public SpeechTest {
protected:
    // Puts one mobile with the serial kSpeaker into the world for the messages to name. Its screen
    // rectangle is set by hand, since no test here composes a frame.
    void SetUp() override {
        SpeechTest::SetUp();
        m_Speaker = new CMobile(kSpeaker, 400, 0);
        m_Speaker->m_ScreenRect = Rect{300, 200, 340, 260};
    }
    // These globals outlive the fixture. Resetting them here and not at the end of a test body
    // also covers a test that a failed ASSERT leaves early.
    void TearDown() override {
        g_DeathFadeFrame = 0;
        g_OptionIgnoreGuildChat = 0;
        g_OptionIgnoreAllianceChat = 0;
        SpeechTest::TearDown();
    }
    // Whatever the message showed: the texts over the speaker (newest first), the ownerless
    // texts, and the journal's new lines.
    struct Shown {
        std::vector<std::u16string> over;
        std::vector<std::u16string> system;
        std::vector<std::string> journal;
    };
    // Notes the journal's length before the call and returns only the lines after it. The two bark
    // chains are read whole, from the newest along m_Older, so barks left by an earlier message
    // are returned again unless Clear ran in between. The journal must not shrink during the call,
    // or the start of the copied range would lie past its end.
    Shown Run(const std::vector<uint8_t>& message, void (*handler)(const uint8_t*) = HandleUnicodeSpeech) {
        const size_t before = Journal().size();
        handler(message.data());
        Shown shown;
        for (CBarkGump* bark = m_Speaker->m_OverheadTexts; bark; bark = bark->m_Older)
            shown.over.push_back(Text(bark));
        for (CBarkGump* bark = g_SystemBarkChain; bark; bark = bark->m_Older)
            shown.system.push_back(Text(bark));
        const std::vector<std::string> all = Journal();
        shown.journal.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        return shown;
    }
    // A bark keeps its characters in one of two members, and IsSingleByteText tells which; the
    // cast to the wide class is valid only when it returns false. Single-byte text is widened
    // character by character, which is enough for the ASCII these tests expect there.
    static std::u16string Text(CBarkGump* bark) {
        if (!bark->IsSingleByteText()) return static_cast<CUnicodeBarkGump*>(bark)->m_WideText;
        return std::u16string(bark->m_Text.begin(), bark->m_Text.end());
    }
    // Empties the speaker's chain first, then deletes every gump left in the global list, barks or
    // not. The loop ends only because deleting the head gump moves g_GumpListHead on. The speaker
    // itself and the journal are left alone.
    void Clear() {
        m_Speaker->DeleteOverheadTexts();
        while (g_GumpListHead)
            delete g_GumpListHead;
    }

    // The texts the handlers look up by number: the line for joining the GM channel, the wrap for
    // 8-bit system lines, one text with an argument, one without, and one long enough to be cut.
    // Being a member, it is set up before SetUp runs.
    CClilocFixture m_Texts{{{1074834, "You join the GM channel."},
                            {3000265, "<~1_MESSAGE~>"},
                            {500000, "You see ~1_WHAT~ here."},
                            {500001, "Plain text."},
                            {500002, std::string(2000, 'x')}}};
    CMobile* m_Speaker = nullptr;
};

// Type 15 is missing from the table because its result depends on whether the GM channel is
// already open; it has its own test. In the overhead rows the name appears only in the journal,
// while the guild, alliance and GM rows carry their prefix in the bark too.
TEST_F(IncomingSpeechTest, EachTypeGoesWhereItsRowSays) {
    ASSERT_TRUE(m_Texts.Loaded());
    enum Where { kOver, kSystem, kNowhere };
    struct Case {
        uint8_t type;
        Where where;
        std::string journal;
        std::u16string shown;
    } cases[] = {
        {0, kOver, "Nell: hi", u"hi"},
        {1, kNowhere, "", u""},
        {2, kOver, "Nell: hi", u"hi"},
        {3, kOver, "Nell: hi", u"hi"},
        {4, kOver, "Nell: hi", u"hi"},
        {5, kNowhere, "", u""},
        {6, kOver, "You see: hi", u"hi"},
        {7, kOver, "Nell: hi", u"hi"},
        {8, kOver, "Nell: hi", u"hi"},
        {9, kOver, "Nell: hi", u"hi"},
        {10, kNowhere, "", u""},
        {11, kNowhere, "", u""},
        {12, kNowhere, "", u""},
        {13, kSystem, "[Guild][Nell]: hi", u"[Guild][Nell]: hi"},
        {14, kSystem, "[Alliance][Nell]: hi", u"[Alliance][Nell]: hi"},
        {16, kSystem, "[GM][Nell]: hi", u"[GM][Nell]: hi"},
        {17, kNowhere, "", u""},
    };
    for (const Case& c : cases) {
        // Without this the barks of the previous row would still be in the chains and the size
        // checks would fail.
        Clear();
        const Shown shown = Run(Speech(kSpeaker, c.type, u"hi"));
        switch (c.where) {
        case kOver:
            // An ASSERT, since the next line reads element 0. The type is cast to int in the
            // messages because a uint8_t would be printed as a character.
            ASSERT_EQ(shown.over.size(), 1u) << int(c.type);
            EXPECT_EQ(shown.over[0], c.shown) << int(c.type);
            EXPECT_TRUE(shown.system.empty()) << int(c.type);
            break;
        case kSystem:
            EXPECT_TRUE(shown.over.empty()) << int(c.type);
            ASSERT_EQ(shown.system.size(), 1u) << int(c.type);
            EXPECT_EQ(shown.system[0], c.shown) << int(c.type);
            break;
        case kNowhere:
            EXPECT_TRUE(shown.over.empty()) << int(c.type);
            EXPECT_TRUE(shown.system.empty()) << int(c.type);
            break;
        }
        // An empty string in the table means that no line was added at all, not that an empty one
        // was.
        EXPECT_EQ(shown.journal,
                  c.journal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.journal})
            << int(c.type);
        // Holds after each row, also for the types that show nothing: a handler that changes the
        // prefix mode must put it back to 1.
        EXPECT_EQ(g_BarkPrefixMode, 1) << int(c.type);
    }
}

// The four messages depend on their order. The first type 15 adds the joining line and sets the
// flag, the second finds it set and adds only its own line, type 16 still shows its text before
// the flag is cleared, and the next type 15 joins again.
TEST_F(IncomingSpeechTest, TheGMChannelOpensOnceUntilTypeSixteenClosesIt) {
    Shown first = Run(Speech(kSpeaker, 15, u"one"));
    EXPECT_EQ(first.journal, (std::vector<std::string>{"You join the GM channel.", "[GM][Nell]: one"}));
    EXPECT_EQ(g_GMChannelActive, 1);
    EXPECT_EQ(Run(Speech(kSpeaker, 15, u"two")).journal, std::vector<std::string>{"[GM][Nell]: two"});
    EXPECT_EQ(Run(Speech(kSpeaker, 16, u"bye")).journal, std::vector<std::string>{"[GM][Nell]: bye"});
    EXPECT_EQ(g_GMChannelActive, 0);
    EXPECT_EQ(Run(Speech(kSpeaker, 15, u"back")).journal,
              (std::vector<std::string>{"You join the GM channel.", "[GM][Nell]: back"}));
    // The GM lines take hue 34.
    EXPECT_EQ(g_SystemBarkChain->m_Hue, 34);
}

// The message still carries the name "Nell", but neither the bark nor the journal shows it. Type 6
// likewise loses the "You see: " it has when the speaker is in the world.
TEST_F(IncomingSpeechTest, SpeakersThatAreNotThereSpeakInTheSystemArea) {
    Shown shown = Run(Speech(kNobody, 0, u"from afar"));
    EXPECT_EQ(shown.system, std::vector<std::u16string>{u"from afar"});
    EXPECT_EQ(shown.journal, std::vector<std::string>{"from afar"});
    Clear();
    shown = Run(Speech(0xFFFFFFFF, 6, u"a label"));
    EXPECT_EQ(shown.system, std::vector<std::u16string>{u"a label"});
    EXPECT_EQ(shown.journal, std::vector<std::string>{"a label"});
}

// 8-bit speech (0x1C) of type 1: from a speaker, a system line with the name; from nobody, the
// text put into its localized wrap.
TEST_F(IncomingSpeechTest, AnAsciiSystemLineWithoutASpeakerGoesThroughItsWrap) {
    ASSERT_TRUE(m_Texts.Loaded());
    // Unlike 0xAE this message has no language field, and its text is one byte a character with a
    // single zero.
    const auto ascii = [](uint32_t serial, const std::string& text) {
        return CServerMessage(0x1C)
            .Dword(serial)
            .Word(400)
            .Byte(1)
            .Word(10)
            .Word(3)
            .Text("Nell", 30)
            .Text(text)
            .Byte(0)
            .Done();
    };
    // The text becomes the argument of entry 3000265, "<~1_MESSAGE~>", so "hello" comes out as
    // "<hello>". With a known speaker the entry is not used.
    Shown shown = Run(ascii(0xFFFFFFFF, "hello"), HandleAsciiSpeech);
    EXPECT_EQ(shown.system, std::vector<std::u16string>{u"<hello>"});
    EXPECT_EQ(shown.journal, std::vector<std::string>{"<hello>"});
    Clear();
    shown = Run(ascii(kSpeaker, "hello"), HandleAsciiSpeech);
    EXPECT_EQ(shown.journal, std::vector<std::string>{"Nell: hello"});
}

TEST_F(IncomingSpeechTest, TypeSevenClearsTheSpeakersEarlierTexts) {
    // The two calls differ, besides the text, only in the last argument: the text added with 1
    // survives type 7, the one added with 0 is removed.
    m_Speaker->AddOverheadText("kept", 0, 3, 0, 1);
    m_Speaker->AddOverheadText("gone", 0, 3, 0, 0);
    Run(Speech(kSpeaker, 7, u"now"));
    std::vector<std::string> texts;
    for (CBarkGump* bark = m_Speaker->m_OverheadTexts; bark; bark = bark->m_Older)
        texts.push_back(bark->m_Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"now", "kept"}));
}

TEST_F(IncomingSpeechTest, NothingShowsWhileTheDeathFadeRuns) {
    g_DeathFadeFrame = 3;
    const Shown shown = Run(Speech(kSpeaker, 0, u"hi"));
    EXPECT_TRUE(shown.over.empty());
    EXPECT_TRUE(shown.journal.empty());
}

TEST_F(IncomingSpeechTest, GuildAndAllianceLinesCanBeIgnoredAsAWhole) {
    // The two options are independent: with only the guild option set, an alliance line still
    // comes through.
    g_OptionIgnoreGuildChat = 1;
    EXPECT_TRUE(Run(Speech(kSpeaker, 13, u"hi")).journal.empty());
    EXPECT_EQ(Run(Speech(kSpeaker, 14, u"hi")).journal.size(), 1u);
    g_OptionIgnoreAllianceChat = 1;
    EXPECT_TRUE(Run(Speech(kSpeaker, 14, u"hi")).journal.empty());
}

TEST_F(IncomingSpeechTest, AnIgnoredSpeakerShowsNothingAndWritesNoJournalLine) {
    g_IgnoreList[0].serial = kSpeaker;
    g_IgnoreCount = 1;
    // These types all show over the speaker in the table above, so silence here comes from the
    // ignore list.
    for (uint8_t type : {0, 2, 6, 8, 9}) {
        const Shown shown = Run(Speech(kSpeaker, type, u"hi"));
        EXPECT_TRUE(shown.over.empty()) << int(type);
        EXPECT_TRUE(shown.journal.empty()) << int(type);
    }
    // With the count at 0 the entry no longer applies, and the same speech shows again. A size of
    // exactly 1 also confirms that the ignored messages left no bark behind.
    g_IgnoreCount = 0;
    EXPECT_EQ(Run(Speech(kSpeaker, 0, u"hi")).over.size(), 1u);
    FreeFilterLists();
}

TEST_F(IncomingSpeechTest, ANameWithoutTerminatorAndALongTextAreCut) {
    // 3000 characters exceed the 2048 that a bark of plain speech keeps.
    const std::u16string longText(3000, u'a');
    const Shown shown = Run(Speech(kSpeaker, 0, longText, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
    ASSERT_EQ(shown.over.size(), 1u);
    EXPECT_EQ(shown.over[0].size(), 2048u);
    ASSERT_EQ(shown.journal.size(), 1u);
    // The 30-byte field holds 30 characters; the journal takes at most 29 of them.
    EXPECT_EQ(shown.journal[0].substr(0, 31), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012: ");
    // A message that ends inside its text shows what arrived.
    std::vector<uint8_t> cut = Speech(kSpeaker, 0, u"truncated");
    // Six bytes are three UTF-16 units: the closing zero, "d" and "e". The length word must be
    // written again, or it would claim bytes the vector no longer has. The newest bark comes
    // first, so front() is this message's.
    cut.resize(cut.size() - 6);
    StoreHostLengthWord(cut.data(), static_cast<uint16_t>(cut.size()));
    EXPECT_EQ(Run(cut).over.front(), u"truncat");
}

// 0xC1 and 0xCC: the header, then by message the number, the affix flags, the name, the
// affix and the arguments (0xC1 little-endian, 0xCC big-endian), each text with its zero.
std::vector<uint8_t> LocalizedMessage(uint32_t serial, int32_t number, const std::u16string& arguments,
                                      int32_t flags = -1, const std::string& affix = "") {
    // The sign of flags chooses the message: a negative value builds 0xC1, which has no flags byte
    // and no affix, and zero or more builds 0xCC with both.
    std::vector<uint8_t> m = {static_cast<uint8_t>(flags < 0 ? 0xC1 : 0xCC), 0, 0};
    // Writes the header numbers high byte first in either message, so 500000 goes in as 00 07 A1
    // 20. Only the arguments change their byte order.
    auto put = [&](uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            m.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(serial, 4);
    put(400, 2);
    m.push_back(0); // type
    put(10, 2);
    put(3, 2);
    put(static_cast<uint32_t>(number), 4);
    if (flags >= 0) m.push_back(static_cast<uint8_t>(flags));
    for (size_t i = 0; i < 30; ++i)
        m.push_back(i < 4 ? static_cast<uint8_t>("Nell"[i]) : 0);
    if (flags >= 0) {
        for (char c : affix)
            m.push_back(static_cast<uint8_t>(c));
        m.push_back(0);
    }
    // The zero is appended to the arguments first, so it passes through the same loop. The letter
    // g is written as 67 00 for 0xC1 and as 00 67 for 0xCC.
    for (char16_t c : arguments + u'\0') {
        const uint8_t high = static_cast<uint8_t>(c >> 8), low = static_cast<uint8_t>(c);
        m.push_back(flags < 0 ? low : high);
        m.push_back(flags < 0 ? high : low);
    }
    StoreHostLengthWord(m.data(), static_cast<uint16_t>(m.size()));
    return m;
}

// Localized texts are cut at 1023 characters, well below the 2048 of plain speech. The journal is
// checked only for the row that shows nothing.
TEST_F(IncomingSpeechTest, LocalizedMessagesFillTheirTextsAndGoOverTheSpeakerOrToTheSystemArea) {
    ASSERT_TRUE(m_Texts.Loaded());
    enum Where { kOver, kSystem, kNowhere };
    const struct {
        const char* name;
        std::vector<uint8_t> message;
        Where where;
        std::u16string shown;
    } cases[] = {
        {"0xC1 without arguments", LocalizedMessage(kSpeaker, 500001, u""), kOver, u"Plain text."},
        {"0xC1 arguments, little-endian", LocalizedMessage(kSpeaker, 500000, u"gold"), kOver,
         u"You see gold here."},
        {"0xCC arguments, big-endian, affix behind",
         LocalizedMessage(kSpeaker, 500000, u"gold", 0, " (fresh)"), kOver, u"You see gold here. (fresh)"},
        {"0xCC flags 4, affix behind", LocalizedMessage(kSpeaker, 500001, u"", 4, "!"), kOver,
         u"Plain text.!"},
        {"0xCC flags 3: affix in front, no speaker",
         LocalizedMessage(kSpeaker, 500000, u"gold", 3, "Fresh: "), kSystem, u"Fresh: You see gold here."},
        {"0xCC flags 6 shows nothing", LocalizedMessage(kSpeaker, 500000, u"gold", 6, "x"), kNowhere, u""},
        {"a text of 2000 characters is cut to 1023", LocalizedMessage(kSpeaker, 500002, u""), kOver,
         std::u16string(1023, u'x')},
    };
    for (const auto& c : cases) {
        Clear();
        const Shown shown =
            Run(c.message, c.message[0] == 0xC1 ? HandleLocalizedMessage : HandleLocalizedMessageAffix);
        switch (c.where) {
        case kOver:
            ASSERT_EQ(shown.over.size(), 1u) << c.name;
            EXPECT_EQ(shown.over[0], c.shown) << c.name;
            EXPECT_TRUE(shown.system.empty()) << c.name;
            break;
        case kSystem:
            EXPECT_TRUE(shown.over.empty()) << c.name;
            ASSERT_EQ(shown.system.size(), 1u) << c.name;
            EXPECT_EQ(shown.system[0], c.shown) << c.name;
            break;
        case kNowhere:
            EXPECT_TRUE(shown.over.empty()) << c.name;
            EXPECT_TRUE(shown.system.empty()) << c.name;
            EXPECT_TRUE(shown.journal.empty()) << c.name;
            break;
        }
    }
}

TEST_F(IncomingSpeechTest, ListedWordsAreReplacedInTheBarkAndTheJournal) {
    const int32_t savedCount = g_ObscenityWordCount;
    // Five units take the terminator along. With the count at 1 only this first slot is in use.
    std::copy_n(u"darn", 5, g_ObscenityWords[0]);
    g_ObscenityWordCount = 1;
    const Shown shown = Run(Speech(kSpeaker, 0, u"oh DARN it, d\u00E9arn"));
    ASSERT_EQ(shown.over.size(), 1u);
    // 17 is the length of the sentence as sent: the word's four characters, at positions 3 to 6,
    // are replaced one for one and the rest keeps its place. The listed word is in lower case and
    // the spoken one in capitals, so the match ignores case.
    EXPECT_EQ(shown.over[0].size(), 17u);
    EXPECT_EQ(shown.over[0].find(u"DARN"), std::u16string::npos);
    EXPECT_EQ(shown.over[0].substr(0, 3), u"oh ");
    EXPECT_EQ(shown.over[0].substr(7), u" it, d\u00E9arn"); // a wide character splits the word
    ASSERT_EQ(shown.journal.size(), 1u);
    EXPECT_EQ(shown.journal[0].find("DARN"), std::string::npos);
    // The first message relies on the filter being on; it is turned off for one message to show
    // that the same word then passes, and turned on again afterwards.
    g_OptionObscenityFilter = 0;
    EXPECT_EQ(Run(Speech(kSpeaker, 0, u"DARN")).over.front(), u"DARN");
    g_OptionObscenityFilter = 1;
    g_ObscenityWordCount = savedCount;
}

} // namespace
