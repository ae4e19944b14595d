// Macros: key combinations bound to lists of up to 10 actions, stored per character in
// "macros.txt" with the keys named by "keynames.txt", and the runner that takes one action
// per world step with delays, waits for a target cursor and a limited number of retries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t kMacroActionLimit = 10;
inline constexpr int32_t kMacroActionTypeCount = 49;
inline constexpr int32_t kMacroKeyNameCount = 89;
inline constexpr int32_t kMacroWindowCount = 18;
// More failed tries than this stop a macro.
inline constexpr int32_t kMacroFailureLimit = 10;
// World steps a WaitForTarg waits at most.
inline constexpr int32_t kMacroTargetWaitLimit = 100;
// World steps between two Arm/Disarm actions.
inline constexpr int32_t kArmDisarmCooldownSteps = 22;

// The main window's request (a user event) to paste the clipboard into the focused entry.
inline constexpr int32_t kMacroPasteRequest = 0x4D505354;

// Action types (the rows of the action table); the names are the words of "macros.txt".
enum MacroActionType : int32_t {
    kMacroSay = 1,
    kMacroEmote,
    kMacroWhisper,
    kMacroYell,
    kMacroWalk,
    kMacroWarPeace,
    kMacroPaste,
    kMacroOpen,
    kMacroClose,
    kMacroMinimize,
    kMacroMaximize,
    kMacroOpenDoor,
    kMacroUseSkill,
    kMacroLastSkill,
    kMacroCastSpell,
    kMacroLastSpell,
    kMacroLastObject,
    kMacroBow,
    kMacroSalute,
    kMacroQuitGame,
    kMacroAllNames,
    kMacroLastTarget,
    kMacroTargetSelf,
    kMacroArmDisarm,
    kMacroWaitForTarg,
    kMacroTargetNext,
    kMacroAttackLast,
    kMacroDelay,
    kMacroCircleTrans,
    kMacroCommand,
    kMacroCloseGumps,
    kMacroAlwaysRun,
    kMacroSaveDesktop,
    kMacroKillGumpOpen,
    kMacroPrimaryAbility,
    kMacroSecondaryAbility,
    kMacroEquipLastWeapon,
    kMacroSetUpdateRange,
    kMacroModifyUpdateRange,
    kMacroIncreaseUpdateRange,
    kMacroDecreaseUpdateRange,
    kMacroMaxUpdateRange,
    kMacroMinUpdateRange,
    kMacroDefaultUpdateRange,
    kMacroUpdateRangeInfo,
    kMacroEnableRangeColor,
    kMacroDisableRangeColor,
    kMacroToggleRangeColor,
    kMacroInvokeVirtue,
};

class CMacroAction {
public:
    int32_t type = 0;
    // Direction, window index, skill index, spell id, hand or virtue.
    int32_t parameter = 0;
    // The words of Say, Emote, Whisper and Yell, the number of Delay, SetUpdateRange and
    // ModifyUpdateRange.
    std::u16string text;
    int32_t reserved[2] = {};
};

class CMacro {
public:
    // The bound key's virtual key and its scan code shifted left by 16.
    uint32_t virtualKey = 0;
    uint32_t keyWord = 0;
    uint32_t ctrl = 0;
    uint32_t alt = 0;
    uint32_t shift = 0;
    uint32_t actionCount = 0;
    CMacroAction actions[kMacroActionLimit];
    CMacro* next = nullptr;
};

// The macros in file order.
extern CMacro* g_MacroList;
extern int32_t g_MacroCount;
// Run state.
extern uint8_t g_MacroRunning;
extern CMacro* g_CurrentMacro;
extern int32_t g_MacroStep;
extern int32_t g_MacroFailures;
extern uint8_t g_MacroDelayActive;
extern int32_t g_MacroDelayCount;
extern int32_t g_MacroDelayLimit;
extern int32_t g_MacroTargetWait;
extern uint32_t g_TargetNextSerial;
// Per hand (index 1 left, 2 right) the weapon last put away by Arm/Disarm.
extern uint32_t g_ArmDisarmWeapons[3];

// The name of an action type ("Say"), null outside 1 to 49.
const char* GetMacroActionName(int32_t type);
// The names of the arguments, null outside their ranges.
const char* GetMacroDirectionName(int32_t direction);
const char* GetMacroWindowName(int32_t window);
// The key name of a scan code from "keynames.txt"; null when not loaded or out of range.
const char* GetMacroKeyName(uint32_t scanCode);

// Reads "keynames.txt" and "macros.txt" and replaces the macro list; 0 when no macro file
// could be read.
int LoadMacros();
// Writes "macros.txt" of the character (by a temporary file); false, reported, when it could
// not be written.
bool SaveMacros();
// Frees the macros and key names; no macro is left or running.
void FreeMacros();
// Appends a macro to the list (the options window and tests).
CMacro* AddMacro(uint32_t scanCode, uint32_t ctrl, uint32_t alt, uint32_t shift);

// The macro file's two forms of an action line: "+" and UTF-16LE units, or 8-bit text.
bool ParseMacroAction(std::string_view line, CMacroAction& action);
std::u16string MacroActionToText(const CMacroAction& action);
// A text unit that cannot stand in a line of "macros.txt": one of its bytes is a line end.
bool IsMacroTextUnitStorable(char16_t unit);

// Starts the index-th macro (from 0); while one runs, only ends its Delay or target wait.
void StartMacro(int32_t index);
// Per world step.
void RunMacroStep();
// True when the action is done, false when it must be tried again.
bool ExecuteMacroAction(CMacro* macro, int32_t index);
// Sends a single click for every visible mobile (not the player) and corpse in the view.
void RequestAllNames();
// Puts the weapon of a hand (1 left, 2 right) away into the backpack, or takes it back.
void ArmDisarm(int32_t hand);
