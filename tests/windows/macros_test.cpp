// Macros: the two forms of an action line, "keynames.txt" and "macros.txt" read and written,
// and the runner on counted world steps against a recording send sink.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/data_files.h"
#include "client_requests.h"
#include "net/network_poll.h"
#include "platform/key_names.h"
#include "sent_messages.h"
#include "settings/settings_file.h"
#include "support/settings_folder.h"
#include "tools/make_install/install_writer.h"
#include "windows/macros.h"
#include "windows/window_func.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/skill_use.h"
#include "world/spells.h"
#include "world/world_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// This serial shows up as the bytes 0, 0, 0, 0x42 in the expected messages below.
constexpr uint32_t kPlayer = 0x00000042;

// An action line as the client writes it: "+" and UTF-16LE units.
std::string WideLine(std::u16string_view text) {
    // The low byte goes first: 'W' becomes 57 00 and U+4E16 becomes 16 4E. The result holds zero
    // bytes, so it has to be passed on as a std::string with its length, not as a C string.
    std::string line = "+";
    for (char16_t unit : text) {
        line += static_cast<char>(unit & 0xFF);
        line += static_cast<char>(unit >> 8);
    }
    return line;
}

// Skills entries in place of the skills files: nullptr names leave a gap.
void InstallSkills(const std::vector<std::pair<bool, const char*>>& skills) {
    // The two files are marked present because no real ones are opened; the entries then come from
    // the patches written below. The position in the list is the skill number, so a gap still uses
    // up a number.
    g_DataFileTable[kRowSkillsIdx].present = true;
    g_DataFileTable[kRowSkills].present = true;
    for (size_t i = 0; i < skills.size(); ++i) {
        if (!skills[i].second) continue;
        // An entry is a byte telling whether the skill has a use button, the name, and a closing
        // zero. Tracking takes 1 + 8 + 1 = 10 bytes.
        std::vector<uint8_t> entry{static_cast<uint8_t>(skills[i].first ? 1 : 0)};
        for (const char* c = skills[i].second; *c; ++c)
            entry.push_back(static_cast<uint8_t>(*c));
        entry.push_back(0);
        ASSERT_TRUE(WriteDataPatch(kRowSkillsIdx, kRowSkills, static_cast<int32_t>(i), 0, entry,
                                   static_cast<int32_t>(entry.size())));
    }
}

class MacrosTest : public WorldTest {
protected:
    // The names can be loaded only after the entries are in place. The skill numbers used
    // throughout the tests come from this list: Herbal Lore 0, Cooking 1, Tracking 2.
    void SetUp() override {
        WorldTest::SetUp();
        BuildSpellTable();
        InstallSkills({{true, "Herbal Lore"}, {false, "Cooking"}, {true, "Tracking"}});
        LoadSkillNames();
    }
    // The names are loaded again once the data files are closed, so that the skills installed here
    // do not stay in the table for other tests.
    void TearDown() override {
        CloseDataFiles();
        LoadSkillNames();
        g_GameViewActive = 0;
        WorldTest::TearDown();
    }
    // A function that returns a value cannot use ASSERT, so a line that fails to parse is reported
    // and the test goes on with the action as it stands.
    static CMacroAction Parse(const std::string& line) {
        CMacroAction action;
        EXPECT_TRUE(ParseMacroAction(line, action)) << line;
        return action;
    }
};

