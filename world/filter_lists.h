// The player's small files of the speech side: the character data ("chardata.mul": the speech
// and emote hues of each character slot) and the two filter lists, the obscenity words
// ("qmbscene.lst") and the ignore list ("ignore.lst"). They are read from the user's settings
// folder (the installation's copy while the user has none) and written only there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "world/speech_keywords.h" // LoadSpeechKeywords

// Reads both filter lists; missing files leave them empty.
void LoadFilterLists();
// which 0: the obscenity list, 1: the ignore list.
void SaveFilterLists(int32_t which);
// Empty word lists and the slots' hues back to their defaults, as before the loads.
void FreeFilterLists();

inline constexpr const char* kObscenityListFile = "qmbscene.lst";
inline constexpr const char* kIgnoreListFile = "ignore.lst";
inline constexpr const char* kCharDataFile = "chardata.mul";

inline constexpr int kObscenityWordCapacity = 80;
inline constexpr int kObscenityWordSize = 30; // characters with the terminator
extern char16_t g_ObscenityWords[kObscenityWordCapacity][kObscenityWordSize];
extern int32_t g_ObscenityWordCount;
// The reading of LoadFilterLists on the file's bytes. A word longer than 29 characters is
// skipped rather than cut (a cut word would filter more than the player listed).
void ParseObscenityList(std::span<const uint8_t> file);
// The file's bytes for the words of the list.
std::string EncodeObscenityList();

inline constexpr int kIgnoreCapacity = 20;
inline constexpr int kIgnoreNameSize = 30;
inline constexpr int kIgnoreRecordSize = kIgnoreNameSize + 4;
struct CIgnoreEntry {
    char name[kIgnoreNameSize] = {}; // always zero-terminated within the field
    uint32_t serial = 0;
};
extern CIgnoreEntry g_IgnoreList[kIgnoreCapacity];
extern int32_t g_IgnoreCount;
// Whole 34-byte records only; the entries past the capacity are not read.
void ParseIgnoreList(std::span<const uint8_t> file);
std::string EncodeIgnoreList();
// Whether the player ignores the serial's speech.
bool IsSerialIgnored(uint32_t serial);

// The speech and emote hues of the six character slots ("chardata.mul").
inline constexpr int kCharacterSlots = 6;
inline constexpr uint16_t kDefaultSlotSpeechHue = 690;
inline constexpr uint16_t kDefaultSlotEmoteHue = 549;
extern uint16_t g_SlotSpeechHues[kCharacterSlots];
extern uint16_t g_SlotEmoteHues[kCharacterSlots];
// Reads the character's own file (the shared one while the settings are stored on the
// server), else the plain "chardata.mul"; then the live hues follow slot "DefaultChar".
void LoadCharData();
// Writes the file LoadCharData would read first (the plain one without a character).
void SaveCharData();
// The global options ("qm.cfg"), the character data, then the character's own copy of
// "qm.cfg".
void SaveCharacterOptions();
// The reading of LoadCharData on the file's bytes: the 20-byte older form (five slots) or
// " ver 1\n" and six slots; anything else leaves the defaults.
void ParseCharData(std::span<const uint8_t> file);
std::string EncodeCharData();
// The live speech and emote hues from a slot; a slot outside 0-5 gives the default hues.
void ApplyCharacterSlotHues(int32_t slot);
