// How each key of "qm.cfg" is applied: the value rules of the key table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "community/translation.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/transparency_circle.h"
#include "gump/popup_help.h"
#include "gump/tooltip.h"
#include "housing/design_cache.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/passwords.h"
#include "settings/settings_file.h"
#include "support/help_option_state.h"
#include "support/settings_folder.h"
#include "windows/item_props.h"
#include "windows/speech_entry.h"
#include "world/journal.h"
#include "world/view_size.h"

namespace {

// An unknown key gives a negative id, which must not reach ApplyConfigKey. The ASSERT leaves this
// helper but not the calling test, which goes on with its next line.
void Apply(const char* key, const char* value) {
    const int id = FindConfigKey(key);
    ASSERT_GE(id, 0) << key;
    ApplyConfigKey(id, value, true);
}

} // namespace

TEST(SettingsKeys, TableHasEveryKeyWithItsIdAndIgnoresLetterCase) {
    EXPECT_EQ(kConfigKeyCount, 161); // the 156 keys of the file, "Language", which the savers write, the
                                     // GM service's two and the messenger's two
    EXPECT_EQ(kKeyUserLanguageCodeString, 19);
    EXPECT_EQ(FindConfigKey("gameplaywindowsize"), kKeyGamePlayWindowSize);
    EXPECT_EQ(FindConfigKey("USE565"), kKeyuse565);
    EXPECT_STREQ(GetConfigKeyName(kKeyIgnoreAllianceChat), "IgnoreAllianceChat");
    // A prefix of "Sound" does not count as a match, and neither does the empty string.
    EXPECT_EQ(FindConfigKey("Soun"), -1);
    EXPECT_EQ(FindConfigKey(""), -1);
    // Ids run from 0, so the count itself is the first id past the end and gives null instead of a
    // name.
    EXPECT_EQ(GetConfigKeyName(kConfigKeyCount), nullptr);
}

// The keys do not share one rule for yes and no. An unknown word turns "Sound" and
// "IgnoreGuildChat" off, turns "PopupHelpPersistant" on and leaves "AllowWindowResize" alone.
// "true" counts as yes for "IgnoreGuildChat" but not for "Sound", and "off" does not clear
// "GlobalQueue". Giving two keys a common parser would therefore change how existing files are
// read.
TEST(SettingsValues, BooleanRules) {
    CSettingsTestFolder folder;
    const CKeepHelpOptionState helpState;
    // The before value is the opposite of the expected one wherever the key must write. Where both
    // are equal, the case checks that the value does not change the setting, as with "medium" for
    // "Mouse".
    struct Case {
        const char* key;
        const char* value;
        uint8_t before;
        uint8_t expected;
        uint8_t* live;
    } cases[] = {
        {"Sound", "YES", 0, 1, &g_OptionSound},
        {"Sound", "true", 1, 0, &g_OptionSound},
        {"Sound", "on ", 1, 0, &g_OptionSound}, // the value keeps its spaces
        {"IgnoreGuildChat", "1", 0, 1, &g_OptionIgnoreGuildChat},
        {"IgnoreGuildChat", "TRUE", 0, 1, &g_OptionIgnoreGuildChat},
        {"IgnoreGuildChat", "maybe", 1, 0, &g_OptionIgnoreGuildChat},
        {"AllowWindowResize", "banana", 1, 1, &g_ConfigAllowWindowResize},
        {"AllowWindowResize", "banana", 0, 0, &g_ConfigAllowWindowResize},
        {"AllowWindowResize", "0", 1, 0, &g_ConfigAllowWindowResize},
        {"AllowWindowResize", "7", 0, 1, &g_ConfigAllowWindowResize},
        {"GlobalQueue", "off", 1, 1, &g_OptionGlobalQueue},
        {"GlobalQueue", "Yes", 0, 1, &g_OptionGlobalQueue},
        {"RuntimeDebugMsg", "yes", 0, 0, &g_ConfigRuntimeDebugMsg},
        {"RuntimeDebugMsg", "ON", 0, 1, &g_ConfigRuntimeDebugMsg},
        {"PopupHelpPersistant", "maybe", 0, 1, &g_OptionPopupHelpPersistant},
        {"MouseThread", "fast", 0, 1, &g_OptionMouseThread},
        {"Mouse", "slow", 1, 0, &g_OptionMouseThread},
        {"Mouse", "medium", 1, 1, &g_OptionMouseThread},
        {"OrderCache", "size,startup", 0, 1, &g_OptionOrderCacheOnStartup},
        {"OrderCache", "size,start", 1, 0, &g_OptionOrderCacheOnStartup},
        {"SaveJournal", "on", 0, 1, &g_OptionSaveJournal},
        {"ClientFirstLaunch", "no", 1, 0, &g_ConfigClientFirstLaunch},
        {"ColorOutOfRange", "off", 1, 0, &g_OptionColorOutOfRange},
    };
    for (const Case& c : cases) {
        *c.live = c.before;
        Apply(c.key, c.value);
        EXPECT_EQ(*c.live, c.expected) << c.key << "=" << c.value << " from " << int(c.before);
    }

    // The key has two targets, the stored option and the flag that popup help itself uses. The
    // flag starts at 1 so that the 0 must come from this call.
    g_PopupHelpPersistent = 1;
    Apply("PopupHelpPersistant", "0");
    EXPECT_EQ(g_OptionPopupHelpPersistant, 0);
    EXPECT_EQ(g_PopupHelpPersistent, 0);

    g_PopupHelpActive = 1;
    Apply("PopupHelpEnabled", "on"); // whatever the value, popup help goes off
    EXPECT_EQ(g_OptionPopupHelpEnabled, 0);
    EXPECT_EQ(g_PopupHelpActive, 0);
    EXPECT_EQ(g_PopupHelpDisabled, 1);
}

