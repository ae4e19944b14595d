/*
 * Keeps the player's macros in a linked list, reads and writes them as lines of text and runs them
 * action by action. LoadMacros frees the old list, loads the key names and parses the stored
 * lines; SaveMacros writes the same form back, so the name tables serve both directions.
 * StartMacro only selects a macro, and repeated calls of RunMacroStep carry out at most one action
 * each or count down a delay or a target wait. These functions share the globals for the current
 * macro, its step and the waits, which FreeMacros resets together with the list.
 */
#include "windows/macros.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "base/file_manager.h"
#include "base/reports.h"
#include "base/text_utf16.h"
#include "graphics/dirty_rects.h"
#include "graphics/world_frame.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/traffic_cipher.h"
#include "platform/key_names.h"
#include "platform/window.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/settings_text.h"
#include "settings/user_files.h"
#include "windows/desktop_layout.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/outgoing_speech.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/skill_use.h"
#include "world/spells.h"
#include "world/update_range.h"
#include "world/view_size.h"
#include "world/weapon_abilities.h"

// Head of the list that owns the macros: AddMacro appends, FreeMacros deletes. A macro's place in
// it is the index StartMacro takes.
CMacro* g_MacroList = nullptr;
int32_t g_MacroCount = 0;
uint8_t g_MacroRunning = 0;
CMacro* g_CurrentMacro = nullptr;
int32_t g_MacroStep = 0;
int32_t g_MacroFailures = 0;
uint8_t g_MacroDelayActive = 0;
int32_t g_MacroDelayCount = 0;
int32_t g_MacroDelayLimit = 0;
// 0 means no wait; a running wait counts up from 1.
int32_t g_MacroTargetWait = 0;
// The mobile TargetNext chose last, kept by serial rather than pointer since it may leave the list
// between two uses; 0 starts at the head.
uint32_t g_TargetNextSerial = 0;
// Indexed by the hand number 1 or 2, so ArmDisarm leaves entry 0 alone.
uint32_t g_ArmDisarmWeapons[3] = {};

namespace {

constexpr const char* kMacroFileName = "macros.txt";
constexpr const char* kKeyNamesFileName = "keynames.txt";
constexpr const char* kMacroEndLine = "########";
// A line of either file keeps at most this many bytes; the rest of a longer line is dropped.
constexpr size_t kMacroLineLimit = 254;
// Key names as the key-name lookup gives them keep at most this many bytes.
constexpr size_t kKeyNameLimit = 19;
constexpr uint8_t kLayerRightHand = 1;
constexpr uint8_t kLayerLeftHand = 2;
constexpr uint8_t kLayerBackpack = 21;
constexpr uint16_t kSystemHue = 0;
constexpr uint16_t kSystemFont = 3;

// Entry 0 is action type 1. These names are what stands in the macro file, so changing one makes
// the lines saved with it unreadable, and the order has to follow the kMacro numbers.
constexpr const char* kActionNames[kMacroActionTypeCount] = {
    "Say",
    "Emote",
    "Whisper",
    "Yell",
    "Walk",
    "War/Peace",
    "Paste",
    "Open",
    "Close",
    "Minimize",
    "Maximize",
    "OpenDoor",
    "UseSkill",
    "LastSkill",
    "CastSpell",
    "LastSpell",
    "LastObject",
    "Bow",
    "Salute",
    "QuitGame",
    "AllNames",
    "LastTarget",
    "TargetSelf",
    "Arm/Disarm",
    "WaitForTarg",
    "TargetNext",
    "AttackLast",
    "Delay",
    "CircleTrans",
    "Command",
    "CloseGumps",
    "AlwaysRun",
    "SaveDesktop",
    "KillGumpOpen",
    "PrimaryAbility",
    "SecondaryAbility",
    "EquipLastWeapon",
    "SetUpdateRange",
    "ModifyUpdateRange",
    "IncreaseUpdateRange",
    "DecreaseUpdateRange",
    "MaxUpdateRange",
    "MinUpdateRange",
    "DefaultUpdateRange",
    "UpdateRangeInfo",
    "EnableRangeColor",
    "DisableRangeColor",
    "ToggleRangeColor",
    "InvokeVirtue",
};

constexpr const char* kDirectionNames[8] = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};

// The position is the window number used in windows/macro_windows.cpp and kept as an action's
// parameter; the macro file holds the name instead.
constexpr const char* kWindowNames[kMacroWindowCount] = {
    "Configuration",
    "Paperdoll",
    "Status",
    "Journal",
    "Skills",
    "MageSpellbook",
    "Chat",
    "Backpack",
    "Overview",
    "Mail",
    "PartyManifest",
    "PartyChat",
    "NecroSpellbook",
    "PaladinSpellbook",
    "CombatBook",
    "BushidoSpellbook",
    "NinjitsuSpellbook",
    "Guild",
};