TEST_F(MacrosTest, ActionLinesInBothForms) {
    struct Case {
        std::string line;
        int32_t type;
        int32_t parameter;
        std::u16string text;
    };
    // Runs of spaces shrink to one, in texts and in skill names alike. A name that is not known
    // falls back to a fixed value: "north" is no direction and gives 0 (NW), an unknown skill
    // gives 0, a missing hand gives 2 (right) and a missing virtue gives 1 (Honor). Hands and
    // virtues are matched whatever their case. Some actions and windows have two names, such as
    // "Spellbook" and "MageSpellbook", both 5.
    const Case cases[] = {
        {WideLine(u"Say hello   world"), kMacroSay, 0, u"hello world"},
        {"Say hello   world", kMacroSay, 0, u"hello world"},
        {WideLine(u"Yell \u00e9t\u00e9 \u4e16"), kMacroYell, 0, u"\u00e9t\u00e9 \u4e16"},
        {WideLine(u"Walk N"), kMacroWalk, 1, u""},
        {"Walk north", kMacroWalk, 0, u""},
        {"Walk SW", kMacroWalk, 6, u""},
        {"Arm/Disarm lefthand", kMacroArmDisarm, 1, u""},
        {"Arm/Disarm", kMacroArmDisarm, 2, u""},
        {"Open Spellbook", kMacroOpen, 5, u""},
        {"Open MageSpellbook", kMacroOpen, 5, u""},
        {"Minimize Guild", kMacroMinimize, 17, u""},
        {"Close nothing", kMacroClose, 0, u""},
        {"UseSkill Tracking", kMacroUseSkill, 2, u""},
        {"UseSkill Herbal   Lore", kMacroUseSkill, 0, u""},
        {"UseSkill Juggling", kMacroUseSkill, 0, u""},
        {"CastSpell Summ. Creature", kMacroCastSpell, 40, u""},
        {"CastSpell Mirror Image", kMacroCastSpell, 508, u""},
        {"CastSpell Unknown", kMacroCastSpell, 0, u""},
        {"InvokeVirtue valor", kMacroInvokeVirtue, 3, u""},
        {"InvokeVirtue", kMacroInvokeVirtue, 1, u""},
        {"WresDisarm", kMacroPrimaryAbility, 0, u""},
        {"WresStun ", kMacroSecondaryAbility, 0, u""},
        {"Delay 3", kMacroDelay, 0, u"3"},
        {"SetUpdateRange 12", kMacroSetUpdateRange, 0, u"12"},
        {"Command ", kMacroCommand, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CMacroAction action = Parse(c.line);
        EXPECT_EQ(action.type, c.type);
        EXPECT_EQ(action.parameter, c.parameter);
        EXPECT_EQ(action.text, c.text);
    }
    CMacroAction action;
    // Action names are matched by case, unlike hands and virtues. An empty line, or a "+" with
    // nothing behind it, is no action.
    EXPECT_FALSE(ParseMacroAction("say hello", action));
    EXPECT_FALSE(ParseMacroAction("", action));
    EXPECT_FALSE(ParseMacroAction("+", action));
}

TEST_F(MacrosTest, HighBytesTurnedToSpacesAreZerosAgain) {
    std::string line = WideLine(u"Emote waves");
    // The "+" is at index 0 and the first low byte at 1, so the high bytes are at the even indexes
    // from 2. They are all zero in this text. With a space there, 'E' would read as 0x2045 unless
    // the parser turned it back into 0x0045.
    for (size_t i = 2; i < line.size(); i += 2)
        line[i] = ' ';
    const CMacroAction action = Parse(line);
    EXPECT_EQ(action.type, kMacroEmote);
    EXPECT_EQ(action.text, u"waves");
}

TEST_F(MacrosTest, ActionsWriteBackAsTheyAreRead) {
    // Writing gives the current name of what was understood, not the line that was read: fallbacks
    // come out as the value they fell back to, and older names as the newer ones. An action
    // without an argument keeps the space after its name.
    const std::pair<std::string, std::u16string> cases[] = {
        {"Open Spellbook", u"Open MageSpellbook"},
        {"Walk north", u"Walk NW"},
        {"Arm/Disarm", u"Arm/Disarm RightHand"},
        {"WresDisarm", u"PrimaryAbility "},
        {"Say a  b", u"Say a b"},
        {"UseSkill Tracking", u"UseSkill Tracking"},
        {"CastSpell Clumsy", u"CastSpell Clumsy"},
        {"InvokeVirtue nothing", u"InvokeVirtue Honor"},
        {"Bow", u"Bow "},
        {"Delay 30", u"Delay 30"},
    };
    for (const auto& [line, text] : cases)
        EXPECT_EQ(MacroActionToText(Parse(line)), text) << line;
}

class MacroFilesTest : public MacrosTest {
protected:
    // The key names are needed to read the key in a macro's first line, and a chosen character is
    // needed for the file name that CharacterFile returns.
    void SetUp() override {
        MacrosTest::SetUp();
        m_Folder.Write("install/keynames.txt", EncodeKeyNames());
        m_Folder.UseInstallation("install");
        m_Folder.ChooseCharacter("acct", "Shard", "Hero");
    }
    // The macros are a global list, which has to be emptied before the next test counts its own.
    void TearDown() override {
        FreeMacros();
        MacrosTest::TearDown();
    }
    // The path is relative to the user's folder, ready for WriteUser, ReadUser and UserExists.
    std::string CharacterFile() const {
        std::string relative;
        EXPECT_TRUE(GetCharacterFileName("macros.txt", true, relative));
        return relative;
    }
    CSettingsTestFolder m_Folder;
};

TEST_F(MacroFilesTest, TheSyntheticKeyNamesAreTheKeyboardsNames) {
    const std::string text = EncodeKeyNames();
    size_t pos = 0;
    // A name's line number, from 0, is its scan code. That is how the loader can turn a name into
    // a key, so the names have to stand in this order without a gap.
    for (uint32_t scan = 0; scan < platform::kPcScanCodeCount; ++scan) {
        const size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(text.substr(pos, end - pos), platform::GetKeyNameOfScanCode(scan)) << scan;
        pos = end + 2;
    }
    // Nothing may follow the last scan code's name.
    EXPECT_EQ(pos, text.size());
}

TEST_F(MacroFilesTest, LoadAndSaveKeepBothLineForms) {
    // The file mixes what the loader must accept: wide and plain lines, a carriage return before
    // the line end, a blank line between macros, and a key name with a space in it. "Num 1 1 0 0"
    // is the key "Num 1" with ctrl 1, alt 0 and shift 0.
    const std::string file = "Num 1 1 0 0\n" + WideLine(u"Say hello   world") + "\n" + "Walk N\r\n" +
                             WideLine(u"Open Spellbook") + "\n" + "########\n" + "\n" + "F1 0 1 1\n" +
                             WideLine(u"UseSkill Herbal Lore") + "\n" + "########\n";
    m_Folder.WriteUser(CharacterFile(), file);
    ASSERT_EQ(LoadMacros(), 1);
    ASSERT_EQ(g_MacroCount, 2);
    CMacro* first = g_MacroList;
    // The scan code sits in the upper 16 bits: "Num 1" is 79, so the word is 79 * 65536 = 5177344.
    // The virtual key is End, which shares that key on the number pad.
    EXPECT_EQ(first->keyWord, 79u << 16);
    EXPECT_EQ(first->virtualKey, platform::kKeyEnd);
    EXPECT_EQ(first->ctrl, 1u);
    EXPECT_EQ(first->alt, 0u);
    EXPECT_EQ(first->shift, 0u);
    ASSERT_EQ(first->actionCount, 3u);
    EXPECT_EQ(first->actions[0].text, u"hello world");
    EXPECT_EQ(first->actions[1].parameter, 1);
    EXPECT_EQ(first->actions[2].parameter, 5);
    CMacro* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->virtualKey, platform::kKeyF1);
    EXPECT_EQ(second->alt + second->shift, 2u);
    EXPECT_EQ(second->actions[0].parameter, 0);

    ASSERT_TRUE(SaveMacros());
    // Saving writes the wide form for each action, ends lines with a line feed alone and puts no
    // blank line between macros. The key line stays plain.
    const std::string expected = "Num 1 1 0 0\n" + WideLine(u"Say hello world") + "\n" + WideLine(u"Walk N") +
                                 "\n" + WideLine(u"Open MageSpellbook") + "\n" + "########\n" + "F1 0 1 1\n" +
                                 WideLine(u"UseSkill Herbal Lore") + "\n" + "########\n";
    EXPECT_EQ(m_Folder.ReadUser(CharacterFile()), expected);
    ASSERT_EQ(LoadMacros(), 1);
    EXPECT_EQ(g_MacroCount, 2);
    EXPECT_EQ(g_MacroList->actions[0].text, u"hello world");
}

