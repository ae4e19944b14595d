// The client state at start-up, the stored-password encoding, the name checks and the word filter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "frontend/client_start.h"
#include "gump/html_document.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/login_servers.h"
#include "settings/name_checks.h"
#include "settings/options.h"
#include "settings/passwords.h"
#include "support/settings_folder.h"
#include "world/filter_lists.h"
#include "world/obscenity_filter.h"
#include "world/outgoing_speech.h"

namespace {

// Checks the client's start-up state and the text rules around it: the reversible scrambling of
// stored passwords, the character name checks, and the obscenity list with its filter. The helper
// fills the global word table directly, so the filter can be tried apart from the list reader,
// which gets files written to a test folder. The last test starts the client state from such a
// folder, tries a second start and shuts the state down.
void SetObscenityWords(std::initializer_list<std::u16string_view> words) {
    g_ObscenityWordCount = 0;
    for (std::u16string_view word : words) {
        std::u16string copy(word);
        std::memcpy(g_ObscenityWords[g_ObscenityWordCount], copy.c_str(),
                    (copy.size() + 1) * sizeof(char16_t));
        ++g_ObscenityWordCount;
    }
}

} // namespace

TEST(ClientStatePasswords, RotationWithinThePrintableCharacters) {
    // Codes move up by 13 and wrap within 33 to 127, which is 95 values: a space (32) becomes 45,
    // r (114) becomes 127, and s (115) would be 128 and comes round to 33.
    char text[] = " qrs";
    ScrambleConfigString(text);
    EXPECT_EQ(static_cast<uint8_t>(text[0]), 45);
    EXPECT_EQ(static_cast<uint8_t>(text[1]), 126);
    EXPECT_EQ(static_cast<uint8_t>(text[2]), 127);
    EXPECT_EQ(static_cast<uint8_t>(text[3]), 33);
    UnscrambleConfigString(text);
    EXPECT_STREQ(text, " qrs");

    char all[96];
    for (int c = 32; c < 127; ++c)
        all[c - 32] = static_cast<char>(c);
    all[95] = 0;
    char copy[96];
    std::memcpy(copy, all, sizeof all);
    ScrambleConfigString(copy);
    // No character may scramble to zero, which would end the string early.
    for (int i = 0; i < 95; ++i) {
        EXPECT_GE(static_cast<uint8_t>(copy[i]), 33);
        EXPECT_LE(static_cast<uint8_t>(copy[i]), 127);
    }
    UnscrambleConfigString(copy);
    EXPECT_STREQ(copy, all);
}