// The names of "keynames.txt", one per scan code; empty while not loaded.
std::vector<std::string> g_MacroKeyNames;

// The range test relies on Say, Emote, Whisper and Yell having consecutive numbers.
bool HasText(int32_t type) {
    return (type >= kMacroSay && type <= kMacroYell) || type == kMacroDelay || type == kMacroSetUpdateRange ||
           type == kMacroModifyUpdateRange;
}

std::string NarrowWord(std::u16string_view word) {
    std::string out;
    for (char16_t c : word)
        out += static_cast<char>(c & 0xFF);
    return out;
}

// Runs of spaces count as one gap, and leading or trailing ones give no empty word: "Say  hi
// there" gives three words. Other white space stays inside a word.
std::vector<std::u16string> SplitWords(const std::u16string& text) {
    std::vector<std::u16string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && text[pos] != u' ')
            ++pos;
        if (pos > start) words.push_back(text.substr(start, pos - start));
    }
    return words;
}

// Puts single spaces between the words, so text that passes through SplitWords and back loses
// doubled spaces. A start past the last word gives an empty text.
std::u16string JoinWords(const std::vector<std::u16string>& words, size_t from) {
    std::u16string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from) out += u' ';
        out += words[i];
    }
    return out;
}

// The next line of the file's bytes, cut to the line limit.
std::string_view NextLine(std::string_view bytes, size_t& pos) {
    std::string_view line = ReadTextLine(bytes, pos);
    return line.substr(0, std::min(line.size(), kMacroLineLimit));
}

// Skips lines up to and including the next end line.
void SkipToMacroEnd(std::string_view bytes, size_t& pos) {
    while (pos < bytes.size())
        if (NextLine(bytes, pos) == kMacroEndLine) return;
}

bool ReadKeyNames() {
    g_MacroKeyNames.clear();
    // Without an installation there is no file to look in.
    if (!LocateInstallDir()) return false;
    std::vector<uint8_t> file;
    if (ReadWholeFile(kKeyNamesFileName, file) == 0) return false;
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    // One entry for each scan code: line n of the file names scan code n, counted from 0.
    g_MacroKeyNames.resize(kMacroKeyNameCount);
    size_t pos = 0;
    for (std::string& name : g_MacroKeyNames) {
        const std::string_view line = NextLine(bytes, pos);
        name.assign(line.substr(0, std::min(line.find('\0'), line.size())));
    }
    return true;
}

// The scan code whose key name is the text; -1 for none. Nameless keys never match.
int32_t FindKeyName(std::string_view name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < g_MacroKeyNames.size(); ++i)
        if (g_MacroKeyNames[i] == name) return static_cast<int32_t>(i);
    return -1;
}

bool IsGameViewUp() {
    return g_GameViewActive != 0;
}

bool IsDirectServer() {
    return g_EditServerAddress != 0;
}

void SendTextCommandType(uint8_t type, const char* text) {
    SendTextCommandNow(text, type);
}

// The response to the server's target request; the cursor then goes.
void AnswerTarget(uint8_t type, uint32_t serial, int32_t x, int32_t y, int32_t z, uint16_t graphic) {
    uint8_t message[19] = {};
    SendTargetResponse(message, type, g_TargetRequestId, static_cast<uint8_t>(g_TargetCriminalKind), serial,
                       static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<int16_t>(z), graphic);
    SendBuiltMessage(message);
    EndTargetCursor();
    g_TargetCriminalKind = 0;
}

bool RunLastTarget() {
    // Without a target cursor in the game view this gives false, so RunMacroStep tries the same
    // step again until a cursor comes or the failure limit is passed.
    if (IsGameViewUp() && !g_TargetMode) return false;
    // Kind 1 answers with an object's serial, 2 with a place and 3 with a place and its graphic.
    // For any other kind no answer is built and the cursor is just ended.
    switch (g_LastTargetKind) {
    case 1:
        AnswerTarget(0, g_LastTargetSerial, 0, 0, 0, 0);
        return true;
    case 2:
        AnswerTarget(1, 0, g_LastTargetX, g_LastTargetY, g_LastTargetZ, 0);
        return true;
    case 3:
        AnswerTarget(1, 0, g_LastTargetX, g_LastTargetY, g_LastTargetZ, g_LastTargetGraphic);
        return true;
    default:
        EndTargetCursor();
        g_TargetCriminalKind = 0;
        return true;
    }
}

