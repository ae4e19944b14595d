// The speech keyword table, the character data and the two filter lists: reading their bytes,
// the limits on untrusted files, and writing them in the user's settings folder only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings_folder.h"
#include "world/filter_lists.h"
#include "world/outgoing_speech.h"
#include "world/speech_keywords.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The span only points into the string, so the string must outlive the call that reads it. A
// temporary such as written.substr(...) passed straight to a parser is fine, because it lives
// until the full statement ends.
std::span<const uint8_t> AsSpan(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Writes one record: id and length as 16-bit numbers, high byte first, then the text. The length
// is passed apart from the text so that a record can claim more bytes than it has, as the "cut"
// record does with 3 bytes and a length of 10.
void PutKeyword(Bytes& file, uint16_t id, const std::string& text, uint16_t length) {
    file.push_back(static_cast<uint8_t>(id >> 8));
    file.push_back(static_cast<uint8_t>(id));
    file.push_back(static_cast<uint8_t>(length >> 8));
    file.push_back(static_cast<uint8_t>(length));
    file.insert(file.end(), text.begin(), text.end());
}

// The lists and hues under test are globals, so the state is reset both before and after each test
// to keep one test's entries out of the next.
class FilterListsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorldState(); }
    void TearDown() override { ResetWorldState(); }
};

TEST_F(FilterListsTest, SpeechKeywordRecords) {
    Bytes file;
    PutKeyword(file, 0x0102, "*bank*", 6);
    PutKeyword(file, 7, "", 0);                      // an empty pattern is an entry
    PutKeyword(file, 8, std::string(256, 'x'), 256); // too long for the matcher: skipped
    PutKeyword(file, 0x0102, "*bank*", 6);           // the same text twice stays twice
    PutKeyword(file, 9, "cut", 10);                  // runs past the end: reading stops
    ParseSpeechKeywords(file);
    // Of the five records written, the 256-character one and the cut one are gone. The order of
    // the others is kept, so index 2 is the second "*bank*".
    ASSERT_EQ(g_SpeechKeywords.size(), 3u);
    EXPECT_EQ(g_SpeechKeywords[0].pattern, "*bank*");
    // A reader that took the low byte first would give 0x0201 here.
    EXPECT_EQ(g_SpeechKeywords[0].id, 0x0102);
    EXPECT_EQ(g_SpeechKeywords[1].pattern, "");
    EXPECT_EQ(g_SpeechKeywords[1].id, 7);
    EXPECT_EQ(g_SpeechKeywords[2].pattern, "*bank*");

    // The second parse must replace the table, not add to it: two entries are expected, not five.
    // It also holds the longest accepted pattern, 255 characters, one less than the skipped one
    // above.
    Bytes limit;
    PutKeyword(limit, 1, std::string(255, 'y'), 255);
    PutKeyword(limit, 2, "ab", 2);
    limit.push_back(0); // a stray byte too short for a record
    ParseSpeechKeywords(limit);
    ASSERT_EQ(g_SpeechKeywords.size(), 2u);
    EXPECT_EQ(g_SpeechKeywords[0].pattern.size(), 255u);
}

// The headerless form: five speech hues, then five emote hues, each 16 bits with the low byte
// first, 20 bytes in all.
Bytes OldCharData() {
    Bytes file;
    for (uint16_t hue : {11, 12, 13, 14, 15, 21, 22, 23, 24, 25}) {
        file.push_back(static_cast<uint8_t>(hue));
        file.push_back(static_cast<uint8_t>(hue >> 8));
    }
    return file;
}