// Out of range numbers are treated by key. "ToolTipFont" is clamped to 0 to 2, so 7 becomes 2, and
// "ToolTipPreDelay" is raised to at least 100. "NextLoginKey" keeps the low byte, 300 - 256 = 44.
// "DefaultChar" ignores 5 and keeps the old value. Text without a number leaves "NextLoginKey" and
// "DefaultChar" unchanged, while "12abc" is read up to its last digit as 12.
TEST(SettingsValues, NumbersAndTheirRules) {
    CSettingsTestFolder folder;
    const CKeepHelpOptionState helpState;
    // Chat colours are given as 24 bits, in hex after "#" or in decimal, and stored with 5 bits a
    // channel. For "#FF0000" red is 0xFF >> 3 = 31, moved up 10 bits to 0x7C00; 16777215 is white
    // and gives 0x7FFF.
    struct Case {
        const char* key;
        const char* value;
        int32_t before;
        int32_t expected;
        int32_t* live;
    } cases[] = {
        {"SoundVol", "128", 255, 128, &g_OptionSoundVol},
        {"SoundVol", "99999999999", 0, INT32_MAX, &g_OptionSoundVol}, // saturates instead of overflowing
        {"SpamLimit", "12abc", 30, 12, &g_ConfigSpamLimit},
        {"ToolTipFont", "7", 1, 2, &g_OptionToolTipFont},
        {"ToolTipFont", "-3", 1, 0, &g_OptionToolTipFont},
        {"ToolTipPreDelay", "5", 1000, 100, &g_OptionToolTipPreDelay},
        {"PopupHelpPreDelay", "250", 1000, 250, &g_PopupHelpDelay},
        {"SkillReportDiff", "500", 10, 100, &g_OptionSkillReportDiff},
        {"LastServerID", "-4", 9, 0, &g_LastServerId},
        {"NextLoginKey", "300", 0, 44, &g_ConfigNextLoginKey},
        {"NextLoginKey", "x", 5, 5, &g_ConfigNextLoginKey},
        {"DefaultChar", "3", 0, 3, &g_ConfigDefaultChar},
        {"DefaultChar", "5", 2, 2, &g_ConfigDefaultChar},
        {"DefaultChar", "none", 2, 2, &g_ConfigDefaultChar},
        {"HdUsage", "MAX", 0, 1, &g_ConfigHdUsage},
        {"HdUsage", "most", 1, 0, &g_ConfigHdUsage},
        {"ChatColorText", "#FF0000", 0, 0x7C00, &g_OptionChatColorText},
        {"ChatColorText", "16777215", 0, 0x7FFF, &g_OptionChatColorText},
        {"CombatHueColor", "-5", 0, -5, &g_ConfigCombatHueColor},
        {"HighlightColorFriend", "70", 63, 70, &g_OptionHighlightColorFriend},
        {"PartyMessageColor", "55", 368, 55, &g_OptionPartyMessageColor},
    };
    for (const Case& c : cases) {
        *c.live = c.before;
        Apply(c.key, c.value);
        EXPECT_EQ(*c.live, c.expected) << c.key << "=" << c.value;
    }
    // These three checks read what the table's last cases for each key left behind, so the order
    // of the cases matters: the font is 0 because "-3" comes after "7".
    EXPECT_EQ(g_TooltipFont, 0);
    EXPECT_EQ(g_PartyChatHue, 55);
    EXPECT_EQ(g_ConfigHighlightColors[1], 9); // 70 is the colour 0x000046: blue 0x46 >> 3, bit 0 forced on

    // The counter keeps running across calls, so the check compares it with its value just before
    // the key is applied. A new cache size must trigger exactly one trim.
    const int32_t trims = g_HouseDesignCache.m_TrimCount;
    Apply("HouseCacheSize", "20");
    EXPECT_EQ(g_OptionHouseCacheSize, 20);
    EXPECT_EQ(g_HouseDesignCache.m_TrimCount, trims + 1);

    // The option keeps the number as given, while the circle itself ends with radius 2.
    Apply("CircleTransRadius", "1");
    EXPECT_EQ(g_OptionCircleTransRadius, 1);
    EXPECT_EQ(g_TransparencyCircle.m_Radius, 2);
    Apply("CircleTransPos", "10,20");
    EXPECT_EQ(g_TransparencyCircle.m_CentreX, 10);
    EXPECT_EQ(g_TransparencyCircle.m_CentreY, 20);
}