void RunTargetSelf() {
    // Without a cursor nothing is sent, and unlike LastTarget the step still counts as done.
    if (!g_TargetMode || !g_Player) return;
    AnswerTarget(0, g_Player->GetSerial(), g_Player->m_X, g_Player->m_Y, g_Player->m_Z, g_Player->m_Graphic);
}

void RunTargetNext() {
    CMobile* chosen = nullptr;
    // Walks round the mobile list: with A, B and C, repeated calls choose A, B, C and then A
    // again, because C has no successor. If the last choice has left the list, the walk starts
    // over at the head.
    if (g_TargetNextSerial == 0) {
        chosen = g_Mobiles.Head();
    } else {
        CMobile* last = FindMobileBySerial(g_TargetNextSerial);
        chosen = last ? last->m_MobileNext : g_Mobiles.Head();
        if (!chosen) chosen = g_Mobiles.Head();
    }
    if (!chosen) {
        ShowSystemMessage(kSystemHue, kSystemFont, "There are no mobiles on screen to select.");
        return;
    }
    g_TargetNextSerial = chosen->GetSerial();
    ShowMacroTargetBar(chosen);
}

void RunAttackLast() {
    if (g_LastTargetSerial == kNoLastTarget) {
        ShowSystemMessage(kSystemHue, kSystemFont, "You have no last target set.");
        return;
    }
    uint8_t message[5];
    SendAttackRequest(message, g_LastTargetSerial);
    SendBuiltMessage(message);
}

void RunAlwaysRun() {
    g_OptionAlwaysRun = !g_OptionAlwaysRun;
    ShowSystemBark(g_OptionAlwaysRun ? "Always Run is now on." : "Always Run is now off.", kSystemHue,
                   kSystemFont);
}

void RunAbility(bool primary) {
    if (!g_ExtendedFeatures && !IsDirectServer()) {
        if (primary)
            SendWrestleDisarm();
        else
            SendWrestleStun();
        return;
    }
    SelectAbility(primary ? GetPrimaryAbility() : GetSecondaryAbility());
}

void RunEquipLastWeapon() {
    uint8_t message[32];
    const TypedCommandField fields[] = {{0, 0xFFFFFFFFu}, {0, 0xFFFFFFFFu}};
    SendTypedCommand(message, g_PlayerSerial, 0x1E, fields);
    SendBuiltMessage(message);
}

void RunWalk(int32_t direction) {
    if (g_Player && g_Player->m_Following) {
        g_Player->AddOverheadText("Stopped following.", kSystemHue, kSystemFont, 0, 0);
        g_Player->m_Following = 0;
        g_Player->m_FollowSerial = 0;
    }
    RequestWalk(direction, -1, 1);
}

void RunInvokeVirtue(int32_t virtue) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", virtue);
    SendTextCommandNow(text, 0xF4);
}

// Copies a weapon's looks into the held item, taken from nowhere in particular.
void HoldForArmDisarm(const CItem* weapon) {
    if (weapon) {
        g_HeldItem.graphic = weapon->m_Graphic;
        g_HeldItem.shownGraphic = weapon->m_ShownGraphic;
        g_HeldItem.hue = weapon->m_Hue;
        g_HeldItem.shownHue = weapon->m_ShownHue;
        g_HeldItem.amount = weapon->m_Amount;
        g_HeldItem.statusFlags = weapon->m_StatusFlags;
    }
    g_HeldItem.sourceContainer = 0;
    g_HeldItem.sourceMobile = 0;
}

} // namespace

const char* GetMacroActionName(int32_t type) {
    // Types count from 1: type 1 reads entry 0, while 0 and numbers past the table give null.
    return type >= 1 && type <= kMacroActionTypeCount ? kActionNames[type - 1] : nullptr;
}

const char* GetMacroDirectionName(int32_t direction) {
    return direction >= 0 && direction < 8 ? kDirectionNames[direction] : nullptr;
}

const char* GetMacroWindowName(int32_t window) {
    return window >= 0 && window < kMacroWindowCount ? kWindowNames[window] : nullptr;
}

const char* GetMacroKeyName(uint32_t scanCode) {
    // Also covers the names not being loaded, when the table is empty. A key without a name gives
    // an empty string rather than null, and the pointer lasts only until FreeMacros or
    // ReadKeyNames clears the table.
    if (scanCode >= g_MacroKeyNames.size()) return nullptr;
    return g_MacroKeyNames[scanCode].c_str();
}

