// The table of installed data files, memory-mapped read-only for the whole run, and the
// lookups into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CMappedFile;

inline constexpr int kDataFileCount = 47;
inline constexpr int32_t kIndexEntrySize = 12;
inline constexpr int32_t kMapBlockSize = 196;

// Rows of the table that code names directly.
enum DataFileRow : int {
    kRowMap0 = 0,
    kRowStaIdx0 = 1,
    kRowStatics0 = 2,
    kRowArtIdx = 3,
    kRowArt = 4,
    kRowAnimIdx = 5,
    kRowAnim = 6,
    kRowSoundIdx = 7,
    kRowSound = 8,
    kRowTexIdx = 9,
    kRowTexMaps = 10,
    kRowGumpIdx = 11,
    kRowGumpArt = 12,
    kRowMultiIdx = 13,
    kRowMulti = 14,
    kRowSkillsIdx = 15,
    kRowSkills = 16,
    kRowAnim2Idx = 35,
    kRowAnim2 = 36,
    kRowAnim3Idx = 37,
    kRowAnim3 = 38,
    kRowAnim4Idx = 42,
    kRowAnim4 = 43,
};

struct DataFileEntry {
    const char* name;
    int32_t recordSize; // bytes per fixed record; -1 for variable-length data
    bool required;
    bool present; // set by OpenDataFiles
};

extern DataFileEntry g_DataFileTable[kDataFileCount];
extern const uint8_t* g_DataFileBase[kDataFileCount];
extern std::unique_ptr<CMappedFile> g_DataFileMapping[kDataFileCount];

// One-shot request that the next animation index lookup use animation set 2, 3 or 4.
extern uint8_t g_AnimFileSetSelector;

inline constexpr int kAnimInfoCount = 1000;
struct AnimInfoRecord {
    uint8_t stepTiming;      // ordinary step
    uint8_t otherStepTiming; // the other step kind
};
extern AnimInfoRecord g_AnimInfo[kAnimInfoCount];

extern std::string g_CacheFilePath;

// Set by the program's first exit handler: from then on data-file lookups give nothing and
// music requests are ignored.
extern uint8_t g_AppExiting;

void BuildCacheFilePath();
void OpenDataFiles();
void CloseDataFiles();

// Entry n of an index/data pair: the entry's bytes, or null. length and extra are written
// as the lookup rules say (and left alone when the rows or the entry do not exist). An
// entry whose offset or length does not fit inside its data file reads as no data.
const uint8_t* GetIndexedData(int indexRow, int dataRow, int32_t entry, int32_t* length, int32_t* extra);
// Record n of a fixed-record file, or null when the whole record is not inside the file.
const uint8_t* GetDataRecord(int row, uint32_t record);
// Mapped size of a row in bytes (0 when absent).
size_t GetDataFileSize(int row);

// Replaces entry n of an index/data pair with length bytes of data (length below 1 removes
// the entry): at once for the rest of the run, with every pointer handed out before still
// valid, and on disk so that the next start reads it too. On disk the patch goes into the
// installed files where they can be written, else into the user's copies of the pair,
// which are then read in their place. False when the entry number, the length or the rows
// are out of range; a patch that could not be written to disk still holds for the run.
bool WriteDataPatch(int indexRow, int dataRow, int32_t entry, int32_t extra, std::span<const uint8_t> data,
                    int32_t length);
// Files outside the table that are read whole at start-up through the search paths and that
// a server may patch ("tiledata.mul"). The path to read the named file from: the user's
// patched copy when a whole one stands in for the installed file, else the installed file;
// empty when there is neither. A damaged copy is passed over, said in one report line.
std::string FindPatchedFile(std::string_view name);
// Writes the bytes over the named file from offset on, so that the next start reads them:
// into the installed file where it can be written, else into the user's copy, made from the
// installed file first and read in its place from then on. False when nothing was written.
bool WritePatchedFile(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes);
// Tests: whether a file or folder of the installation counts as writable (null: access()).
void SetInstallationWritableProbe(bool (*probe)(const std::string& path));
inline constexpr int32_t kMaxDataPatchEntry = 0xFFFF;
inline constexpr size_t kMaxDataPatchBytes = 64u << 20;

void SelectAnimationFileSet(int set);
void LoadAnimInfo();