TEST_F(MacroFilesTest, BadKeysAndActionsDropTheirMacroOrTheRest) {
    // Five macros, three of which load. An unknown key, or a key line with two flags instead of
    // three, loses the whole macro. In B the unknown action "Juggle" ends the macro, so Bow stays
    // and "Say skipped" is lost. C has 12 actions, of which the first ten stay, "Delay 0" to
    // "Delay 9". D has no closing line and is kept at the end of the file.
    std::string file = "Nokey 0 0 0\nSay lost\n########\n";
    file += "A 0 0\nSay lost too\n########\n";
    file += "B 0 0 0\nBow\nJuggle\nSay skipped\n########\n";
    file += "C 0 0 0\n";
    for (int i = 0; i < 12; ++i)
        file += "Delay " + std::to_string(i) + "\n";
    file += "########\nD 0 0 0\nSalute\n";
    m_Folder.WriteUser(CharacterFile(), file);
    ASSERT_EQ(LoadMacros(), 1);
    ASSERT_EQ(g_MacroCount, 3);
    CMacro* b = g_MacroList;
    EXPECT_EQ(b->keyWord, 48u << 16);
    EXPECT_EQ(b->actionCount, 1u);
    CMacro* c = b->next;
    ASSERT_EQ(c->actionCount, 10u);
    EXPECT_EQ(c->actions[9].text, u"9");
    CMacro* d = c->next;
    EXPECT_EQ(d->actionCount, 1u);
    EXPECT_EQ(d->actions[0].type, kMacroSalute);
}