bool IsMacroTextUnitStorable(char16_t unit) {
    // Each byte is tested by itself, because the file is cut into lines byte by byte: U+0A05 is no
    // line end, but its high byte is 0x0A and would split the line. A zero unit is refused because
    // it ends the text on reading.
    const auto low = static_cast<uint8_t>(unit & 0xFF), high = static_cast<uint8_t>(unit >> 8);
    return unit != 0 && low != '\n' && low != '\r' && high != '\n' && high != '\r';
}

bool ParseMacroAction(std::string_view line, CMacroAction& action) {
    // The action is reset first, so an argument name that matches nothing leaves the default
    // parameter.
    action = CMacroAction{};
    std::u16string text;
    if (!line.empty() && line[0] == '+') {
        std::string bytes(line.substr(1));
        // High bytes that an editor turned into spaces are zeros again.
        if (bytes.size() > 1 && bytes[1] == ' ')
            for (size_t i = 1; i < bytes.size(); i += 2)
                bytes[i] = 0;
        // A line with a plus sign holds two bytes per unit, low byte first, so 'S' followed by a
        // zero byte gives one letter. An odd byte at the end is left out.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto unit = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                                    static_cast<uint8_t>(bytes[i + 1]) << 8);
            if (unit == 0) break;
            text += unit;
        }
    } else {
        // A line without the plus sign is read as one byte per character, up to a zero byte.
        text = WidenString(line.substr(0, std::min(line.find('\0'), line.size())));
    }
    const std::vector<std::u16string> words = SplitWords(text);
    if (words.empty()) return false;
    const std::string name = NarrowWord(words[0]);
    // Two further names are accepted on reading; SaveMacros writes them back as PrimaryAbility and
    // SecondaryAbility.
    if (name == "WresDisarm") {
        action.type = kMacroPrimaryAbility;
    } else if (name == "WresStun") {
        action.type = kMacroSecondaryAbility;
    } else {
        for (int32_t type = 1; type <= kMacroActionTypeCount; ++type)
            if (name == kActionNames[type - 1]) action.type = type;
    }
    // An unknown action name makes LoadMacros skip the rest of that macro, while an unknown
    // argument is accepted.
    if (action.type == 0) return false;
    const std::string next = words.size() > 1 ? NarrowWord(words[1]) : std::string();
    switch (action.type) {
    case kMacroWalk:
        for (int32_t i = 0; i < 8; ++i)
            if (next == kDirectionNames[i]) action.parameter = i;
        break;
    case kMacroOpen:
    case kMacroClose:
    case kMacroMinimize:
    case kMacroMaximize:
        // A second name for window 5, which is saved as MageSpellbook.
        if (next == "Spellbook") {
            action.parameter = 5;
        } else {
            for (int32_t i = 0; i < kMacroWindowCount; ++i)
                if (next == kWindowNames[i]) action.parameter = i;
        }
        break;
    case kMacroUseSkill: {
        // Skill and spell names can have several words, so the whole rest of the line is compared,
        // joined by single spaces.
        const std::u16string wanted = JoinWords(words, 1);
        for (int32_t i = 0; i < GetSkillNameCount(); ++i)
            if (const char* skill = GetSkillNameAt(i); skill && WidenString(skill) == wanted) {
                action.parameter = i;
                break;
            }
        break;
    }
    case kMacroCastSpell: {
        const std::u16string wanted = JoinWords(words, 1);
        for (int32_t n = 0; n < GetSpellCount(); ++n)
            if (WidenString(GetSpellName(GetSpellIdAt(n))) == wanted) {
                action.parameter = GetSpellIdAt(n);
                break;
            }
        break;
    }
    case kMacroArmDisarm:
        // Anything but LeftHand, a missing word included, means the right hand; for the virtues
        // below, Honor is the fallback in the same way.
        action.parameter = EqualsIgnoreCase(next, "LeftHand") ? 1 : 2;
        break;
    case kMacroInvokeVirtue:
        action.parameter = EqualsIgnoreCase(next, "Sacrifice") ? 2 : EqualsIgnoreCase(next, "Valor") ? 3 : 1;
        break;
    default:
        if (HasText(action.type)) action.text = JoinWords(words, 1);
        break;
    }
    return true;
}

