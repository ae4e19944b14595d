// Option tables: named booleans, restart booleans ("$"), colours and hues,
// integers, fonts and texts, each tied to its live variable and default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// name, default, starting value
// clang-format off
#define QM_BOOLEAN_OPTIONS(X)                                                                                    \
    X(Sound, 1, 1) X(Music, 1, 1) X(Footsteps, 1, 1) X(AllowPathfind, 1, 1) X(HoldTabForCombat, 1, 1)             \
    X(OffsetGumps, 1, 1) X(AutoArrangeMinimized, 1, 1) X(AssumePlayAsGhost, 0, 1) X(UseCircleTrans, 0, 0)       \
    X(ScaleBarkTimes, 1, 1) X(FrameSkipping, 0, 0) X(NotorietyQuery, 1, 1) X(ShowIntroAnim, 0, 0)                \
    X(OrderCacheOnStartup, 0, 0) X(SaveJournal, 0, 0) X(JournalSaveUnicode, 0, 0) X(RememberAcctPW, 0, 0)        \
    X(GlobalQueue, 0, 0) X(FilterPWOn, 0, 0) X(ObscenityFilter, 1, 1) X(FullScreen, 0, 0) X(UseToolTips, 1, 1)   \
    X(PopupHelpEnabled, 1, 1) X(PopupHelpSticky, 0, 0) X(PopupHelpPersistant, 1, 1) X(TranslationServer, 0, 1)  \
    X(TranslationServerAutomatic, 1, 1) X(ColoredLighting, 1, 1) X(ShadedFonts, 0, 0) X(ShowIncomingNames, 1, 1) \
    X(StatReport, 1, 1) X(DarkNights, 0, 0) X(AlwaysRun, 0, 0) X(NewbieDesktop, 0, 0) X(TreeCanopies, 0, 0)      \
    X(Desolation, 1, 1) X(CombatMusic, 1, 1) X(ColorOutOfRange, 1, 1) X(ShiftForContext, 0, 0)                  \
    X(DisableMenubar, 0, 0) X(ItemPropsIcon, 1, 1) X(CollectMetrics, 1, 1) X(ObjectHandles, 1, 1)               \
    X(IgnoreGuildChat, 0, 0) X(IgnoreAllianceChat, 0, 0)

// Booleans that take effect at the next start; name, default (also the starting value)
#define QM_RESTART_OPTIONS(X)                                                                                    \
    X(Sound8Bit, 0) X(ReverseSpeakers, 0) X(UnicodeSpeech, 0) X(MouseThread, 1) X(PageFlip, 1)                   \
    X(GDIFullScreen, 0) X(Use565, 0) X(EnableMessenger, 1) X(QMMessengerPing, 1)

// name, is-hue, default, starting value (colours are RGB555)
#define QM_COLOR_OPTIONS(X)                                                                                      \
    X(ChatColorInput, 0, 0x7BDE, 0x7BDE) X(ChatColorMenuOption, 0, 0x7FE0, 0x7FE0)                               \
    X(ChatColorName, 0, 0x3DE0, 0x3DE0) X(ChatColorText, 0, 0x7FE0, 0x7FE0)                                      \
    X(ChatColorMutedName, 0, 0x000F, 0x000F) X(ChatColorMutedText, 0, 0x001F, 0x001F)                            \
    X(ChatColorOpsName, 0, 0x3C0F, 0x3C0F) X(ChatColorOpsText, 0, 0x7C1F, 0x7C1F)                                \
    X(ChatColorSelfName, 0, 0x3DEF, 0x3DEF) X(ChatColorSelfText, 0, 0x7FFF, 0x7FFF)                              \
    X(ChatColorSystemMessage, 0, 0x03E0, 0x03E0) X(ChatColorTextBackground, 0, 0, 0)                             \
    X(ChatColorInputBackground, 0, 0, 0) X(ChatColorUserListBackground, 0, 0, 0)                                 \
    X(ChatColorConferenceMenuBackground, 0, 0x0C63, 0x0C63) X(ChatColorCommandMenuBackground, 0, 0x0C63, 0x0C63) \
    X(ChatColorDialogBackground, 0, 0, 0) X(ToolTipTextColor, 0, 0x7FFF, 0x7FFF)                                 \
    X(HighlightColorInnocent, 1, 89, 89) X(HighlightColorFriend, 1, 63, 63)                                      \
    X(HighlightColorCanAttack, 1, 946, 946) X(HighlightColorCriminal, 1, 946, 946)                               \
    X(HighlightColorEnemy, 1, 144, 144) X(HighlightColorMurderer, 1, 34, 34)                                     \
    X(PopupHelpTextColor, 0, 0x7FFF, 0x7FFF) X(PartyMessageColor, 1, 144, 368) X(GuildChatColor, 1, 63, 63)       \
    X(AllianceChatColor, 1, 89, 89)