TEST_F(MacroFilesTest, WithoutKeyNamesOrAFileNothingLoads) {
    // The result tells whether a macro file was found, not whether a macro was loaded: 0 without a
    // file, but 1 below when the file is there and the key names are not.
    EXPECT_EQ(LoadMacros(), 0);
    EXPECT_EQ(g_MacroCount, 0);
    m_Folder.WriteUser(CharacterFile(), "A 0 0 0\nBow\n########\n");
    ASSERT_EQ(LoadMacros(), 1);
    EXPECT_EQ(g_MacroCount, 1);
    // Without key names no key can be recognized. The count falls from 1 to 0, so loading also
    // drops the macros that were there before.
    std::filesystem::remove(m_Folder.Path() + "/install/keynames.txt");
    ASSERT_EQ(LoadMacros(), 1);
    EXPECT_EQ(g_MacroCount, 0);
}

TEST_F(MacroFilesTest, ACharacterWithoutAFileFallsBackToTheCommonOne) {
    // This is the common file beside the characters' folders; the character has none of its own
    // yet.
    m_Folder.WriteUser("macros.txt", "Z 0 0 1\nBow\n########\n");
    ASSERT_EQ(LoadMacros(), 1);
    ASSERT_EQ(g_MacroCount, 1);
    EXPECT_EQ(g_MacroList->shift, 1u);
    // Saving writes the character's own file, never the installation.
    ASSERT_TRUE(SaveMacros());
    EXPECT_TRUE(m_Folder.UserExists(CharacterFile()));
    EXPECT_FALSE(m_Folder.Exists("install/macros.txt"));
}

TEST_F(MacroFilesTest, AFileThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    AddMacro(30, 0, 0, 0);
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directories(m_Folder.UserPath(CharacterFile()) + "/x");
    EXPECT_FALSE(SaveMacros());
    // A failed save leaves the macros in memory as they were.
    EXPECT_EQ(g_MacroCount, 1);
}