std::u16string MacroActionToText(const CMacroAction& action) {
    const char* name = GetMacroActionName(action.type);
    std::u16string text = WidenString(name ? name : "");
    // The space is written even when no argument follows; SplitWords ignores it on reading. Walk
    // with parameter 2 becomes "Walk NE".
    text += u' ';
    const char* argument = nullptr;
    switch (action.type) {
    case kMacroWalk:
        argument = GetMacroDirectionName(action.parameter);
        break;
    case kMacroOpen:
    case kMacroClose:
    case kMacroMinimize:
    case kMacroMaximize:
        argument = GetMacroWindowName(action.parameter);
        break;
    case kMacroUseSkill:
        argument = GetSkillNameAt(action.parameter);
        break;
    case kMacroCastSpell:
        argument = IsKnownSpell(action.parameter) ? GetSpellName(action.parameter) : nullptr;
        break;
    case kMacroArmDisarm:
        argument = action.parameter == 1 ? "LeftHand" : "RightHand";
        break;
    case kMacroInvokeVirtue:
        argument = action.parameter == 2 ? "Sacrifice" : action.parameter == 3 ? "Valor" : "Honor";
        break;
    default:
        if (HasText(action.type)) text += action.text;
        break;
    }
    if (argument) text += WidenString(argument);
    return text;
}

CMacro* AddMacro(uint32_t scanCode, uint32_t ctrl, uint32_t alt, uint32_t shift) {
    auto* macro = new CMacro;
    macro->virtualKey = platform::VirtualKeyFromScanCode(scanCode);
    // The scan code sits from bit 16 up, as in the lParam of a Windows key message: 0x1E becomes
    // 0x1E0000.
    macro->keyWord = scanCode << 16;
    macro->ctrl = ctrl ? 1 : 0;
    macro->alt = alt ? 1 : 0;
    macro->shift = shift ? 1 : 0;
    // Walking the links rather than the nodes lets the first macro be added like the others, and
    // appending keeps the file's order.
    CMacro** tail = &g_MacroList;
    while (*tail)
        tail = &(*tail)->next;
    *tail = macro;
    ++g_MacroCount;
    return macro;
}

void FreeMacros() {
    while (g_MacroList) {
        CMacro* next = g_MacroList->next;
        delete g_MacroList;
        g_MacroList = next;
    }
    g_MacroCount = 0;
    g_MacroKeyNames.clear();
    // RunMacroStep tests this after an action, so clearing it is what ends a macro whose action
    // reloaded the list.
    g_CurrentMacro = nullptr;
    g_MacroRunning = 0;
    g_MacroStep = 0;
    g_MacroFailures = 0;
    g_MacroDelayActive = 0;
    g_MacroDelayCount = g_MacroDelayLimit = 0;
    g_MacroTargetWait = 0;
    g_TargetNextSerial = 0;
    for (uint32_t& weapon : g_ArmDisarmWeapons)
        weapon = 0;
}

int LoadMacros() {
    // The skill names have to be there before parsing, which turns them into indexes; the key
    // names are read after FreeMacros, because it clears them.
    LoadSkillNames();
    // A running macro would point into the list that goes now.
    FreeMacros();
    ReadKeyNames();
    std::string bytes;
    if (ReadCharacterOrPlainFile(kMacroFileName, true, ReadUserBinaryFile, bytes) ==
        CharacterFileSource::None)
        return 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const std::string_view line = NextLine(bytes, pos);
        if (line.empty()) continue;
        // The three numbers are the last three "0" or "1" characters of the line.
        size_t digits[3] = {};
        int32_t found = 0;
        for (size_t i = line.size(); i > 0 && found < 3; --i)
            if (line[i - 1] == '0' || line[i - 1] == '1') digits[2 - found++] = i - 1;
        const int32_t scan = found == 3 && digits[0] >= 1 ? FindKeyName(line.substr(0, digits[0] - 1)) : -1;
        if (scan < 0) {
            // The macro's action lines go too, as they would otherwise be read as key lines.
            SkipToMacroEnd(bytes, pos);
            continue;
        }
        CMacro* macro = AddMacro(static_cast<uint32_t>(scan), line[digits[0]] != '0', line[digits[1]] != '0',
                                 line[digits[2]] != '0');
        while (pos < bytes.size()) {
            const std::string_view actionLine = NextLine(bytes, pos);
            if (actionLine == kMacroEndLine) break;
            // Past the tenth action, or after a line that names no action, the rest of
            // the macro is skipped.
            if (macro->actionCount >= kMacroActionLimit ||
                !ParseMacroAction(actionLine, macro->actions[macro->actionCount])) {
                if (actionLine != kMacroEndLine) SkipToMacroEnd(bytes, pos);
                break;
            }
            ++macro->actionCount;
        }
    }
    return 1;
}

