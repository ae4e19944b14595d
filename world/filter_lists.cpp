/*
 * Converts the obscenity words, the ignore list and the hues of the character slots between fixed
 * global arrays and the bytes of their files. Each kind has a parser and an encoder that work on
 * bytes alone, with thin load and save functions around them that do the file access. Parsers
 * discard the former content first, so a short or missing file never leaves a mix of old and new.
 * The live speech and emote hues are copied from the chosen slot after a load, and the option
 * hooks at the end write changes back to that slot so that the next save keeps them.
 */
#include "world/filter_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"
#include "world/obscenity_filter.h"
#include "world/outgoing_speech.h"

char16_t g_ObscenityWords[kObscenityWordCapacity][kObscenityWordSize] = {};
int32_t g_ObscenityWordCount = 0;
CIgnoreEntry g_IgnoreList[kIgnoreCapacity];
int32_t g_IgnoreCount = 0;
uint16_t g_SlotSpeechHues[kCharacterSlots] = {690, 690, 690, 690, 690, 690};
uint16_t g_SlotEmoteHues[kCharacterSlots] = {549, 549, 549, 549, 549, 549};

namespace {

// Added to each 16-bit character on writing, the line end included: 'a' (97) is stored as 110 and
// the newline (10) as 23.
constexpr char16_t kObscenityShift = 13;
constexpr char kCharDataHeader[] = " ver 1\n";
// Leaves out the terminating zero, which is not part of the file; the header is 7 bytes.
constexpr size_t kCharDataHeaderSize = sizeof kCharDataHeader - 1;
// Five slots of two bytes for speech, then the same for emotes: 10 + 10.
constexpr size_t kOldCharDataSize = 20;

// Only a view: the string must outlive it and stay unchanged meanwhile.
std::span<const uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Writes the low byte first whatever the machine's own order, matching LoadU16LE in the parsers.
void PutU16LE(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void ResetSlotHues() {
    for (uint16_t& hue : g_SlotSpeechHues)
        hue = kDefaultSlotSpeechHue;
    for (uint16_t& hue : g_SlotEmoteHues)
        hue = kDefaultSlotEmoteHue;
}

} // namespace

void ParseObscenityList(std::span<const uint8_t> file) {
    g_ObscenityWordCount = 0;
    size_t at = 0;
    // A line needs at least one whole 16-bit character, so a single odd byte at the end is
    // ignored.
    while (at + 2 <= file.size() && g_ObscenityWordCount < kObscenityWordCapacity) {
        const std::span<const uint8_t> rest = file.subspan(at);
        size_t used = 0;
        const char16_t* word = ReadObscenityLine(rest, used);
        // Advances before the length test, so a skipped line is still consumed; the loop relies on
        // the reader reporting progress.
        at += used;
        size_t length = 0;
        while (word[length])
            ++length;
        // Skipped lines take no slot, so the stored words stay contiguous. A word of 29 characters
        // still fits with its terminator; one of 30 does not.
        if (length == 0 || length >= kObscenityWordSize) continue;
        char16_t* slot = g_ObscenityWords[g_ObscenityWordCount++];
        std::memcpy(slot, word, length * sizeof(char16_t));
        slot[length] = 0;
    }
}

std::string EncodeObscenityList() {
    std::string out;
    // The count is a writable global, so it is clamped before it bounds the array walk.
    const int32_t count = std::clamp(g_ObscenityWordCount, 0, kObscenityWordCapacity);
    for (int32_t i = 0; i < count; ++i) {
        const char16_t* word = g_ObscenityWords[i];
        for (int32_t k = 0; k < kObscenityWordSize - 1 && word[k]; ++k)
            PutU16LE(out, static_cast<uint16_t>(word[k] + kObscenityShift));
        // Every word ends with a shifted newline, the last one too: "ab" becomes the six bytes 6E
        // 00 6F 00 17 00.
        PutU16LE(out, u'\n' + kObscenityShift);
    }
    return out;
}

void ParseIgnoreList(std::span<const uint8_t> file) {
    g_IgnoreCount = 0;
    // A partial record at the end is dropped: 70 bytes give two records of 34 and leave 2 unread.
    for (size_t at = 0; at + kIgnoreRecordSize <= file.size() && g_IgnoreCount < kIgnoreCapacity;
         at += kIgnoreRecordSize) {
        CIgnoreEntry& entry = g_IgnoreList[g_IgnoreCount++];
        std::memcpy(entry.name, file.data() + at, kIgnoreNameSize);
        // The file's name field may fill all 30 bytes without a zero, so the last byte is given up
        // to keep the entry terminated.
        entry.name[kIgnoreNameSize - 1] = 0;
        entry.serial = LoadU32LE(file.data() + at + kIgnoreNameSize);
    }
}

std::string EncodeIgnoreList() {
    std::string out;
    const int32_t count = std::clamp(g_IgnoreCount, 0, kIgnoreCapacity);
    for (int32_t i = 0; i < count; ++i) {
        // Starts zeroed and takes only the name's own characters, so whatever follows the
        // terminator in the entry does not reach the file.
        char name[kIgnoreNameSize] = {};
        std::memcpy(name, g_IgnoreList[i].name, strnlen(g_IgnoreList[i].name, kIgnoreNameSize - 1));
        out.append(name, kIgnoreNameSize);
        const uint32_t serial = g_IgnoreList[i].serial;
        // Low half first, which together with PutU16LE gives the order LoadU32LE reads: 0x12345678
        // is written as 78 56 34 12.
        PutU16LE(out, static_cast<uint16_t>(serial & 0xFFFF));
        PutU16LE(out, static_cast<uint16_t>(serial >> 16));
    }
    return out;
}

void LoadFilterLists() {
    std::string bytes;
    // Cleared before the read, because the parser, which also clears it, does not run when there
    // is no file.
    g_ObscenityWordCount = 0;
    if ((ReadUserBinaryFile(kObscenityListFile, bytes) != UserFileSource::None))
        ParseObscenityList(AsBytes(bytes));
    g_IgnoreCount = 0;
    if ((ReadUserBinaryFile(kIgnoreListFile, bytes) != UserFileSource::None)) ParseIgnoreList(AsBytes(bytes));
}

void SaveFilterLists(int32_t which) {
    // Any value of which other than 0 and 1 writes nothing.
    if (which == 0)
        WriteUserFile(kObscenityListFile, EncodeObscenityList());
    else if (which == 1)
        WriteUserFile(kIgnoreListFile, EncodeIgnoreList());
}

bool IsSerialIgnored(uint32_t serial) {
    const int32_t count = std::clamp(g_IgnoreCount, 0, kIgnoreCapacity);
    for (int32_t i = 0; i < count; ++i)
        if (g_IgnoreList[i].serial == serial) return true;
    return false;
}

void FreeFilterLists() {
    g_ObscenityWordCount = 0;
    // Emptying the first character is enough to make each word an empty string.
    for (auto& word : g_ObscenityWords)
        word[0] = 0;
    g_IgnoreCount = 0;
    for (CIgnoreEntry& entry : g_IgnoreList)
        entry = CIgnoreEntry{};
    ResetSlotHues();
}

void ParseCharData(std::span<const uint8_t> file) {
    // Defaults come first, so each early return below leaves a complete set of hues.
    ResetSlotHues();
    // The older form has no header and is known by its exact size; the current form is 7 + 24 = 31
    // bytes, so the two cannot be confused.
    if (file.size() == kOldCharDataSize) {
        // Five slots each; the sixth keeps its default.
        for (int slot = 0; slot < 5; ++slot) {
            g_SlotSpeechHues[slot] = LoadU16LE(file.data() + 2 * slot);
            g_SlotEmoteHues[slot] = LoadU16LE(file.data() + 10 + 2 * slot);
        }
        return;
    }
    if (file.size() < kCharDataHeaderSize) return;
    // The file's bytes have no terminator, so the header is copied into a zeroed buffer one byte
    // longer before sscanf reads it.
    char header[kCharDataHeaderSize + 1] = {};
    std::memcpy(header, file.data(), kCharDataHeaderSize);
    long version = 0;
    if (std::sscanf(header, " ver %ld\n", &version) != 1 || version != 1) return;
    // Both tables must be there in full; bytes beyond them are ignored.
    if (file.size() < kCharDataHeaderSize + 4 * kCharacterSlots) return;
    const uint8_t* tables = file.data() + kCharDataHeaderSize;
    for (int slot = 0; slot < kCharacterSlots; ++slot) {
        g_SlotSpeechHues[slot] = LoadU16LE(tables + 2 * slot);
        // The emote table follows all six speech hues, so slot 0 is at offset 12 and slot 5 at 22.
        g_SlotEmoteHues[slot] = LoadU16LE(tables + 2 * (kCharacterSlots + slot));
    }
}

// Always writes the current form, so data read from a 20-byte file is saved with six slots.
std::string EncodeCharData() {
    std::string out(kCharDataHeader, kCharDataHeaderSize);
    for (uint16_t hue : g_SlotSpeechHues)
        PutU16LE(out, hue);
    for (uint16_t hue : g_SlotEmoteHues)
        PutU16LE(out, hue);
    return out;
}

void LoadCharData() {
    ResetSlotHues();
    std::string bytes;
    if (ReadCharacterOrPlainFile(kCharDataFile, true, ReadUserBinaryFile, bytes) != CharacterFileSource::None)
        ParseCharData(AsBytes(bytes));
    // Runs even when no file was found, so the live hues then take the defaults.
    ApplyCharacterSlotHues(g_ConfigDefaultChar);
}

void SaveCharData() {
    WriteCharacterOrPlainFile(kCharDataFile, true, EncodeCharData());
}

void SaveCharacterOptions() {
    SaveOptions();
    SaveCharData();
    SaveCharacterOptionCopy();
}

void ApplyCharacterSlotHues(int32_t slot) {
    // The slot comes from a setting and may be out of range, so it is checked before it indexes
    // the arrays.
    const bool valid = slot >= 0 && slot < kCharacterSlots;
    g_SpeechHue = valid ? g_SlotSpeechHues[slot] : kDefaultSlotSpeechHue;
    g_EmoteHue = valid ? g_SlotEmoteHues[slot] : kDefaultSlotEmoteHue;
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("%SpeechHue",
                  [](int32_t hue) {
                      g_SpeechHue = static_cast<uint16_t>(hue);
                      // With no valid default character only the live hue changes, and
                      // SaveCharData, which writes the slot tables, will not store it.
                      if (g_ConfigDefaultChar >= 0 && g_ConfigDefaultChar < kCharacterSlots)
                          g_SlotSpeechHues[g_ConfigDefaultChar] = static_cast<uint16_t>(hue);
                  }) &&
    AddOptionHook("%EmoteHue",
                  [](int32_t hue) {
                      // Works like the speech hue: the live value changes first, then the current
                      // slot's entry.
                      g_EmoteHue = static_cast<uint16_t>(hue);
                      if (g_ConfigDefaultChar >= 0 && g_ConfigDefaultChar < kCharacterSlots)
                          g_SlotEmoteHues[g_ConfigDefaultChar] = static_cast<uint16_t>(hue);
                  }) &&
    AddOptionReader("%SpeechHue", [] { return int32_t{g_SpeechHue}; }) &&
    AddOptionReader("%EmoteHue", [] { return int32_t{g_EmoteHue}; });

} // namespace
