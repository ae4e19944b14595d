// The option tables: lookup by name, get, default and set with their effects, and saving.
#include <gtest/gtest.h>

#include <string>

#include "audio/music.h"
#include "audio/sound.h"
#include "graphics/transparency_circle.h"
#include "gump/back_buffer.h"
#include "gump/full_screen.h"
#include "gump/popup_help.h"
#include "gump/tooltip.h"
#include "housing/design_cache.h"
#include "platform/file_replace.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "support/help_option_state.h"
#include "support/scope_restore.h"
#include "support/settings_folder.h"
#include "windows/game_area.h"
#include "windows/item_props.h"
#include "windows/speech_entry.h"
#include "world/filter_lists.h"
#include "world/outgoing_speech.h"
#include "world/view_size.h"

namespace {

// The option part of "qm.cfg" with every option at its default.
const char* const kDefaultOptionLines = ";------------------------------\r\n"
                                        "Sound=on\r\n"
                                        "Music=on\r\n"
                                        "Footsteps=on\r\n"
                                        "AllowPathfind=on\r\n"
                                        "HoldTabForCombat=on\r\n"
                                        "OffsetGumps=on\r\n"
                                        "AutoArrangeMinimized=on\r\n"
                                        "AssumePlayAsGhost=off\r\n"
                                        "UseCircleTrans=off\r\n"
                                        "ScaleBarkTimes=on\r\n"
                                        "FrameSkipping=off\r\n"
                                        "NotorietyQuery=on\r\n"
                                        "ShowIntroAnim=off\r\n"
                                        "OrderCacheOnStartup=off\r\n"
                                        "SaveJournal=off\r\n"
                                        "JournalSaveUnicode=off\r\n"
                                        "RememberAcctPW=off\r\n"
                                        "GlobalQueue=off\r\n"
                                        "FilterPWOn=off\r\n"
                                        "ObscenityFilter=on\r\n"
                                        "FullScreen=off\r\n"
                                        "UseToolTips=on\r\n"
                                        "PopupHelpEnabled=on\r\n"
                                        "PopupHelpSticky=off\r\n"
                                        "PopupHelpPersistant=on\r\n"
                                        "TranslationServer=off\r\n"
                                        "TranslationServerAutomatic=on\r\n"
                                        "ColoredLighting=on\r\n"
                                        "ShadedFonts=off\r\n"
                                        "ShowIncomingNames=on\r\n"
                                        "StatReport=on\r\n"
                                        "DarkNights=off\r\n"
                                        "AlwaysRun=off\r\n"
                                        "NewbieDesktop=off\r\n"
                                        "TreeCanopies=off\r\n"
                                        "Desolation=on\r\n"
                                        "CombatMusic=on\r\n"
                                        "ColorOutOfRange=on\r\n"
                                        "ShiftForContext=off\r\n"
                                        "DisableMenubar=off\r\n"
                                        "ItemPropsIcon=on\r\n"
                                        "CollectMetrics=on\r\n"
                                        "ObjectHandles=on\r\n"
                                        "IgnoreGuildChat=off\r\n"
                                        "IgnoreAllianceChat=off\r\n";

// The shell's full-screen command, reduced to the display switch it makes.
void SwitchDisplay() {
    // The live flag picks the direction, so one command both enters and leaves full screen.
    // Starting from a window, a single call ends with g_FullScreenActive at 1, which is what the
    // setter test below checks.
    if (g_FullScreenActive)
        ReleaseDirectDrawDisplay();
    else
        CreateDirectDrawDisplay();
}

} // namespace