bool SaveMacros() {
    std::string out;
    for (const CMacro* macro = g_MacroList; macro; macro = macro->next) {
        // Undoes the shift of AddMacro. Bit 30, which a Windows key message uses for the previous
        // key state, is cleared first: 0x401E0000 gives 0x1E.
        const uint32_t scan = (macro->keyWord & ~(1u << 30)) >> 16;
        // The name the reader matches against; the keyboard's own name when the key-name
        // file has none.
        std::string name = GetMacroKeyName(scan) ? GetMacroKeyName(scan) : "";
        if (name.empty()) name = platform::GetKeyNameOfScanCode(scan);
        name.resize(std::min(name.size(), kKeyNameLimit));
        char numbers[16];
        // The order ctrl, alt, shift and the digits 0 and 1 are what LoadMacros looks for from the
        // end of the line.
        std::snprintf(numbers, sizeof numbers, " %d %d %d\n", macro->ctrl ? 1 : 0, macro->alt ? 1 : 0,
                      macro->shift ? 1 : 0);
        out += name;
        out += numbers;
        for (uint32_t i = 0; i < macro->actionCount && i < kMacroActionLimit; ++i) {
            out += '+';
            for (char16_t unit : MacroActionToText(macro->actions[i])) {
                // A unit with a line-end byte would split the line: it is left out.
                if (!IsMacroTextUnitStorable(unit)) continue;
                // Low byte first, the order in which ParseMacroAction puts a unit together.
                out += static_cast<char>(unit & 0xFF);
                out += static_cast<char>(unit >> 8);
            }
            out += '\n';
        }
        out += kMacroEndLine;
        out += '\n';
    }
    std::string relative;
    if (!GetCharacterFileName(kMacroFileName, true, relative)) relative = kMacroFileName;
    if (WriteUserFile(relative, out)) return true;
    ReportError("Cannot open file '%s' for writing.", kMacroFileName);
    return false;
}

void StartMacro(int32_t index) {
    // While a macro runs, a second start begins nothing: it only cuts short the delay or target
    // wait, so the running macro goes on with its next action.
    if (g_MacroRunning) {
        g_MacroDelayActive = 0;
        g_MacroTargetWait = 0;
        return;
    }
    CMacro* macro = g_MacroList;
    for (int32_t i = 0; macro && i < index; ++i)
        macro = macro->next;
    if (!macro || index < 0) return;
    g_CurrentMacro = macro;
    g_MacroStep = 0;
    g_MacroRunning = 1;
}

void RunMacroStep() {
    // The delay ends on the call after the limit: with a limit of 3 four calls pass, and the fifth
    // runs the next action. It is tested before the running flag, so it counts down even after the
    // macro has ended.
    if (g_MacroDelayActive) {
        if (++g_MacroDelayCount > g_MacroDelayLimit) {
            g_MacroDelayCount = 0;
            g_MacroDelayActive = 0;
        }
        return;
    }
    if (!g_MacroRunning || !g_CurrentMacro) return;
    // The wait ends when a cursor appears or the count passes the limit; either way the next
    // action runs on a later call, so a macro goes on without a cursor too.
    if (g_MacroTargetWait != 0) {
        if (++g_MacroTargetWait > kMacroTargetWaitLimit || g_TargetMode) g_MacroTargetWait = 0;
        return;
    }
    if (g_MacroStep < static_cast<int32_t>(g_CurrentMacro->actionCount)) {
        // Only a finished action moves the step on. One that returns false is tried again at the
        // next call, and the macro ends when the failures pass the limit.
        if (ExecuteMacroAction(g_CurrentMacro, g_MacroStep)) {
            ++g_MacroStep;
        } else if (++g_MacroFailures > kMacroFailureLimit) {
            g_MacroRunning = 0;
            g_MacroFailures = 0;
        }
    }
    // An action may have replaced the macro list (a new settings file).
    if (!g_CurrentMacro) {
        g_MacroRunning = 0;
        return;
    }
    // Ends the macro in the same call as its last action; an empty macro ends at its first call.
    if (g_MacroStep >= static_cast<int32_t>(g_CurrentMacro->actionCount)) g_MacroRunning = 0;
}

