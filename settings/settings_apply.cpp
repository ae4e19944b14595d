// How each key of the settings files is applied.
#include <cstdio>
#include <string>

#include "base/ascii_case.h"
#include "base/file_manager.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/login_servers.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "settings/passwords.h"
#include "settings/settings_file.h"
#include "settings/settings_text.h"

namespace {

// "GDIFullScreen" given in the file decides that mode over "PageFlip".
bool g_GdiModeExplicit = false;

// Letter case is ignored and nothing but these two words counts: "1" and "true" both give false
// here, so keys read through it treat them as off.
bool IsOnOrYes(std::string_view v) {
    return EqualsIgnoreCase(v, "on") || EqualsIgnoreCase(v, "yes");
}
// Wider than IsOnOrYes: "1" and "true" count as well. The words are tried first and the number
// last, so "on" never depends on what ParseDecimal makes of it.
bool IsTrueLike(std::string_view v) {
    return EqualsIgnoreCase(v, "true") || IsOnOrYes(v) || ParseDecimal(v) != 0;
}
// Not the exact opposite of IsTrueLike: the zero is compared as text, so "00" or an empty value is
// not false-like. Callers that use both tests can thus tell "clearly off" from "not understood".
bool IsFalseLike(std::string_view v) {
    return EqualsIgnoreCase(v, "false") || EqualsIgnoreCase(v, "no") || EqualsIgnoreCase(v, "off") ||
           v == "0";
}
// Both bounds are allowed results: with the range 0 to 2, -1 gives 0, 2 stays 2 and 7 gives 2.
// Needs low <= high.
int32_t Clamp(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// Taking the array by reference, with its size in the type, lets only full-sized string option
// buffers be passed; a plain pointer or a shorter array does not compile.
void StoreStringOption(char (&buffer)[kStringOptionSize], std::string_view value) {
    CopyTextSetting(buffer, value);
}

// The file holds the scrambled form and the buffer ends up with the readable one. The copy has to
// come first, because the decoding rewrites its text in place and value is a read-only view. N
// follows from the array, so each password buffer may have its own size.
template <size_t N> void SetPassword(char (&buffer)[N], std::string_view value) {
    CopyTextSetting(buffer, value);
    UnscrambleConfigString(buffer);
}

} // namespace

// Applies one key of a settings file: the switch turns the text into the variable behind the key,
// then the hooks run with the same id and text. The cases leave by break and not by return, so the
// hooks run for every key, also for one whose value was ignored, and they see the variable already
// updated. A new case must keep to that.
void ApplyConfigKey(int id, std::string_view value, bool fromSettingsFile) {
    // Both readings are made before the key is known, and each case picks the one it needs. Cases
    // with other rules go back to the text itself.
    const bool on = IsOnOrYes(value);
    const int32_t number = ParseDecimal(value);
    switch (id) {
        // On for "on" or "yes", off otherwise.
#define QM_ON_OFF(key, variable)                                                                             \
    case kKey##key:                                                                                          \
        variable = on ? 1 : 0;                                                                               \
        break;
        // A value that is not understood switches the option off and does not leave it as it was:
        // "Sound=1" stores 0, just as "Sound=off" does.
        QM_ON_OFF(Sound, g_OptionSound)
        QM_ON_OFF(Music, g_OptionMusic)
        QM_ON_OFF(ObscenityFilter, g_OptionObscenityFilter)
        QM_ON_OFF(FullScreen, g_OptionFullScreen)
        QM_ON_OFF(ShowIntroAnim, g_OptionShowIntroAnim)
        QM_ON_OFF(OrderCacheOnStartup, g_OptionOrderCacheOnStartup)
        QM_ON_OFF(SaveJournal, g_OptionSaveJournal)
        QM_ON_OFF(JournalSaveUnicode, g_OptionJournalSaveUnicode)
        QM_ON_OFF(NotorietyQuery, g_OptionNotorietyQuery)
        QM_ON_OFF(UseCircleTrans, g_OptionUseCircleTrans)
        QM_ON_OFF(FilterPWOn, g_OptionFilterPWOn)
        QM_ON_OFF(Footsteps, g_OptionFootsteps)
        QM_ON_OFF(ScaleBarkTimes, g_OptionScaleBarkTimes)
        QM_ON_OFF(FrameSkipping, g_OptionFrameSkipping)
        QM_ON_OFF(AllowPathfind, g_OptionAllowPathfind)
        QM_ON_OFF(HoldTabForCombat, g_OptionHoldTabForCombat)
        QM_ON_OFF(OffsetGumps, g_OptionOffsetGumps)
        QM_ON_OFF(AutoArrangeMinimized, g_OptionAutoArrangeMinimized)
        QM_ON_OFF(UnicodeSpeech, g_OptionUnicodeSpeech)
        QM_ON_OFF(Sound8Bit, g_OptionSound8Bit)
        QM_ON_OFF(ReverseSpeakers, g_OptionReverseSpeakers)
        QM_ON_OFF(AssumePlayAsGhost, g_OptionAssumePlayAsGhost)
        QM_ON_OFF(UseToolTips, g_OptionUseToolTips)
        QM_ON_OFF(ColoredLighting, g_OptionColoredLighting)
        QM_ON_OFF(ShadedFonts, g_OptionShadedFonts)
        QM_ON_OFF(ShowIncomingNames, g_OptionShowIncomingNames)
        QM_ON_OFF(StatReport, g_OptionStatReport)
        QM_ON_OFF(DarkNights, g_OptionDarkNights)
        QM_ON_OFF(AlwaysRun, g_OptionAlwaysRun)
        QM_ON_OFF(NewbieDesktop, g_OptionNewbieDesktop)
        QM_ON_OFF(TreeCanopies, g_OptionTreeCanopies)
        QM_ON_OFF(Desolation, g_OptionDesolation)
        QM_ON_OFF(CombatMusic, g_OptionCombatMusic)
        QM_ON_OFF(ShiftForContext, g_OptionShiftForContext)
        QM_ON_OFF(DisableMenubar, g_OptionDisableMenubar)
        QM_ON_OFF(ItemPropsIcon, g_OptionItemPropsIcon)
        QM_ON_OFF(CollectMetrics, g_OptionCollectMetrics)
        QM_ON_OFF(ObjectHandles, g_OptionObjectHandles)
        QM_ON_OFF(RememberAcctPW, g_OptionRememberAcctPW)
        QM_ON_OFF(FrameCounter, g_ConfigFrameCounter)
        QM_ON_OFF(autoLogIn, g_ConfigAutoLogIn)
        QM_ON_OFF(UseVerData, g_ConfigUseVerData)
        QM_ON_OFF(ShowTips, g_ConfigShowTips)
        QM_ON_OFF(ChatAntiAlias, g_ConfigChatAntiAlias)
        QM_ON_OFF(CensorFlesh, g_ConfigCensorFlesh)
        QM_ON_OFF(CensorBlood, g_ConfigCensorBlood)
        QM_ON_OFF(OmitBlood, g_ConfigOmitBlood)
        QM_ON_OFF(ClientFirstLaunch, g_ConfigClientFirstLaunch)
        QM_ON_OFF(FilterWeather, g_ConfigFilterWeather)
#undef QM_ON_OFF
    case kKeyGlobalQueue:
        // The key can only switch this on; any other value leaves it alone. The variable is a
        // reference to g_OptionGlobalQueue, so the option table sees the change too.
        if (on) g_UseGlobalQueue = 1;
        break;
    case kKeyRuntimeDebugMsg:
        // Narrower than the on/off keys: "yes" has no effect, and no value clears the flag again.
        if (EqualsIgnoreCase(value, "on")) g_ConfigRuntimeDebugMsg = 1;
        break;

    // On for "true", "yes", "on" or a non-zero number.
    case kKeyIgnoreGuildChat:
        // The bool is stored as 0 or 1, so a number such as "5" ends up as 1.
        g_OptionIgnoreGuildChat = IsTrueLike(value);
        break;
    case kKeyIgnoreAllianceChat:
        g_OptionIgnoreAllianceChat = IsTrueLike(value);
        break;
    case kKeyEnableMessenger:
        g_OptionEnableMessenger = IsTrueLike(value);
        break;
    case kKeyQMMessengerPing:
        g_OptionQMMessengerPing = IsTrueLike(value);
        break;
    case kKeyPopupHelpSticky:
        g_OptionPopupHelpSticky = IsTrueLike(value);
        break;
    case kKeyTranslationServer:
        g_OptionTranslationServer = IsTrueLike(value);
        break;
    case kKeyTranslationServerAutomatic:
        g_OptionTranslationServerAutomatic = IsTrueLike(value);
        break;
    case kKeyAllowWindowResize:
        // Three outcomes: true-like stores 1, false-like stores 0, and text that is neither keeps
        // the earlier setting. True is tested first.
        if (IsTrueLike(value))
            g_ConfigAllowWindowResize = 1;
        else if (IsFalseLike(value))
            g_ConfigAllowWindowResize = 0;
        break;
    case kKeyPopupHelpPersistant:
        // Here the doubt goes the other way: only a false-like value switches it off, so an empty
        // or unknown text gives 1.
        g_OptionPopupHelpPersistant = IsFalseLike(value) ? 0 : 1;
        break;

    // Decimal numbers.
    case kKeySoundVol:
        // The volumes are stored as read, with no range applied at this point; code using them
        // cannot assume 0 to 255 from here.
        g_OptionSoundVol = number;
        break;
    case kKeyMusicVol:
        g_OptionMusicVol = number;
        break;
    case kKeyBarkTimeModifier:
        g_OptionBarkTimeModifier = number;
        break;
    case kKeyChatFontNumber:
        g_OptionChatFontNumber = number;
        break;
    case kKeyBarkFontNumber:
        g_OptionBarkFontNumber = number;
        break;
    case kKeyQuestionFlags:
        g_OptionQuestionFlags = number;
        break;
    case kKeyGuildChatColor:
        // A hue number, not an RGB555 colour, so it is read as a decimal and does not go through
        // ParseColorText. The same holds for the alliance and party colours.
        g_OptionGuildChatColor = number;
        break;
    case kKeyAllianceChatColor:
        g_OptionAllianceChatColor = number;
        break;
    case kKeyLastTip:
        g_ConfigLastTip = number;
        break;
    case kKeyCurrentVer:
        g_ConfigCurrentVer = number;
        break;
    case kKeyChatSpaceWidth:
        g_ConfigChatSpaceWidth = number;
        break;
    case kKeySpamLimit:
        g_ConfigSpamLimit = number;
        break;
    case kKeyClientLogin:
        g_ConfigClientLogin = number;
        break;
    case kKeyCacheSize:
        g_ConfigCacheSize = number;
        break;
    case kKeyAltKeyModNum:
        g_ConfigAltKeyModNum = number;
        break;

    // Decimal numbers with a rule.
    case kKeyToolTipFont:
        // Fonts outside 0 to 2 are moved to the nearest end: "5" selects 2.
        g_OptionToolTipFont = Clamp(number, 0, 2);
        break;
    case kKeyPopupHelpTextFont:
        g_OptionPopupHelpTextFont = Clamp(number, 0, 2);
        break;
    case kKeyToolTipPreDelay:
        // Only a lower limit: "50" becomes 100, while 1000, the default, passes unchanged.
        g_OptionToolTipPreDelay = number < 100 ? 100 : number;
        break;
    case kKeyPopupHelpPreDelay:
        g_OptionPopupHelpPreDelay = number < 100 ? 100 : number;
        break;
    case kKeySkillReportDiff:
        // Only an upper limit: "250" becomes 100.
        g_OptionSkillReportDiff = number > 100 ? 100 : number;
        break;
    case kKeyLastServerID:
        // A negative id is stored as 0, so the variable is never below zero after this key.
        g_LastServerId = number < 0 ? 0 : number;
        break;
    case kKeyPartyMessageColor:
        g_OptionPartyMessageColor = number;
        break;
    case kKeyHouseCacheSize:
        g_OptionHouseCacheSize = number;
        break;
    case kKeyCircleTransRadius:
        g_OptionCircleTransRadius = number;
        break;
    case kKeyNextLoginKey:
        // Without a number in the text the earlier key stays. Otherwise the low eight bits are
        // kept, so the result lies in 0 to 255: "300" gives 44.
        if (HasDecimal(value)) g_ConfigNextLoginKey = number & 0xFF;
        break;
    case kKeyDefaultChar:
        // Out-of-range values are dropped, not clamped: "5" leaves the earlier choice standing,
        // where a clamp would silently pick entry 4.
        if (HasDecimal(value) && number >= 0 && number <= 4) g_ConfigDefaultChar = number;
        break;

        // Colour texts.
#define QM_COLOR(key, variable)                                                                              \
    case kKey##key:                                                                                          \
        variable = ParseColorText(value);                                                                    \
        break;
        // These go through ParseColorText and ignore the decimal reading made at the top, so the
        // notation they accept is whatever that function takes.
        QM_COLOR(ChatColorSelfText, g_OptionChatColorSelfText)
        QM_COLOR(ChatColorSelfName, g_OptionChatColorSelfName)
        QM_COLOR(ChatColorOpsText, g_OptionChatColorOpsText)
        QM_COLOR(ChatColorOpsName, g_OptionChatColorOpsName)
        QM_COLOR(ChatColorMutedText, g_OptionChatColorMutedText)
        QM_COLOR(ChatColorMutedName, g_OptionChatColorMutedName)
        QM_COLOR(ChatColorText, g_OptionChatColorText)
        QM_COLOR(ChatColorName, g_OptionChatColorName)
        QM_COLOR(ChatColorMenuOption, g_OptionChatColorMenuOption)
        QM_COLOR(ChatColorInput, g_OptionChatColorInput)
        QM_COLOR(ChatColorSystemMessage, g_OptionChatColorSystemMessage)
        QM_COLOR(ChatColorConferenceMenuBackground, g_OptionChatColorConferenceMenuBackground)
        QM_COLOR(ChatColorCommandMenuBackground, g_OptionChatColorCommandMenuBackground)
        QM_COLOR(ChatColorUserListBackground, g_OptionChatColorUserListBackground)
        QM_COLOR(ChatColorTextBackground, g_OptionChatColorTextBackground)
        QM_COLOR(ChatColorInputBackground, g_OptionChatColorInputBackground)
        QM_COLOR(ChatColorDialogBackground, g_OptionChatColorDialogBackground)
        QM_COLOR(ToolTipTextColor, g_OptionToolTipTextColor)
        QM_COLOR(CensoredBloodColor, g_ConfigCensoredBloodColor)
        QM_COLOR(CombatHueColor, g_ConfigCombatHueColor)
        QM_COLOR(ProfileColor1, g_ConfigProfileColor1)
        QM_COLOR(ProfileColor2, g_ConfigProfileColor2)
#undef QM_COLOR
    case kKeyPopupHelpTextColor:
        g_OptionPopupHelpTextColor = ParseColorText(value);
        break;

        // Colour and hue of the same value.
#define QM_HIGHLIGHT(key, index)                                                                             \
    case kKey##key:                                                                                          \
        g_ConfigHighlightColors[index] = ParseColorText(value) | 1;                                          \
        g_Option##key = number;                                                                              \
        break;
        // One text fills two variables: the colour table through ParseColorText and the hue option
        // through the decimal reading. The | 1 sets the lowest bit, so a table entry is never 0: a
        // parsed 0 is stored as 1, and 0x7C00 as 0x7C01. The index is the entry's fixed place in
        // g_ConfigHighlightColors, so it must stay in step with the code that reads that table.
        QM_HIGHLIGHT(HighlightColorInnocent, 0)
        QM_HIGHLIGHT(HighlightColorFriend, 1)
        QM_HIGHLIGHT(HighlightColorCanAttack, 2)
        QM_HIGHLIGHT(HighlightColorCriminal, 3)
        QM_HIGHLIGHT(HighlightColorEnemy, 4)
        QM_HIGHLIGHT(HighlightColorMurderer, 5)
#undef QM_HIGHLIGHT

    // Texts.
    case kKeyPlayerName:
        CopyTextSetting(g_CharacterName, value);
        break;
    case kKeyAcctID:
        CopyTextSetting(g_AccountName, value);
        break;
    case kKeyAcctLastName:
        CopyTextSetting(g_AccountLastName, value);
        break;
    case kKeyPassword:
        SetPassword(g_CharacterPassword, value);
        break;
    case kKeyFilterPassword:
        SetPassword(g_FilterPassword, value);
        break;
    case kKeyAcctPassword:
        // With g_DoNotStorePassword set, the stored password is skipped and the account password
        // already in memory is left untouched.
        if (!g_DoNotStorePassword) SetPassword(g_AccountPassword, value);
        break;
    case kKeyCdRomDataPath:
        CopyTextSetting(g_CdRomDataPath, value);
        break;
    case kKeyFullScreenRes:
        StoreStringOption(g_OptionFullScreenRes, value);
        break;
    case kKeyLanguage:
        StoreStringOption(g_OptionLanguage, value);
        break;
    case kKeyGamePlayWindowSize:
        StoreStringOption(g_OptionGamePlayWindowSize, value);
        break;
    case kKeyItemPropsMode:
        StoreStringOption(g_OptionItemPropsMode, value);
        break;
    case kKeyLoginServerFile:
        // At most 259 characters are kept. Starting at position 0 makes substr valid for an empty
        // value too, which then clears the name.
        g_LoginServerFileName.assign(value.substr(0, 259));
        break;
    case kKeyFileManagerAddSearchPath:
        AddSearchPath(value);
        break;

    // Addresses.
    case kKeyEditServer: {
        uint32_t address = 0;
        uint16_t port = 0;
        // A literal address is tried first; only when that scan fails is the text handed to
        // ResolveHostPort as a host name. Working on locals means the two globals are written
        // together, after either route has finished.
        if (!ScanAddressPort(value, address, port)) {
            int a, b, c, d, p;
            ResolveHostPort(value, a, b, c, d, p);
            address = PackAddress(static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                  static_cast<uint32_t>(c), static_cast<uint32_t>(d));
            port = static_cast<uint16_t>(p);
        }
        g_EditServerAddress = address;
        g_EditServerPort = port;
        break;
    }
    case kKeyUserCentral:
        // Scans straight into the globals and, unlike EditServer, does not fall back to resolving
        // a host name.
        ScanAddressPort(value, g_UserCentralAddress, g_UserCentralPort);
        break;
    case kKeyLoginServer:
    case kKeyBackupLoginServer:
        // Login servers are added only when the caller says the key does not come from the
        // settings file. The two keys share the case, and the id decides the first argument: true
        // for a backup server.
        if (!fromSettingsFile) AddLoginServer(id == kKeyBackupLoginServer, value);
        break;

    // Special rules.
    case kKeyHdUsage:
        g_ConfigHdUsage = EqualsIgnoreCase(value, "max") ? 1 : 0;
        break;
    case kKeyPopupHelpEnabled:
        g_OptionPopupHelpEnabled = 0;
        break;
    case kKeyMouse:
        // Another key for the MouseThread option, but with a different rule: a word other than
        // "slow" or "fast" leaves the option as it is.
        if (EqualsIgnoreCase(value, "slow"))
            g_OptionMouseThread = 0;
        else if (EqualsIgnoreCase(value, "fast"))
            g_OptionMouseThread = 1;
        break;
    case kKeyMouseThread:
        // Unlike the Mouse key this always stores a result, and "slow" or an unknown word gives 0.
        // Both keys write the same option, so the one applied last wins.
        g_OptionMouseThread = (on || EqualsIgnoreCase(value, "fast")) ? 1 : 0;
        break;
    case kKeyOrderCache: {
        bool startup = false;
        size_t pos = 0;
        // Walks a comma-separated list. For "a,startup" the pieces are 0 to 1 and 2 to 9; then pos
        // is 10, past the size of 9, and the loop ends. The <= lets an empty value or a trailing
        // comma yield one last empty piece, for which substr is still valid.
        while (pos <= value.size()) {
            size_t comma = value.find(',', pos);
            // The last piece has no comma after it; using the end of the text instead also makes
            // pos pass the size and stops the loop.
            if (comma == std::string_view::npos) comma = value.size();
            // The piece is compared whole, without trimming, so "a, startup" with a space does not
            // match.
            if (EqualsIgnoreCase(value.substr(pos, comma - pos), "startup")) startup = true;
            pos = comma + 1;
        }
        // Writes the same option as the OrderCacheOnStartup key. A list without the word switches
        // it off, so the later of the two keys decides.
        g_OptionOrderCacheOnStartup = startup ? 1 : 0;
        break;
    }
    case kKeyuse565:
        // Order matters: the call comes first and the option is then copied from g_Use565, so it
        // shows the mode in force and not the text of the value.
        ApplyUse565Setting(value);
        g_OptionUse565 = g_Use565 ? 1 : 0;
        break;
    case kKeyGDIFullScreen:
        // Set for any value, also "off": naming the key at all is what takes the decision away
        // from PageFlip. It stays set until ResetAppliedSettingsState.
        g_GdiModeExplicit = true;
        g_OptionGDIFullScreen = on ? 1 : 0;
        break;
    case kKeyPageFlip:
        // Without an explicit GDIFullScreen, "on" gives page flip 1 and GDI 0, "gdi" gives 0 and
        // 1, and "off" gives 0 and 0. With one, only the page flip changes. If GDIFullScreen comes
        // later in the file it overwrites the result here, so it wins in either order.
        if (!g_GdiModeExplicit) g_OptionGDIFullScreen = 0;
        g_OptionPageFlip = on ? 1 : 0;
        if (!on && EqualsIgnoreCase(value, "gdi") && !g_GdiModeExplicit) g_OptionGDIFullScreen = 1;
        break;

    // Recognised without effect.
    default:
        // Only the switch does nothing for these ids; the hooks below still receive them.
        break;
    }
    // The modules whose own state follows the key (option_hooks.h).
    RunSettingsKeyHooks(id, value);
}

// Needed before settings are applied afresh: a GDIFullScreen seen in an earlier pass would
// otherwise keep PageFlip from choosing the mode. The option values themselves are not touched.
void ResetAppliedSettingsState() {
    g_GdiModeExplicit = false;
}