TEST_F(FilterListsTest, CharacterDataForms) {
    ParseCharData(OldCharData());
    EXPECT_EQ(g_SlotSpeechHues[0], 11);
    EXPECT_EQ(g_SlotSpeechHues[4], 15);
    // The old form has only five slots, so the sixth has nothing to read and gets the default hue,
    // 690 for speech and 549 for emotes.
    EXPECT_EQ(g_SlotSpeechHues[5], 690);
    EXPECT_EQ(g_SlotEmoteHues[0], 21);
    EXPECT_EQ(g_SlotEmoteHues[4], 25);
    EXPECT_EQ(g_SlotEmoteHues[5], 549);

    for (int slot = 0; slot < kCharacterSlots; ++slot) {
        g_SlotSpeechHues[slot] = static_cast<uint16_t>(100 + slot);
        g_SlotEmoteHues[slot] = static_cast<uint16_t>(200 + slot);
    }
    const std::string written = EncodeCharData();
    // Seven bytes of header leave 24, which is a speech and an emote hue of two bytes for each of
    // six slots.
    ASSERT_EQ(written.size(), 31u);
    EXPECT_EQ(written.substr(0, 7), " ver 1\n");
    FreeFilterLists();
    ParseCharData(AsSpan(written));
    EXPECT_EQ(g_SlotSpeechHues[5], 105);
    EXPECT_EQ(g_SlotEmoteHues[2], 202);

    std::string otherVersion = written;
    // Index 5 is the digit in " ver 1\n". With an unknown version the hues go back to the
    // defaults, so slot 2 gives 690 and not the 102 that the bytes still hold.
    otherVersion[5] = '2';
    ParseCharData(AsSpan(otherVersion));
    EXPECT_EQ(g_SlotSpeechHues[2], 690);
    // Nineteen bytes are one short of the old form and too few for the new one, although the
    // version header is intact. None of the hues is taken from such a file.
    ParseCharData(AsSpan(written.substr(0, 20 - 1))); // neither form
    EXPECT_EQ(g_SlotEmoteHues[0], 549);
}

TEST_F(FilterListsTest, TheLiveHuesFollowTheDefaultSlot) {
    ParseCharData(OldCharData());
    ApplyCharacterSlotHues(2);
    EXPECT_EQ(g_SpeechHue, 13);
    EXPECT_EQ(g_EmoteHue, 23);
    // Slot 6 is the first past the end and -1 the first before the start. Both must fall back to
    // the default hues instead of indexing outside the arrays.
    for (int32_t slot : {-1, 6, 1000}) {
        ApplyCharacterSlotHues(slot);
        EXPECT_EQ(g_SpeechHue, 690) << slot;
        EXPECT_EQ(g_EmoteHue, 549) << slot;
    }
}

TEST_F(FilterListsTest, ObscenityWordsRoundTripAndSkipWhatDoesNotFit) {
    // Appends one character as the file stores it: 13 is added to the code and the low byte comes
    // first. A 'd' (100) becomes 113, bytes 0x71 0x00.
    auto unit = [](std::string& out, char16_t c) {
        const auto stored = static_cast<uint16_t>(c + 13);
        out.push_back(static_cast<char>(stored & 0xFF));
        out.push_back(static_cast<char>(stored >> 8));
    };
    std::string file;
    // The doubled line end makes an empty line, which must not count as a word, and the carriage
    // return must not stay attached to "heck".
    for (char16_t c : std::u16string(u"darn\n\nheck\r\n"))
        unit(file, c);
    for (int i = 0; i < 30; ++i)
        unit(file, u'z'); // 30 characters: longer than a word may be
    unit(file, u'\n');
    // This last word has no line end and must still be read. Its first letter, 0xFC, becomes 0x109
    // when 13 is added, so a reader that ignored the high byte would lose it.
    for (char16_t c : std::u16string(u"\u00FCbel"))
        unit(file, c);
    ParseObscenityList(AsSpan(file));
    ASSERT_EQ(g_ObscenityWordCount, 3);
    EXPECT_EQ(std::u16string(g_ObscenityWords[0]), u"darn");
    EXPECT_EQ(std::u16string(g_ObscenityWords[1]), u"heck");
    EXPECT_EQ(std::u16string(g_ObscenityWords[2]), u"\u00FCbel");

    const std::string written = EncodeObscenityList();
    // The count is cleared so that the three words below can only come from the encoded text.
    g_ObscenityWordCount = 0;
    ParseObscenityList(AsSpan(written));
    ASSERT_EQ(g_ObscenityWordCount, 3);
    EXPECT_EQ(std::u16string(g_ObscenityWords[2]), u"\u00FCbel");

    std::string many;
    // Ninety one-letter words are more than the list holds. The surplus is dropped and the count
    // stops at the capacity.
    for (int i = 0; i < 90; ++i) {
        unit(many, u'w');
        unit(many, u'\n');
    }
    ParseObscenityList(AsSpan(many));
    EXPECT_EQ(g_ObscenityWordCount, kObscenityWordCapacity);
}