TEST_F(MacroFilesTest, TextUnitsWithLineEndBytesAreNotWritten) {
    // Either byte of a unit can be a line end: 0x0A41 has a line feed in its high byte, 0x410D a
    // carriage return in its low byte. The file is split into lines by bytes, so such a unit would
    // cut its line in two.
    EXPECT_FALSE(IsMacroTextUnitStorable(u'\u0a41'));
    EXPECT_FALSE(IsMacroTextUnitStorable(u'\u410d'));
    EXPECT_FALSE(IsMacroTextUnitStorable(u'\n'));
    EXPECT_TRUE(IsMacroTextUnitStorable(u'\u4e16'));
    CMacro* macro = AddMacro(30, 0, 0, 0);
    macro->actions[0].type = kMacroSay;
    // The text is set directly, past any check on input, so that it is the saving itself that has
    // to leave the unit out.
    macro->actions[0].text = u"a\u0a41b";
    macro->actionCount = 1;
    ASSERT_TRUE(SaveMacros());
    EXPECT_EQ(m_Folder.ReadUser(CharacterFile()), "A 0 0 0\n" + WideLine(u"Say ab") + "\n########\n");
}

class MacroRunnerTest : public MacrosTest {
protected:
    void SetUp() override {
        MacrosTest::SetUp();
        g_GameViewActive = 1;
        g_PlayerSerial = kPlayer;
    }
    void TearDown() override {
        FreeMacros();
        MacrosTest::TearDown();
    }
    // Adds a macro for a test to start by its index, counted from 0 in the order of adding; that
    // is why all of them can share one key. At most ten lines may be passed, the number the loader
    // keeps.
    CMacro* Macro(const std::vector<std::string>& lines) {
        CMacro* macro = AddMacro(30, 0, 0, 0);
        for (const std::string& line : lines)
            macro->actions[macro->actionCount++] = Parse(line);
        return macro;
    }
    // Runs world steps; returns the step numbers (from 1) on which something was sent.
    std::vector<int> Run(int steps) {
        // Take empties the sink at each step, so the contents are gone afterwards. A test that
        // compares messages calls RunMacroStep itself and takes them at the end.
        std::vector<int> sentOn;
        for (int step = 1; step <= steps; ++step) {
            RunMacroStep();
            if (!m_Sent.Take().empty()) sentOn.push_back(step);
        }
        return sentOn;
    }
    CSentMessages m_Sent;
};

TEST_F(MacroRunnerTest, ADelayOfThreeHoldsTheMacroForFourSteps) {
    Macro({"Bow", "Delay 3", "Salute"});
    StartMacro(0);
    // Bow goes out on step 1. Steps 2 to 6 send nothing, one to take up the delay and four to
    // wait, and Salute follows on step 7.
    EXPECT_EQ(Run(10), (std::vector<int>{1, 7}));
    EXPECT_FALSE(g_MacroRunning);
}

TEST_F(MacroRunnerTest, AKeyPressDuringADelayEndsItAndStartsNothing) {
    Macro({"Delay 50", "Bow"});
    Macro({"Salute"});
    StartMacro(0);
    // Three steps in, the first macro is still deep in its delay of 50.
    Run(3);
    StartMacro(1);
    RunMacroStep();
    // The bow belongs to the first macro: the press cut its delay short, and the second macro's
    // salute was not started.
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{TextCommandRequest(0xC7, "bow")}));
    EXPECT_FALSE(g_MacroRunning);
}

TEST_F(MacroRunnerTest, WaitForTargWaitsAHundredStepsOrForTheCursor) {
    Macro({"WaitForTarg", "Bow"});
    StartMacro(0);
    // One step takes up the wait and a hundred pass, so Bow goes out on step 102 even though no
    // cursor came.
    EXPECT_EQ(Run(102), (std::vector<int>{102}));
    StartMacro(0);
    Run(3);
    g_TargetMode = 1;
    // With the cursor there, the first step ends the wait and the second sends Bow.
    EXPECT_EQ(Run(2), (std::vector<int>{2}));
    g_TargetMode = 0;
}

TEST_F(MacroRunnerTest, MoreThanTenFailuresStopTheMacro) {
    Macro({"LastTarget", "Bow"});
    StartMacro(0);
    // Without a target cursor LastTarget fails and is tried again on the next step, so Bow is not
    // reached. Ten failures are still allowed; the eleventh stops the macro and clears the count.
    EXPECT_TRUE(Run(10).empty());
    EXPECT_TRUE(g_MacroRunning);
    EXPECT_EQ(g_MacroFailures, 10);
    RunMacroStep();
    EXPECT_FALSE(g_MacroRunning);
    EXPECT_EQ(g_MacroFailures, 0);
}