// A lookup takes a row whose name begins with the asked text, so the text may be shorter than the
// name but not longer: "Mus" finds "Music", while "MusicX" finds nothing. Letter case counts.
TEST(OptionTables, LookupIsByPrefixWithLetterCaseAndAnEmptyNameFindsNothing) {
    CSettingsTestFolder folder;
    g_OptionMusic = 1;
    EXPECT_TRUE(GetBooleanOption(u"Mus"));
    EXPECT_FALSE(GetBooleanOption(u"music"));
    EXPECT_FALSE(IsBooleanOption(u""));
    EXPECT_FALSE(IsBooleanOption(u"MusicX"));
    // The mark belongs to the name. "MouseThread" without its "$" is not accepted as a short form,
    // and further down "%Emote" is refused in the same way although "%EmoteHue" is a row.
    EXPECT_TRUE(IsBooleanOption(u"MouseThread$"));
    EXPECT_FALSE(IsBooleanOption(u"MouseThread"));
    // A name that finds nothing yields a neutral value, 0 or an empty string, so a caller that
    // must tell a missing option from a zero one has to ask the Is functions.
    EXPECT_EQ(GetIntegerOption(u""), 0);
    EXPECT_EQ(GetStringOption(u""), "");
    EXPECT_EQ(GetIntegerOption(u"SoundV"), 255);
    EXPECT_EQ(GetFontOptionDefault(u"Chat"), 2);
    EXPECT_EQ(GetStringOptionDefault(u"ItemProps"), "Follow Mouse");
    EXPECT_TRUE(GetBooleanOptionDefault(u"Sound")); // "Sound" is the first row, before "Sound8Bit"
    EXPECT_FALSE(GetBooleanOptionDefault(u"Sound8Bit$"));
    EXPECT_EQ(GetColorOptionDefault(u"HighlightColorMurderer"), 34);
    EXPECT_TRUE(IsColorOption(u"%EmoteHue"));
    EXPECT_FALSE(IsColorOption(u"%Emote"));
    // The test pins a range and not a value, and asks twenty times, so a default that varies from
    // call to call must stay within 1 to 1000 every time.
    for (int i = 0; i < 20; ++i) {
        const int32_t hue = GetColorOptionDefault(u"%SpeechHue");
        EXPECT_GE(hue, 1);
        EXPECT_LE(hue, 1000);
    }
    // Starting values that differ from the defaults.
    EXPECT_TRUE(GetBooleanOption(u"AssumePlayAsGhost"));
    // The value in use and the default are kept apart: this option starts on but defaults to off,
    // and the party colour starts at 368 but defaults to 144.
    EXPECT_FALSE(GetBooleanOptionDefault(u"AssumePlayAsGhost"));
    EXPECT_EQ(GetColorOption(u"PartyMessageColor"), 368);
    EXPECT_EQ(GetColorOptionDefault(u"PartyMessageColor"), 144);
}

// Setting a restart option stores a pending value. Get and SaveOptions work with the pending value
// at once, while g_OptionMouseThread stays as the running client read it.
TEST(OptionTables, RestartOptionsKeepAPendingValueUntilTheNextStart) {
    CSettingsTestFolder folder;
    const CKeepHelpOptionState helpState; // the settings file read at the end sets it
    ASSERT_EQ(g_OptionMouseThread, 1);
    // Setting the value that is already running changes nothing, so no restart is asked for. Only
    // the following change to false raises the flag.
    SetBooleanOption(u"MouseThread$", true);
    EXPECT_EQ(g_OptionsNeedRestart, 0);
    SetBooleanOption(u"MouseThread$", false);
    EXPECT_EQ(g_OptionsNeedRestart, 1);
    EXPECT_FALSE(GetBooleanOption(u"MouseThread$"));
    EXPECT_EQ(g_OptionMouseThread, 1); // the running client keeps its value
    SaveOptions();
    // The file holds the name without its "$". The leading line break in the searched text makes
    // sure that the match starts a line.
    EXPECT_NE(folder.ReadUser("qm.cfg").find("\r\nMouseThread=off\r\n"), std::string::npos);

    // The next start reads the saved value into the live byte.
    RestoreOptionStartingValues();
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_OptionMouseThread, 0);
}