TEST(ClientStateNames, CharacterNameChecks) {
    // A result of 0 accepts the name and 1 refuses it. Where a word stands matters: Seer alone is
    // refused but Tom Seer passes, and Smithy passes but Mage-Smithy does not.
    struct Case {
        const char* name;
        int result;
    } cases[] = {
        {"Bob", 0},
        {"Mary-Ann", 0},
        {"O'Neil", 0},
        {"Smithy", 0},
        {"Lordly", 1},
        {"gm Bob", 1},
        {"bob2", 1},
        {"Bob  Smith", 1},
        {"-Bob", 1},
        {"Bob Smith", 1},
        {"Bob Smith.", 1},
        {"Bob.", 0},
        {"", 1},
        {"Sir Quellmoor", 1},
        {"Morvaine", 1},
        {"Morvainex", 0},
        {"Smithy Smith", 1},
        {"Smithy the Smith", 1},
        {"Mage-Smithy", 1},
        {"Bob the Bard", 1},
        {"Seer", 1},
        {"Tom Seer", 0},
        {"Assess", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateCharacterName(c.name), c.result) << c.name;

    EXPECT_TRUE(IsNameSeparator('\''));
    EXPECT_FALSE(IsNameSeparator('_'));
    EXPECT_FALSE(IsNameCharacterRejected('z'));
    EXPECT_TRUE(IsNameCharacterRejected('9'));
    EXPECT_TRUE(IsNameCharacterRejected(0xE9));

    EXPECT_EQ(FindTextNoCase("LORD", "the lord"), 4);
    EXPECT_EQ(FindTextNoCase("a", ""), -1);
    EXPECT_EQ(FindTextNoCase("", "text"), 0);
    EXPECT_EQ(FindTextNoCase("ab", "aab"), 1);
    // The text does contain this pattern; at 101 characters the pattern itself is too long to be
    // searched for.
    EXPECT_EQ(FindTextNoCase(std::string(101, 'a'), std::string(200, 'a')), -1);
}

TEST(ClientStateFilter, ReadsTheListAndReplacesEveryOccurrence) {
    CSettingsTestFolder folder;
    // Units are stored shifted by 13; CR LF, LF CR and single ends all end one line.
    std::u16string file = u"darn\r\nheck\n\rgosh\n\nfrak";
    std::string bytes;
    // Line ends are shifted like the letters, so the reader must undo the shift before it can find
    // them.
    for (char16_t c : file) {
        char unit[2];
        StoreU16LE(unit, static_cast<uint16_t>(c + 13));
        bytes.append(unit, 2);
    }
    bytes += 'x'; // half a unit at the end
    folder.Write("qmbscene.lst", bytes);
    FILE* list = std::fopen("qmbscene.lst", "rb");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::u16string(ReadObscenityLine(list)), u"darn");
    EXPECT_EQ(std::u16string(ReadObscenityLine(list)), u"heck");
    EXPECT_EQ(std::u16string(ReadObscenityLine(list)), u"gosh");
    // Two equal line ends are two ends, not a pair, so a blank line lies between gosh and frak. It
    // reads the same as the end of the file: both give an empty string.
    EXPECT_EQ(std::u16string(ReadObscenityLine(list)), u"");
    EXPECT_EQ(std::u16string(ReadObscenityLine(list)), u"frak");
    EXPECT_EQ(std::u16string(ReadObscenityLine(list)), u"");
    std::fclose(list);

    // A line longer than the buffer is cut, not written past it.
    std::string longLine;
    for (int i = 0; i < 1000; ++i)
        longLine += std::string{'a' + 13, 0};
    folder.Write("long.lst", longLine);
    list = std::fopen("long.lst", "rb");
    EXPECT_EQ(std::u16string(ReadObscenityLine(list)).size(), kObscenityLineSize - 1);
    std::fclose(list);

    // The empty word must neither match nor stop the words after it, so heck is still replaced.
    SetObscenityWords({u"darn", u"", u"heck"});
    std::u16string speech = u"Darn it, darn! What the HECK.";
    // The text is changed in place and keeps its length. Case is ignored in matching but not in
    // the symbol: D is 68, entry 5, so &, while d is 100, entry 2, so #.
    ApplyObscenityFilterWide(speech.data());
    // Each letter c becomes entry c mod 7 of ! @ # $ % & *.
    EXPECT_EQ(speech, u"&*#& it, #*#&! What the #*%&.");

    char narrow[] = "oh darn";
    ApplyObscenityFilter(narrow);
    EXPECT_STREQ(narrow, "oh #*#&");
}

TEST(ClientState, VersionText) {
    EXPECT_STREQ(GetClientVersionText(), "4.0.11c");
    // This compares the two pointers, not the characters: both calls must return the same storage.
    EXPECT_EQ(GetClientVersionText(), GetClientVersionText());
}

TEST(ClientState, InitialisesFromTheInstallationTheFileManagerFound) {
    CSettingsTestFolder folder;
    folder.UseInstallation("install");
    folder.Write("install/map0.mul", "x");
    folder.Write("install/MAP4.MUL", "x");
    folder.Write("install/alt.cfg", "LoginServer=10.0.0.2,7775\r\n");
    folder.WriteUser("qm.cfg", "ClientLogin=3\r\nLoginServerFile=alt.cfg\r\nSoundVol=9\r\n");
    // A value other than the expected one, so the check on 690 shows that initialising set it.
    g_SpeechHue = 1;
    InitClientState();
    EXPECT_TRUE(IsClientStateInitialised());
    EXPECT_STREQ(g_CharacterName, "QM Player");
    EXPECT_EQ(g_SpeechHue, 690); // 995 at first, then slot 0 of the (missing) character data
    EXPECT_EQ(g_SpeechFont, 3);
    EXPECT_EQ(g_OptionSoundVol, 9);
    EXPECT_EQ(g_MapFileMask, 0x13u); // maps 0 and 4, and 1 which shares map 0
    ASSERT_EQ(g_LoginServerCount, 1);
    EXPECT_EQ(g_LoginServerAddresses[0], 0x0A000002u);
    EXPECT_EQ(g_SpamCredit, 0);

    // The file says 9, so a second reading of the settings would overwrite this 1.
    g_OptionSoundVol = 1;
    InitClientState(); // a second call does nothing
    EXPECT_EQ(g_OptionSoundVol, 1);
    // The messenger's web history is emptied at shutdown, with no current entry.
    g_WebHistory[0] = u"http://example.com/";
    g_WebHistoryCount = 1;
    ShutdownClientState();
    EXPECT_FALSE(IsClientStateInitialised());
    EXPECT_EQ(g_WebHistory[0], u"");
    EXPECT_EQ(g_WebHistoryCount, 0);
    EXPECT_EQ(g_WebHistoryPos, -1);
}