bool ExecuteMacroAction(CMacro* macro, int32_t index) {
    // An index outside the macro counts as done: false would make RunMacroStep try it again.
    if (!macro || index < 0 || index >= static_cast<int32_t>(macro->actionCount) ||
        index >= kMacroActionLimit)
        return true;
    const CMacroAction& action = macro->actions[index];
    const bool inGame = IsGameViewUp();
    switch (action.type) {
    // Actions that also run outside the game view.
    case kMacroPaste: {
        platform::Event request;
        request.kind = platform::EventKind::User;
        request.code = kMacroPasteRequest;
        platform::PostEvent(request);
        return true;
    }
    case kMacroWaitForTarg:
        g_MacroTargetWait = 1;
        return true;
    case kMacroTargetNext:
        RunTargetNext();
        return true;
    case kMacroAttackLast:
        RunAttackLast();
        return true;
    case kMacroDelay:
        // The number counts calls of RunMacroStep, not a fixed unit of time.
        g_MacroDelayLimit = ParseWideInt(action.text.c_str());
        g_MacroDelayCount = 0;
        g_MacroDelayActive = 1;
        return true;
    case kMacroCircleTrans:
        g_OptionUseCircleTrans = !g_OptionUseCircleTrans;
        RepaintAll();
        return true;
    case kMacroCloseGumps:
        CloseAllGumps();
        return true;
    case kMacroAlwaysRun:
        RunAlwaysRun();
        return true;
    case kMacroSaveDesktop:
        SaveDesktop();
        ShowSystemBark("Done saving desktop.", kSystemHue, kSystemFont);
        return true;
    case kMacroKillGumpOpen:
        ClearContainerReopenQueue();
        ShowSystemBark("Cancelled opening containers.", kSystemHue, kSystemFont);
        return true;
    case kMacroPrimaryAbility:
    case kMacroSecondaryAbility:
        RunAbility(action.type == kMacroPrimaryAbility);
        return true;
    case kMacroLastTarget:
        return RunLastTarget();
    default:
        break;
    }
    // Outside the game view the actions below are passed over as done, so the macro moves on
    // instead of stalling.
    if (!inGame) return true;
    switch (action.type) {
    case kMacroSay:
    case kMacroEmote:
    case kMacroWhisper:
    case kMacroYell: {
        // Indexed by the distance from Say: Yell is three further and gets 9. The order has to
        // follow the action numbers.
        static constexpr int32_t kSpeechTypes[4] = {0, 2, 8, 9};
        SendSpeechWide(action.text.c_str(), static_cast<int32_t>(action.text.size()) + 1,
                       kSpeechTypes[action.type - kMacroSay]);
        break;
    }
    case kMacroWalk:
        RunWalk(action.parameter);
        break;
    case kMacroArmDisarm:
        // While a pick-up is still pending the step does nothing, as ArmDisarm would overwrite the
        // held item.
        if (!g_HeldItem.pickUpPending) ArmDisarm(action.parameter);
        break;
    case kMacroWarPeace:
        SetWarMode(-1);
        break;
    case kMacroOpen:
        OpenMacroWindow(action.parameter);
        break;
    case kMacroClose:
        CloseMacroWindow(action.parameter);
        break;
    case kMacroMinimize:
        MinimizeMacroWindow(action.parameter);
        break;
    case kMacroMaximize:
        MaximizeMacroWindow(action.parameter);
        break;
    case kMacroOpenDoor:
        SendTextCommandNow("", 0x58);
        break;
    case kMacroUseSkill:
        // A skill index the skill table does not hold is never sent.
        if (GetSkillNameAt(action.parameter)) UseSkill(action.parameter, false);
        break;
    case kMacroLastSkill:
        if (g_LastUsedSkill != -1) UseSkill(g_LastUsedSkill, false);
        break;
    case kMacroCastSpell:
        CastSpell(action.parameter, 0, false);
        break;
    case kMacroLastSpell:
        if (g_LastSpell != -1) CastSpell(g_LastSpell, 0, false);
        break;
    case kMacroLastObject:
        if (g_LastUsedObjectSerial != 0)
            if (CItem* object = FindObjectBySerial(g_LastUsedObjectSerial)) UseObject(object);
        break;
    case kMacroBow:
        SendTextCommandType(0xC7, "bow");
        break;
    case kMacroSalute:
        SendTextCommandType(0xC7, "salute");
        break;
    case kMacroQuitGame:
        AskToQuitGame();
        break;
    case kMacroAllNames:
        RequestAllNames();
        break;
    case kMacroTargetSelf:
        RunTargetSelf();
        break;
    case kMacroEquipLastWeapon:
        RunEquipLastWeapon();
        break;
    case kMacroSetUpdateRange:
        SetDesiredUpdateRange(ParseWideInt(action.text.c_str()));
        break;
    case kMacroModifyUpdateRange:
        ChangeDesiredUpdateRange(ParseWideInt(action.text.c_str()));
        break;
    case kMacroIncreaseUpdateRange:
        IncreaseUpdateRange();
        break;
    case kMacroDecreaseUpdateRange:
        DecreaseUpdateRange();
        break;
    // The default is the maximum: both actions make the same call.
    case kMacroMaxUpdateRange:
    case kMacroDefaultUpdateRange:
        MaximumUpdateRange();
        break;
    case kMacroMinUpdateRange:
        MinimumUpdateRange();
        break;
    case kMacroUpdateRangeInfo:
        ShowUpdateRange();
        break;
    case kMacroEnableRangeColor:
        ColorOutOfRangeOn();
        break;
    case kMacroDisableRangeColor:
        ColorOutOfRangeOff();
        break;
    case kMacroToggleRangeColor:
        ToggleColorOutOfRange();
        break;
    case kMacroInvokeVirtue:
        RunInvokeVirtue(action.parameter);
        break;
    default:
        // Command, and any type without a row, do nothing.
        break;
    }
    return true;
}