TEST_F(MacroRunnerTest, LastTargetAnswersTheCursorWithTheRememberedTarget) {
    Macro({"LastTarget"});
    // A cursor is waiting for an answer, and the remembered target is a place on the map, not an
    // object.
    g_TargetMode = 1;
    g_TargetRequestId = 0x11223344;
    g_LastTargetKind = 2;
    g_LastTargetX = 0x0102;
    g_LastTargetY = 0x0304;
    g_LastTargetZ = -5;
    StartMacro(0);
    RunMacroStep();
    // Numbers go out with the high byte first. After the request number come a zero byte and an
    // empty serial, then x, y and z in two bytes each: -5 is 65536 - 5 = 0xFFFB.
    const Bytes expected = {0x6C, 1,    0x11, 0x22, 0x33, 0x44, 0,    0, 0, 0,
                            0,    0x01, 0x02, 0x03, 0x04, 0xFF, 0xFB, 0, 0};
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{expected}));
    // The answer uses up the cursor, so a second LastTarget would find none.
    EXPECT_EQ(g_TargetMode, 0);
}

TEST_F(MacroRunnerTest, NothingIsLastAtStartAndEachGoesOutOnceSet) {
    Macro({"LastSpell", "LastSkill", "AttackLast", "Command", "Minimize Journal", "Bow"});
    // "None yet" is -1 and not 0, because 0 is a real skill number, as the second run shows.
    EXPECT_EQ(g_LastSpell, -1);
    EXPECT_EQ(g_LastUsedSkill, -1);
    EXPECT_EQ(g_LastTargetSerial, kNoLastTarget);
    StartMacro(0);
    // Unlike LastTarget without a cursor, these actions are passed over when there is nothing to
    // repeat: five steps send nothing and Bow follows on the sixth.
    EXPECT_EQ(Run(6), (std::vector<int>{6}));
    EXPECT_FALSE(g_MacroRunning);
    g_LastSpell = 18;
    g_LastUsedSkill = 0;
    g_LastTargetSerial = 0x77;
    StartMacro(0);
    for (int step = 0; step < 6; ++step)
        RunMacroStep();
    // Four messages from six steps, since "Command" and "Minimize Journal" send nothing. Skill 0
    // goes out as "0 0".
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{TextCommandRequest(86, "18"),
                                                 TextCommandRequest(0x24, "0 0"),
                                                 {0x05, 0, 0, 0, 0x77},
                                                 TextCommandRequest(0xC7, "bow")}));
    // Using a skill from a macro does not make it the last skill.
    Macro({"UseSkill Tracking"});
    StartMacro(1);
    RunMacroStep();
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{TextCommandRequest(0x24, "2 0")}));
    EXPECT_EQ(g_LastUsedSkill, 0);
}

TEST_F(MacroRunnerTest, OutsideTheGameViewMostActionsDoNothing) {
    g_GameViewActive = 0;
    Macro({"Bow", "InvokeVirtue Valor", "EquipLastWeapon"});
    StartMacro(0);
    // The actions are dropped, not held back: once the view is active, the macro has to be started
    // again for them to be sent.
    EXPECT_TRUE(Run(3).empty());
    g_GameViewActive = 1;
    StartMacro(0);
    Run(3);
    EXPECT_EQ(g_MacroStep, 3);
    // The three went out in order (Run drops what it sees): run them once more and look.
    StartMacro(0);
    for (int step = 0; step < 3; ++step)
        RunMacroStep();
    // Valor is virtue 3. The last message gives its own length, 20, in its second and third bytes,
    // followed by the player's serial.
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{TextCommandRequest(0xC7, "bow"),
                                                 TextCommandRequest(0xF4, "3"),
                                                 {0xD7, 0,    20,   0,    0, 0,    0x42, 0,    0x1E, 0,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A}}));
}