// Storing the option is half of a setter's work; the other half is passing the value to the module
// that uses it. Most checks here therefore read the module's own global and not the option.
TEST(OptionTables, SettersCallTheirModules) {
    CSettingsTestFolder folder;
    const CKeepHelpOptionState helpState;
    // The display switch too lies below the settings the folder resets.
    const CAtScopeEnd window([] {
        // This runs however the test ends. The display is released before the switch is taken out,
        // so neither a display nor the callback is left for the next test.
        ReleaseDirectDrawDisplay();
        InstallFullScreenSwitch(nullptr);
    });
    // The switch has to be in place before "FullScreen" is set below, because it is what changes
    // g_FullScreenActive in this test.
    InstallFullScreenSwitch(SwitchDisplay);
    SetBooleanOption(u"Sound", false);
    EXPECT_EQ(g_SoundEnabled, 0);
    EXPECT_EQ(g_OptionSound, 0);
    SetBooleanOption(u"Music", false);
    EXPECT_EQ(g_MusicEnabled, 0);
    SetBooleanOption(u"FullScreen", true);
    EXPECT_EQ(g_FullScreenActive, 1);
    SetBooleanOption(u"PopupHelpSticky", true);
    EXPECT_EQ(g_PopupHelpSticky, 1);
    // The flag is raised by hand to stand for a help popup on screen. Setting "PopupHelpEnabled"
    // drops it even though the new value is on.
    g_PopupHelpActive = 1;
    SetBooleanOption(u"PopupHelpEnabled", true);
    EXPECT_EQ(g_PopupHelpActive, 0);

    SetIntegerOption(u"SoundVol", 17);
    EXPECT_EQ(g_SoundVolume, 17);
    SetIntegerOption(u"MusicVol", 18);
    EXPECT_EQ(g_MusicVolume, 18);
    SetIntegerOption(u"CircleTransRadius", 400);
    // The option keeps the number as given, but the circle limits it: 400 is stored as 400 and
    // arrives as a radius of 256.
    EXPECT_EQ(g_OptionCircleTransRadius, 400);
    EXPECT_EQ(g_TransparencyCircle.m_Radius, 256);
    // The counter is compared with its value from just before the call, so trims made earlier in
    // the same process do not matter.
    const int32_t trims = g_HouseDesignCache.m_TrimCount;
    SetIntegerOption(u"HouseCacheSize", 5);
    EXPECT_EQ(g_HouseDesignCache.m_TrimCount, trims + 1);
    SetFontOption(u"ToolTipFont", 2);
    EXPECT_EQ(g_TooltipFont, 2);
    SetColorOption(u"PopupHelpTextColor", 0x1234);
    EXPECT_EQ(g_PopupHelpTextColor, 0x1234);

    // The speech hue is also kept per character slot. With slot 2 chosen, setting 77 must change
    // both g_SpeechHue and entry 2 of g_SlotSpeechHues.
    g_ConfigDefaultChar = 2;
    SetColorOption(u"%SpeechHue", 77);
    EXPECT_EQ(g_SpeechHue, 77);
    EXPECT_EQ(g_SlotSpeechHues[2], 77);
    EXPECT_EQ(GetColorOption(u"%SpeechHue"), 77);
    SetColorOption(u"%PartyMessageColor", 90);
    EXPECT_EQ(g_OptionPartyMessageColor, 90);
    EXPECT_EQ(g_PartyChatHue, 90);
    // The colour is set under its "%" name and read back without the mark: both names reach the
    // same value.
    SetColorOption(u"%GuildChatColor", 91);
    EXPECT_EQ(GetColorOption(u"GuildChatColor"), 91);

    // The text is turned into a mode number, here 1, and reading the option gives the text again.
    SetStringOption(u"ItemPropsMode", u"always up");
    EXPECT_EQ(g_ItemPropsMode, 1);
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "always up");
}

// The full-screen resolution may not be smaller than the game window. Enlarging the window raises
// the resolution with it, and a smaller resolution is refused as long as the window is larger.
TEST(OptionTables, WindowSizeRaisesTheFullScreenResolution) {
    CSettingsTestFolder folder;
    const int32_t layouts = g_GameAreaEdgeLayouts;
    SetStringOption(u"GamePlayWindowSize", u"800x600");
    EXPECT_EQ(g_ViewWidth, 800);
    EXPECT_EQ(g_GameAreaEdgeLayouts, layouts + 1);
    EXPECT_EQ(GetStringOption(u"FullScreenRes"), "800x600");
    SetStringOption(u"FullScreenRes", u"640x480");
    EXPECT_EQ(GetStringOption(u"FullScreenRes"), "800x600");
    // The order matters: the window has to shrink first. The same 640x480 resolution was refused
    // two steps earlier because the window was still 800x600.
    SetStringOption(u"GamePlayWindowSize", u"640x480");
    SetStringOption(u"FullScreenRes", u"640x480");
    EXPECT_EQ(GetStringOption(u"FullScreenRes"), "640x480");
    // A value of 600 characters is too long for a string option and is cut to one less than
    // kStringOptionSize, not refused.
    std::u16string longValue(600, u'x');
    SetStringOption(u"Language", longValue);
    EXPECT_EQ(GetStringOption(u"Language").size(), kStringOptionSize - 1);
}

TEST(OptionTables, SaveOptionsWritesTheGoldenFileWhenNoneExists) {
    CSettingsTestFolder folder;
    // The starting values are not the defaults, for example AssumePlayAsGhost starts on, so
    // without this reset the saved text would differ from the golden lines.
    ResetOptionsToDefaults();
    SaveOptions();
    EXPECT_EQ(folder.ReadUser("qm.cfg"), kDefaultOptionLines);
    // The mode is octal: the owner may read and write, and group and others get nothing.
    EXPECT_EQ(platform::GetFileMode(folder.UserPath("qm.cfg")), 0600);
}