TEST(SettingsValues, TextsAndModes) {
    CSettingsTestFolder folder;
    // The name is cut to its first 31 characters, which here ends exactly after "than".
    Apply("PlayerName", "A name that is much longer than thirty-one characters");
    EXPECT_EQ(std::string(g_CharacterName), "A name that is much longer than");

    Apply("GamePlayWindowSize", "800x600");
    EXPECT_STREQ(g_OptionGamePlayWindowSize, "800x600");
    EXPECT_EQ(g_ViewWidth, 800);
    // A size that is not accepted does not keep the previous 800; the width falls back to 640.
    Apply("GamePlayWindowSize", "1024x768");
    EXPECT_EQ(g_ViewWidth, 640);

    Apply("ItemPropsMode", "single click please");
    EXPECT_EQ(g_ItemPropsMode, 3);
    // An unknown mode leaves the active mode at 3, yet its text is still stored, so the option
    // string and the mode can disagree.
    Apply("ItemPropsMode", "Sometimes");
    EXPECT_EQ(g_ItemPropsMode, 3);
    EXPECT_STREQ(g_OptionItemPropsMode, "Sometimes");

    // Written by the savers and read back.
    Apply("Language", "German");
    EXPECT_STREQ(g_OptionLanguage, "German");

    g_OptionUse565 = 0;
    // The shift starts at 11 so that the 10 expected below has to be written by the key.
    g_RedShift = 11;
    Apply("use565", "Yes");
    EXPECT_EQ(g_OptionUse565, 1);
    EXPECT_EQ(g_RedShift, 10);
    // The pictures of later tests are drawn in 555.
    Apply("use565", "No");

    // This first call must come before "GDIFullScreen" is given. Until then the value "gdi" also
    // switches the GDI full screen option on.
    Apply("PageFlip", "gdi");
    EXPECT_EQ(g_OptionPageFlip, 0);
    EXPECT_EQ(g_OptionGDIFullScreen, 1);
    Apply("GDIFullScreen", "off");
    Apply("PageFlip", "gdi"); // given explicitly, "GDIFullScreen" keeps its value
    EXPECT_EQ(g_OptionGDIFullScreen, 0);

    Apply("TranslationServerIPAddress", "translator");
    EXPECT_EQ(g_TranslationServerAddress, 0x7F000001u);
    EXPECT_EQ(g_TranslationServerPort, 28888);
    // The first part of the dotted address lands in the highest byte, so 10 becomes 0x0A at the
    // top, and the port follows the comma.
    Apply("EditServer", "10.1.2.3,2593");
    EXPECT_EQ(g_EditServerAddress, 0x0A010203u);
    EXPECT_EQ(g_EditServerPort, 2593);
    Apply("EditServer", "localhost,2594");
    EXPECT_EQ(g_EditServerAddress, 0x7F000001u);
    EXPECT_EQ(g_EditServerPort, 2594);
}

TEST(SettingsValues, PasswordsAreDecodedAndTheAccountPasswordHonoursDoNotStore) {
    CSettingsTestFolder folder;
    char stored[32] = "secret pw";
    // The text is scrambled in place, so stored holds the form found in the file. The same
    // scrambled text serves both password keys.
    ScrambleConfigString(stored);
    Apply("AcctPassword", stored);
    EXPECT_STREQ(g_AccountPassword, "secret pw");
    Apply("Password", stored);
    EXPECT_STREQ(g_CharacterPassword, "secret pw");

    // The earlier call left the password filled in, so it is emptied first. With the flag set it
    // must still be empty after the key is applied.
    g_AccountPassword[0] = 0;
    g_DoNotStorePassword = 1;
    Apply("AcctPassword", stored);
    EXPECT_STREQ(g_AccountPassword, "");
}

// Just the part after the last slash or backslash is kept, so a settings file cannot direct the
// journal into another folder. An accepted name also turns journal saving on.
TEST(SettingsValues, TheJournalFileIsABareName) {
    CSettingsTestFolder folder;
    Apply("JournalSaveFile", "../../home/someone/.profile");
    EXPECT_EQ(g_ConfigJournalSaveFile, ".profile");
    EXPECT_EQ(g_OptionSaveJournal, 1);
    Apply("JournalSaveFile", "C:\\Logs\\journal.txt");
    EXPECT_EQ(g_ConfigJournalSaveFile, "journal.txt");
    // Saving is switched off first, since the calls above turned it on. The last part of "logs/.."
    // is "..", which is no file name, so both the old name and the switch stay as they were.
    g_OptionSaveJournal = 0;
    Apply("JournalSaveFile", "logs/..");
    EXPECT_EQ(g_ConfigJournalSaveFile, "journal.txt");
    EXPECT_EQ(g_OptionSaveJournal, 0);
}
