// The keys of the settings files "qm.cfg" and "login.cfg" and their numeric ids.
#pragma once

#include <string_view>

// Every known key in table order; a key's id is its place in this list.
// clang-format off
#define QM_CONFIG_KEYS(X)                                                                                        \
    X(CdRomDataPath) X(CacheSize) X(HdUsage) X(PlayerName) X(Password) X(Sound) X(SoundVol) X(Music)              \
    X(MusicVol) X(ObscenityFilter) X(ObsceneWord) X(FilterPassword) X(PageFlip) X(GDIFullScreen)                  \
    X(FrameCounter) X(SavePassword) X(FullScreen) X(FullScreenRes) X(GamePlayWindowSize)                          \
    X(UserLanguageCodeString) X(EditServer) X(UserCentral) X(ShowIntroAnim) X(use565) X(EnableMessenger)          \
    X(QMMessengerPing) X(autoLogIn) X(OrderCache) X(OrderCacheOnStartup) X(RememberAcctPW) X(GlobalQueue)        \
    X(LoginServerFile) X(LoginServer) X(BackupLoginServer) X(AcctID) X(AcctLastName) X(AcctPassword)            \
    X(NextLoginKey) X(DefaultChar) X(Mouse) X(MouseThread) X(UseVerData) X(SaveJournal) X(JournalSaveFile)       \
    X(JournalSaveUnicode) X(NotorietyQuery) X(UseCircleTrans) X(CircleTransRadius) X(CircleTransPos)             \
    X(FilterPWOn) X(Footsteps) X(ShowTips) X(LastTip) X(CurrentVer) X(BarkTimeModifier) X(ScaleBarkTimes)        \
    X(CombatHueColor) X(FrameSkipping) X(AllowPathfind) X(HoldTabForCombat) X(OffsetGumps)                       \
    X(AutoArrangeMinimized) X(UnicodeSpeech) X(AltKeyModNum) X(Sound8Bit) X(ReverseSpeakers)                     \
    X(ChatColorSelfText) X(ChatColorSelfName) X(ChatColorOpsText) X(ChatColorOpsName) X(ChatColorMutedText)      \
    X(ChatColorMutedName) X(ChatColorText) X(ChatColorName) X(ChatColorMenuOption) X(ChatColorInput)             \
    X(ChatColorSystemMessage) X(ChatColorConferenceMenuBackground) X(ChatColorCommandMenuBackground)             \
    X(ChatColorUserListBackground) X(ChatColorTextBackground) X(ChatColorInputBackground)                        \
    X(ChatColorDialogBackground) X(ChatFontNumber) X(ChatSpaceWidth) X(ChatAntiAlias) X(BarkFontNumber)          \
    X(ProfileColor1) X(ProfileColor2) X(HighlightColorInnocent) X(HighlightColorFriend)                          \
    X(HighlightColorCanAttack) X(HighlightColorCriminal) X(HighlightColorEnemy) X(HighlightColorMurderer)        \
    X(AssumePlayAsGhost) X(UseToolTips) X(ToolTipPreDelay) X(ToolTipFont) X(ToolTipTextColor)                    \
    X(PopupHelpEnabled) X(PopupHelpPreDelay) X(PopupHelpTextColor) X(PopupHelpTextFont) X(PopupHelpSticky)       \
    X(PopupHelpPersistant) X(PartyMessageColor) X(CensorFlesh) X(CensorBlood) X(CensoredBloodColor)              \
    X(OmitBlood) X(TranslationServer) X(TranslationServerIPAddress) X(TranslationServerTranslatorName)          \
    X(TranslationServerSystranNFWMarker) X(TranslationServerSystranTopicalGlossaries)                            \
    X(TranslationServerSystranDocumentType) X(TranslationServerAutomatic) X(AllowWindowResize) X(SpamLimit)     \
    X(FileManagerAddSearchPath) X(GMHelpQueueLinesPerRequest) X(GMHelpQueueMaxCharactersPerLine)                \
    X(ColoredLighting) X(ShadedFonts) X(ClientFirstLaunch) X(SkillReportDiff) X(ShowIncomingNames)               \
    X(StatReport) X(LastServerID) X(DarkNights) X(AlwaysRun) X(NewbieDesktop) X(SaveDesktop) X(CancelGumpOpen)   \
    X(FilterWeather) X(Season) X(NumPassTries) X(TreeCanopies) X(Desolation) X(CombatMusic) X(ClientLogin)       \
    X(ColorOutOfRange) X(RuntimeDebugMsg) X(ShiftForContext) X(QuestionFlags) X(DisableMenubar)                  \
    X(ItemPropsMode) X(ItemPropsIcon) X(HouseCacheSize) X(CollectMetrics) X(ObjectHandles) X(GuildChatColor)     \
    X(IgnoreGuildChat) X(AllianceChatColor) X(IgnoreAllianceChat) X(Language) X(GMServiceAddress)          \
    X(MessengerAccount) X(MessengerHomePage) X(MessengerMailDomain)
// clang-format on

enum ConfigKeyId : int {
// Pastes kKey in front of each listed name, so X(CdRomDataPath) becomes the enumerator
// kKeyCdRomDataPath. The name table in config_keys.cpp expands the same list, so a key added there
// gets its id and its text together and the two cannot drift apart. An entry has to be a plain
// identifier, and a repeated one fails to compile because its enumerator would be defined twice.
// Two entries that differ only in letter case would compile, but FindConfigKey ignores case and
// would return the earlier id for both. These enumerators are global, while the kKey constants of
// platform/window.h live in namespace platform.
#define QM_CONFIG_KEY_ID(name) kKey##name,
    // No enumerator has an explicit value, so ids count up from 0 in list order: CdRomDataPath is
    // 0, CacheSize 1, HdUsage 2, PlayerName 3. kConfigKeyCount comes after the last key and
    // therefore equals the number of keys; it sizes the name table and bounds both lookups, so it
    // must stay last. Inserting or removing an entry shifts the ids of all keys after it, so an id
    // kept as a bare number would then mean another key, while lookup by name still works. Each
    // expansion ends with its own comma, which is why the count follows without a separator.
    QM_CONFIG_KEYS(QM_CONFIG_KEY_ID)
#undef QM_CONFIG_KEY_ID
        kConfigKeyCount
};

// The key's name as written in the files; null outside the table.
const char* GetConfigKeyName(int id);
// The id of a key name, compared without regard to letter case; -1 when unknown.
int FindConfigKey(std::string_view name);