TEST(OptionTables, SaveOptionsKeepsOtherLinesAndWritesChangedValues) {
    CSettingsTestFolder folder;
    // The old file mixes the kinds of line a save must tell apart: a foreign setting, an option
    // line, a password, a shortened option name and blank lines. Only the first survives ahead of
    // the separator.
    folder.WriteUser("qm.cfg", "LastServerID=4\r\nSound=off\r\nAcctPassword=abc\r\nMus=on\r\n\r\n\r\n");
    ResetOptionsToDefaults();
    // Five bits for each channel: 0x7C00 is red 31 with green and blue 0. Saved, each channel is
    // widened by three bits, 31 * 8 = 248 = f8, which gives "#f80000".
    g_OptionChatColorText = 0x7C00;
    g_OptionGuildChatColor = 70;
    g_OptionSoundVol = 100;
    g_OptionChatFontNumber = 1;
    SetStringOption(u"Language", u"French");
    SaveOptions();
    const std::string saved = folder.ReadUser("qm.cfg");
    // "Mus" names "Music" by prefix, so its line is an option line; the password is not remembered.
    EXPECT_EQ(saved.substr(0, saved.find(';')), "LastServerID=4\r\n");
    EXPECT_NE(
        saved.find("\r\nChatColorText=#f80000\r\nGuildChatColor=70\r\nSoundVol=100\r\nChatFontNumber=1\r\n"
                   "Language=French\r\n"),
        std::string::npos);

    // With remembering on, the account password line is carried over. The 18 characters compared
    // are the 16 of the line and its two line-end characters.
    g_OptionRememberAcctPW = 1;
    folder.WriteUser("qm.cfg", "AcctPassword=abc\r\n");
    SaveOptions();
    EXPECT_EQ(folder.ReadUser("qm.cfg").substr(0, 18), "AcctPassword=abc\r\n");
    // This flag outranks RememberAcctPW. The file still holds the password from the save before,
    // so this save has to remove that line, and it leaves out the RememberAcctPW line too.
    g_DoNotStorePassword = 1;
    SaveOptions();
    const std::string withheld = folder.ReadUser("qm.cfg");
    EXPECT_EQ(withheld.find("AcctPassword"), std::string::npos);
    EXPECT_EQ(withheld.find("RememberAcctPW"), std::string::npos);
}

TEST(OptionTables, CharacterOptionsGoToTheCharacterFolderWithoutPasswords) {
    CSettingsTestFolder folder;
    folder.ChooseCharacter("acct", "Shard", "Bob");
    g_OptionRememberAcctPW = 1;
    // Both the password and the count of tries must disappear although RememberAcctPW is on;
    // DefaultChar is no option line and stays.
    folder.WriteUser("Desktop/acct/Shard/Bob/qm.cfg", "Password=xyz\r\nNumPassTries=3\r\nDefaultChar=2\r\n");
    SaveCharacterOptions();
    // Saving for a character also writes the common file, and that is where the RememberAcctPW
    // line goes.
    EXPECT_TRUE(folder.UserExists("qm.cfg"));
    const std::string own = folder.ReadUser("Desktop/acct/Shard/Bob/qm.cfg");
    EXPECT_EQ(own.substr(0, own.find(';')), "DefaultChar=2\r\n");
    EXPECT_EQ(own.find("RememberAcctPW"), std::string::npos);
    EXPECT_NE(own.find("\r\nSound=on\r\n"), std::string::npos);
    EXPECT_NE(folder.ReadUser("qm.cfg").find("RememberAcctPW=on"), std::string::npos);
}

TEST(OptionTables, OptionLines) {
    struct Case {
        const char* line;
        bool option;
    } cases[] = {
        {";------------------------------", true},
        {"Sound=on", true},
        {"MouseThread=off", true},
        {"%SpeechHue=5", true},
        {"GuildChatColor=7", true},
        {"Language=x", true},
        {"ChatFontNumber=1", true},
        {"Password=x", false},
        {"use565=on", false},
        {"", false},
        {"=on", false},
        {"; comment", false},
    };
    // A line counts by the name before its "=". The exact separator counts as well, since a save
    // writes it anew, while any other comment, a nameless "=on" or a foreign setting does not.
    for (const Case& c : cases)
        EXPECT_EQ(IsOptionLine(c.line), c.option) << c.line;
}