class ArmDisarmTest : public MacroRunnerTest {
protected:
    // The player starts with a backpack on layer 21 and the sword on layer 1, the right hand. The
    // backpack is needed because that is where a disarmed weapon is dropped.
    void SetUp() override {
        MacroRunnerTest::SetUp();
        g_Player = new CPlayerMobile(kPlayer, 400, 0);
        auto* backpack = new CContainerItem(0x40000021, 0x0E75, 0, 1);
        ASSERT_TRUE(backpack->EquipOn(g_Player, 21));
        m_Sword = CreatePooledItem(0x40000001, 0x13B9, 0);
        m_Sword->m_Hue = 0x21;
        ASSERT_TRUE(m_Sword->EquipOn(g_Player, 1));
    }
    CItem* m_Sword = nullptr;
};

TEST_F(ArmDisarmTest, DisarmThenArmTheRightHand) {
    Macro({"Arm/Disarm RightHand"});
    StartMacro(0);
    RunMacroStep();
    // Disarming takes two messages, a pick-up and a drop into the backpack; 0xFFFF for x and y
    // names no particular place in it.
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{PickUpRequest(0x40000001, 0),
                                                 DropRequest(0x40000001, 0xFFFF, 0xFFFF, 0, 0x40000021)}));
    EXPECT_EQ(g_HeldItem.graphic, 0x13B9);
    EXPECT_EQ(g_HeldItem.hue, 0x21);
    // The slot is the action's parameter, 2 for the right hand. The serial kept there is what the
    // next run arms again.
    EXPECT_EQ(g_ArmDisarmWeapons[2], 0x40000001u);
    // The server moves the sword into the backpack; within 22 steps nothing more goes out.
    ASSERT_TRUE(m_Sword->AddToContainer(static_cast<CContainerItem*>(g_Player->GetLayer(21)), 0, 0));
    // The wait is counted down by hand here. It starts at 22, so 21 steps leave 1 and the next try
    // must still send nothing.
    for (int step = 0; step < 21; ++step)
        if (g_ArmDisarmCooldown != 0) --g_ArmDisarmCooldown;
    StartMacro(0);
    RunMacroStep();
    EXPECT_TRUE(m_Sent.Take().empty());
    // The check for 0 keeps the counter from going below it, so running more steps than are left
    // does no harm.
    for (int step = 0; step < 22; ++step)
        if (g_ArmDisarmCooldown != 0) --g_ArmDisarmCooldown;
    StartMacro(0);
    RunMacroStep();
    EXPECT_EQ(m_Sent.Take(),
              (std::vector<Bytes>{PickUpRequest(0x40000001, 0), {0x13, 0x40, 0, 0, 0x01, 1, 0, 0, 0, 0x42}}));
}

TEST_F(ArmDisarmTest, OutsideTheGameViewNothingIsPutAwayAndNoWaitStarts) {
    g_GameViewActive = 0;
    Macro({"Arm/Disarm RightHand"});
    StartMacro(0);
    RunMacroStep();
    EXPECT_TRUE(m_Sent.Take().empty());
    // A try outside the game view leaves no trace: no wait, no remembered weapon, and the sword
    // stays in the hand. The action still counts as done, so it is not repeated as a failure.
    EXPECT_EQ(g_ArmDisarmCooldown, 0);
    EXPECT_EQ(g_ArmDisarmWeapons[2], 0u);
    EXPECT_EQ(g_Player->GetLayer(1), m_Sword);
    EXPECT_FALSE(g_MacroRunning); // done, not tried again
}

TEST_F(ArmDisarmTest, AnEmptyHandWithNothingRememberedSendsNothing) {
    Macro({"Arm/Disarm LeftHand"});
    StartMacro(0);
    RunMacroStep();
    EXPECT_TRUE(m_Sent.Take().empty());
    // The wait starts even though nothing was sent, unlike outside the game view.
    EXPECT_EQ(g_ArmDisarmCooldown, kArmDisarmCooldownSteps);
}

} // namespace