// name, default
#define QM_INTEGER_OPTIONS(X)                                                                                    \
    X(SkillReportDiff, 10) X(SoundVol, 255) X(MusicVol, 255) X(BarkTimeModifier, 100) X(CircleTransRadius, 64)   \
    X(ToolTipPreDelay, 1000) X(PopupHelpPreDelay, 1000) X(QuestionFlags, 0) X(HouseCacheSize, 300)

#define QM_FONT_OPTIONS(X) X(ChatFontNumber, 2) X(BarkFontNumber, 0) X(PopupHelpTextFont, 1) X(ToolTipFont, 1)

#define QM_STRING_OPTIONS(X)                                                                                     \
    X(FullScreenRes, "640x480") X(GamePlayWindowSize, "640x480") X(Language, "English")                         \
    X(ItemPropsMode, "Follow Mouse")

// clang-format on
// A string option's buffer holds this many characters and the terminator.
inline constexpr size_t kStringOptionSize = 512;

#define QM_DECLARE_BOOLEAN_OPTION(name, ...) extern uint8_t g_Option##name;
#define QM_DECLARE_INT_OPTION(name, ...) extern int32_t g_Option##name;
#define QM_DECLARE_STRING_OPTION(name, ...) extern char g_Option##name[kStringOptionSize];
QM_BOOLEAN_OPTIONS(QM_DECLARE_BOOLEAN_OPTION)
QM_RESTART_OPTIONS(QM_DECLARE_BOOLEAN_OPTION)
QM_COLOR_OPTIONS(QM_DECLARE_INT_OPTION)
QM_INTEGER_OPTIONS(QM_DECLARE_INT_OPTION)
QM_FONT_OPTIONS(QM_DECLARE_INT_OPTION)
QM_STRING_OPTIONS(QM_DECLARE_STRING_OPTION)
#undef QM_DECLARE_BOOLEAN_OPTION
#undef QM_DECLARE_INT_OPTION
#undef QM_DECLARE_STRING_OPTION

// Names under which the login front end reads two of the options.
inline uint8_t& g_RememberPassword = g_OptionRememberAcctPW;
inline uint8_t& g_UseGlobalQueue = g_OptionGlobalQueue;

// Set when a restart option was changed; the options window then asks for a restart.
extern uint8_t g_OptionsNeedRestart;

// Lookups take the name as given: it matches the first row, in table order, whose
// name begins with it (letter case counts). "Name$" finds a restart option.
bool IsBooleanOption(std::u16string_view name);
bool GetBooleanOption(std::u16string_view name);
bool GetBooleanOptionDefault(std::u16string_view name);
void SetBooleanOption(std::u16string_view name, bool value);

bool IsColorOption(std::u16string_view name);
int32_t GetColorOption(std::u16string_view name);
int32_t GetColorOptionDefault(std::u16string_view name);
void SetColorOption(std::u16string_view name, int32_t value);

int32_t GetIntegerOption(std::u16string_view name);
int32_t GetIntegerOptionDefault(std::u16string_view name);
void SetIntegerOption(std::u16string_view name, int32_t value);

int32_t GetFontOption(std::u16string_view name);
int32_t GetFontOptionDefault(std::u16string_view name);
void SetFontOption(std::u16string_view name, int32_t value);

std::string GetStringOption(std::u16string_view name);
std::string GetStringOptionDefault(std::u16string_view name);
void SetStringOption(std::u16string_view name, std::u16string_view value);

// Booleans, colours, integers and fonts back to their defaults (restart options
// and texts keep their values).
void ResetOptionsToDefaults();
// Every option to its starting value and the restart options' pending values
// cleared, as at program start (tests).
void RestoreOptionStartingValues();

// Whether a settings line names an option (or is the separator line).
bool IsOptionLine(std::string_view line);
// Rewrites the option part of the global "qm.cfg" (creating the file when needed).
void SaveOptions();
// The option part of the character's own copy of "qm.cfg" (SaveCharacterOptions, in
// world/filter_lists.h, saves the global options and the character data first).
void SaveCharacterOptionCopy();
// The option part of a settings file as written by the savers; forCharacter
// leaves out what only the global file may hold.
std::string FormatOptionLines(bool forCharacter);