void RequestAllNames() {
    const Rect view{g_ViewScrollX, g_ViewScrollY, g_ViewScrollX + g_ViewWidth, g_ViewScrollY + g_ViewHeight};
    // Two rectangles meet only if they overlap; one that just touches the edge of the view is left
    // out.
    const auto meetsView = [&view](const Rect& rect) {
        return rect.left < view.right && rect.right > view.left && rect.top < view.bottom &&
               rect.bottom > view.top;
    };
    const auto click = [](uint32_t serial) {
        uint8_t message[5];
        SendSingleClick(message, serial);
        SendBuiltMessage(message);
    };
    // One click message goes out for each hit. The player, hidden mobiles and those with graphic 0
    // are passed over, and of the items only corpses are asked about.
    for (CMobile* mobile = g_Mobiles.Head(); mobile; mobile = mobile->m_MobileNext)
        if (!mobile->IsPlayer() && !mobile->IsHidden() && mobile->m_Graphic != 0 &&
            meetsView(mobile->m_ScreenRect))
            click(mobile->GetSerial());
    for (CItem* item = g_WorldObjects.Head(); item; item = item->m_WorldNext)
        if (item->IsCorpse() && meetsView(item->m_ScreenRect)) click(item->GetSerial());
}

// Works as a toggle: a held item goes to the backpack and is remembered, and an empty hand asks
// for the remembered one back.
void ArmDisarm(int32_t hand) {
    if (g_ArmDisarmCooldown != 0) {
        ShowSystemMessage(kSystemHue, kSystemFont, "You must wait to perform another action.");
        return;
    }
    // Set before the other checks, so a call that then stops early also starts the cooldown.
    g_ArmDisarmCooldown = kArmDisarmCooldownSteps;
    if (hand != 1 && hand != 2) {
        ShowSystemMessage(kSystemHue, kSystemFont,
                          "You must select the right or left arm in the macro options.");
        return;
    }
    if (!g_Player) return;
    // Hand 2 is the right one, on layer 1; hand 1 is the left, on layer 2.
    const uint8_t layer = hand == 2 ? kLayerRightHand : kLayerLeftHand;
    CItem* held = g_Player->GetLayer(layer);
    const uint32_t remembered = g_ArmDisarmWeapons[hand];
    if (!held) {
        if (remembered == 0) {
            ShowSystemMessage(kSystemHue, kSystemFont, "You must first disarm a weapon in order to arm one.");
            return;
        }
        HoldForArmDisarm(FindObjectBySerial(remembered));
        uint8_t message[32];
        // The pick-up has to go before the equip message, which places the item then held. The
        // buffer is reused once the first message has been sent.
        SendPickUpItem(message, remembered, 0);
        SendBuiltMessage(message);
        SendEquipItem(message, remembered, layer, g_Player->GetSerial());
        SendBuiltMessage(message);
        return;
    }
    CItem* backpack = g_Player->GetLayer(kLayerBackpack);
    // Checked before a message is sent, so a weapon is not picked up with nowhere to put it.
    if (!backpack) return;
    HoldForArmDisarm(held);
    uint8_t message[32];
    SendPickUpItem(message, held->GetSerial(), 0);
    SendBuiltMessage(message);
    SendDropItem(message, held->GetSerial(), 0xFFFF, 0xFFFF, 0, backpack->GetSerial());
    SendBuiltMessage(message);
    // Kept by serial for a later call that finds the hand empty; the next disarm of this hand
    // overwrites it.
    g_ArmDisarmWeapons[hand] = held->GetSerial();
}