TEST_F(FilterListsTest, IgnoreEntries) {
    EXPECT_FALSE(IsSerialIgnored(0));
    std::string file;
    // Each entry is 34 bytes: a 30-byte name and a serial with its low byte first. Twenty-two
    // entries are two more than the list takes.
    for (uint32_t i = 0; i < 22; ++i) {
        std::string name(30, 'n'); // not terminated within its field
        file += name;
        const uint32_t serial = 0x1000 + i;
        for (int b = 0; b < 4; ++b)
            file.push_back(static_cast<char>(serial >> (8 * b)));
    }
    file += "half an entry";
    ParseIgnoreList(AsSpan(file));
    EXPECT_EQ(g_IgnoreCount, kIgnoreCapacity);
    // The thirtieth byte of the name is given up for the terminator, so 30 letters in the file
    // become 29 in memory.
    EXPECT_EQ(std::string(g_IgnoreList[0].name), std::string(29, 'n'));
    EXPECT_TRUE(IsSerialIgnored(0x1000));
    // 0x1013 is 0x1000 + 19, the twentieth and last entry that fits.
    EXPECT_TRUE(IsSerialIgnored(0x1013));
    EXPECT_FALSE(IsSerialIgnored(0x1014)); // past the capacity
    const std::string written = EncodeIgnoreList();
    EXPECT_EQ(written.size(), 20u * 34u);
    EXPECT_EQ(written[29], 0);
}

TEST(FilterListFiles, AreWrittenInTheUserFolderAndReadBack) {
    CSettingsTestFolder folder;
    folder.Write("install/qmbscene.lst", "");
    folder.UseInstallation("install");
    // The installation's copy serves while the user has none.
    std::string installed;
    for (uint32_t i = 0; i < 1; ++i) {
        // Seven letters and 23 zeros fill the 30-byte name field. The serial's bytes on the next
        // line run low to high, giving 0x11223344.
        installed += std::string("Someone") + std::string(23, '\0');
        installed += std::string("\x44\x33\x22\x11", 4);
    }
    folder.Write("install/ignore.lst", installed);
    LoadFilterLists();
    EXPECT_TRUE(IsSerialIgnored(0x11223344));

    g_IgnoreList[1] = CIgnoreEntry{};
    // Six bytes, so that the terminator is copied with the five letters.
    std::memcpy(g_IgnoreList[1].name, "Other", 6);
    g_IgnoreList[1].serial = 77;
    g_IgnoreCount = 2;
    SaveFilterLists(1);
    g_ObscenityWordCount = 1;
    // Ten bytes are four 16-bit characters and their terminator.
    std::memcpy(g_ObscenityWords[0], u"drat", 10);
    SaveFilterLists(0);
    EXPECT_TRUE(folder.UserExists("ignore.lst"));
    EXPECT_TRUE(folder.UserExists("qmbscene.lst"));
    EXPECT_EQ(folder.Read("install/ignore.lst"), installed); // the installation is never written

    FreeFilterLists();
    LoadFilterLists();
    // Serial 77 was never in the installation's file, so finding it shows that the user's copy is
    // preferred once it exists.
    EXPECT_TRUE(IsSerialIgnored(77));
    ASSERT_EQ(g_ObscenityWordCount, 1);
    EXPECT_EQ(std::u16string(g_ObscenityWords[0]), u"drat");
}

TEST(CharacterDataFiles, TheCharacterHasItsOwnFile) {
    CSettingsTestFolder folder;
    folder.Write("install/readme.txt", "");
    folder.UseInstallation("install");
    // Without a character the plain file in the user's folder.
    g_SlotSpeechHues[0] = 42;
    SaveCharData();
    EXPECT_TRUE(folder.UserExists("chardata.mul"));

    folder.ChooseCharacter("acct", "Shard", "Hero");
    // The hues for slot 3 are set below. Loading must also apply this default slot to the live
    // hues, which is what the checks of g_SpeechHue and g_EmoteHue rely on.
    g_ConfigDefaultChar = 3;
    g_SlotSpeechHues[3] = 1234;
    g_SlotEmoteHues[3] = 77;
    SaveCharData();
    EXPECT_TRUE(folder.UserExists("Desktop/acct/Shard/Hero/chardata.mul"));
    FreeFilterLists();
    LoadCharData();
    EXPECT_EQ(g_SpeechHue, 1234);
    EXPECT_EQ(g_EmoteHue, 77);
    // The 42 was set before the character was chosen. It stayed in memory, was written to the
    // character's file with the other slots and comes back from there.
    EXPECT_EQ(g_SlotSpeechHues[0], 42);
}

} // namespace
