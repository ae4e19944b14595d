#include "base/data_files.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>
#include <vector>

#include "base/byte_reader.h"
#include "base/data_file_paths.h"
#include "base/file_manager.h"
#include "base/mapped_file.h"
#include "base/reports.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "platform/registry.h"

DataFileEntry g_DataFileTable[kDataFileCount] = {
    {"map0.mul", 196, true, false},     {"staidx0.mul", 12, true, false},
    {"statics0.mul", -1, true, false},  {"artidx.mul", 12, true, false},
    {"art.mul", -1, true, false},       {"anim.idx", 12, true, false},
    {"anim.mul", -1, true, false},      {"soundidx.mul", 12, true, false},
    {"sound.mul", -1, true, false},     {"texidx.mul", 12, true, false},
    {"texmaps.mul", -1, true, false},   {"gumpidx.mul", 12, true, false},
    {"gumpart.mul", -1, true, false},   {"multi.idx", 12, true, false},
    {"multi.mul", -1, true, false},     {"skills.idx", 12, true, false},
    {"skills.mul", -1, true, false},    {"stadifi0.mul", 12, false, false},
    {"stadif0.mul", -1, false, false},  {"stadifi1.mul", 12, false, false},
    {"stadif1.mul", -1, false, false},  {"stadifi2.mul", 12, false, false},
    {"stadif2.mul", -1, false, false},  {"stadifi3.mul", 12, false, false},
    {"stadif3.mul", -1, false, false},  {"stadifi4.mul", 12, false, false},
    {"stadif4.mul", -1, false, false},  {"mapdif0.mul", 196, false, false},
    {"mapdif1.mul", 196, false, false}, {"mapdif2.mul", 196, false, false},
    {"mapdif3.mul", 196, false, false}, {"mapdif4.mul", 196, false, false},
    {"map2.mul", 196, false, false},    {"staidx2.mul", 12, false, false},
    {"statics2.mul", -1, false, false}, {"anim2.idx", 12, false, false},
    {"anim2.mul", -1, false, false},    {"anim3.idx", 12, false, false},
    {"anim3.mul", -1, false, false},    {"map3.mul", 196, false, false},
    {"staidx3.mul", 12, false, false},  {"statics3.mul", -1, false, false},
    {"anim4.idx", 12, false, false},    {"anim4.mul", -1, false, false},
    {"map4.mul", 196, false, false},    {"staidx4.mul", 12, false, false},
    {"statics4.mul", -1, false, false},
};

const uint8_t* g_DataFileBase[kDataFileCount] = {};
std::unique_ptr<CMappedFile> g_DataFileMapping[kDataFileCount];
uint8_t g_AnimFileSetSelector = 0;
AnimInfoRecord g_AnimInfo[kAnimInfoCount] = {};
std::string g_CacheFilePath;
uint8_t g_AppExiting = 0;

namespace {

bool g_DataFilesOpened = false;

// Entries replaced by the server for this run. Their bytes are kept until the data files
// close, so a pointer handed out for an earlier version of an entry stays readable.
struct DataPatch {
    const uint8_t* data; // null for a removed entry
    int32_t length;
    int32_t extra;
};
std::map<std::tuple<int, int, int32_t>, DataPatch> g_DataPatches;
std::vector<std::vector<uint8_t>> g_DataPatchStore;
size_t g_DataPatchBytes = 0;

bool (*g_InstallWritableProbe)(const std::string& path) = nullptr;

// The folder of the user's copies of patched data files, one per installation.
std::string PatchedCopyFolder() {
    std::string dir = platform::UserDataDir();
    if (dir.empty()) return {};
    if (dir.back() != '/') dir += '/';
    // FNV-1a of the installation's folder: two installations never share their copies.
    uint32_t hash = 2166136261u;
    for (const char c : GetDataFilePath(""))
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    char name[32];
    std::snprintf(name, sizeof name, "patched-%08x/", hash);
    return dir + name;
}

std::string PatchedCopyPath(std::string_view name) {
    const std::string folder = PatchedCopyFolder();
    return folder.empty() ? std::string() : folder + std::string(name);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

bool IsWritable(const std::string& path) {
    if (g_InstallWritableProbe) return g_InstallWritableProbe(path);
    return platform::IsWritablePath(path);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int32_t GetS32LE(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

void PutS32LE(std::string& bytes, size_t at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    out.clear();
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// The user's copies of installed files. A copy starts as the installed file and is only ever
// written over or added to, so it is never shorter than the installed file (than its whole
// records, for an index); one that is empty, shorter or not made of whole records was cut
// short (a full disk, a crash, a hand) and cannot stand in for the installed file.
bool CopyIsWhole(const std::string& copy, const std::string& installed, int32_t recordSize) {
    const uintmax_t size = FileSize(copy);
    uintmax_t installedSize = FileSize(installed);
    if (recordSize > 0) installedSize -= installedSize % static_cast<uintmax_t>(recordSize);
    if (size == 0 || size < installedSize) return false;
    return recordSize <= 0 || size % static_cast<uintmax_t>(recordSize) == 0;
}

enum class CopyState { None, Whole, Damaged };

// The state of the user's copies of an index/data pair (either may be missing: the data copy
// is made first). Besides each copy being whole, every entry the copies wrote must lie
// inside the data read with them; an entry the installed index holds alike is the
// installation's own, and reads as no data like any other bad entry.
CopyState PairCopyState(int indexRow, int dataRow) {
    const char* indexName = g_DataFileTable[indexRow].name;
    const char* dataName = g_DataFileTable[dataRow].name;
    const std::string indexCopy = PatchedCopyPath(indexName), dataCopy = PatchedCopyPath(dataName);
    const std::string indexInstalled = GetDataFilePath(indexName), dataInstalled = GetDataFilePath(dataName);
    const bool hasIndexCopy = FileExists(indexCopy), hasDataCopy = FileExists(dataCopy);
    if (!hasIndexCopy && !hasDataCopy) return CopyState::None;
    if (hasIndexCopy && !CopyIsWhole(indexCopy, indexInstalled, kIndexEntrySize)) return CopyState::Damaged;
    if (hasDataCopy && !CopyIsWhole(dataCopy, dataInstalled, -1)) return CopyState::Damaged;
    if (!hasIndexCopy) return CopyState::Whole;
    std::string index, installedIndex;
    if (!ReadWholeFile(indexCopy, index)) return CopyState::Damaged;
    if (!ReadWholeFile(indexInstalled, installedIndex)) installedIndex.clear();
    const uintmax_t dataSize = FileSize(hasDataCopy ? dataCopy : dataInstalled);
    for (size_t at = 0; at + kIndexEntrySize <= index.size(); at += kIndexEntrySize) {
        const std::string_view entry = std::string_view(index).substr(at, kIndexEntrySize);
        if (at + kIndexEntrySize <= installedIndex.size() &&
            entry == std::string_view(installedIndex).substr(at, kIndexEntrySize))
            continue;
        const int32_t offset = GetS32LE(entry, 0), length = GetS32LE(entry, 4);
        if (offset >= 0 && length > 0 &&
            static_cast<uintmax_t>(offset) + static_cast<uintmax_t>(length) > dataSize)
            return CopyState::Damaged;
    }
    return CopyState::Whole;
}

CopyState FileCopyState(const std::string& copy, const std::string& installed, int32_t recordSize) {
    if (!FileExists(copy)) return CopyState::None;
    return CopyIsWhole(copy, installed, recordSize) ? CopyState::Whole : CopyState::Damaged;
}

// A damaged copy must not hide the installation's good files: it is passed over, and the
// user learns in one line that the server's patches it held are not read.
void ReportDamagedCopies(const char* name, const char* secondName = nullptr) {
    const std::string folder = PatchedCopyFolder();
    if (secondName)
        ReportError("The patched copies of \"%s\" and \"%s\" in %s are damaged; the installed files are "
                    "read instead.",
                    name, secondName, folder.c_str());
    else
        ReportError("The patched copy of \"%s\" in %s is damaged; the installed file is read instead.", name,
                    folder.c_str());
}

// The files the rows read at this start: the user's whole copies in place of the installed
// files, an index and its data always from the same side, so that no entry of a copied index
// points into installed data that lacks it.
std::vector<std::string> ChooseRowReadPaths() {
    std::vector<std::string> paths(kDataFileCount);
    for (int row = 0; row < kDataFileCount; ++row)
        paths[row] = GetDataFilePath(g_DataFileTable[row].name);
    for (int row = 0; row < kDataFileCount; ++row) {
        const DataFileEntry& entry = g_DataFileTable[row];
        const bool pair = entry.recordSize == kIndexEntrySize && row + 1 < kDataFileCount &&
                          g_DataFileTable[row + 1].recordSize < 0;
        if (pair) {
            const CopyState state = PairCopyState(row, row + 1);
            if (state == CopyState::Damaged) ReportDamagedCopies(entry.name, g_DataFileTable[row + 1].name);
            if (state == CopyState::Whole)
                for (int member : {row, row + 1}) {
                    const std::string copy = PatchedCopyPath(g_DataFileTable[member].name);
                    if (FileExists(copy)) paths[member] = copy;
                }
            ++row;
            continue;
        }
        const std::string copy = PatchedCopyPath(entry.name);
        const CopyState state = FileCopyState(copy, paths[row], entry.recordSize);
        if (state == CopyState::Damaged) ReportDamagedCopies(entry.name);
        if (state == CopyState::Whole) paths[row] = copy;
    }
    return paths;
}

// One installed file that a patch changes.
struct PatchedFile {
    std::string installed; // the installation's file
    std::string copy;      // the user's copy of it; empty when there is no user data folder
    std::string target;    // where this patch writes, chosen by PreparePatchTargets
};

// Makes a patch last: it goes into the files the next start reads. The installation's own
// files take it where they can all be written and no whole copy is read in their place;
// else the user's copies take it (the safe form), which are read in place of the installed
// files from then on. A whole copy is kept; a missing or damaged one is made anew from the
// installed file. The files come in the order their copies must be made: a data file before
// its index, since until the index copy exists the installed index is read, whose offsets
// mean the same in the data copy.
bool PreparePatchTargets(std::span<PatchedFile> files, CopyState copies) {
    bool intoInstallation = copies != CopyState::Whole;
    for (const PatchedFile& file : files)
        intoInstallation = intoInstallation && FileExists(file.installed) && IsWritable(file.installed) &&
                           IsWritable(FolderOf(file.installed));
    if (intoInstallation) {
        for (PatchedFile& file : files)
            file.target = file.installed;
        return true;
    }
    for (PatchedFile& file : files) {
        if (file.copy.empty()) return false;
        std::error_code ec;
        std::filesystem::create_directories(FolderOf(file.copy), ec);
        const bool keep = copies == CopyState::Whole && FileExists(file.copy);
        if (!keep && !platform::ReplaceFileWithCopy(file.copy, file.installed, 0644)) return false;
        file.target = file.copy;
    }
    return true;
}

// Writes a patch of an index/data pair where the next start reads it. The data is always
// appended and the index replaced whole through a temporary file: the bytes of the mapped
// files never change under a reader, and a crash leaves either the old index or the new one,
// never an entry pointing at half-written data.
bool PersistDataPatch(int indexRow, int dataRow, int32_t entry, int32_t extra,
                      std::span<const uint8_t> data) {
    // Rows that tests mark present without a mapped file have nothing on disk to keep.
    if (!g_DataFileMapping[indexRow] || !g_DataFileMapping[dataRow]) return false;
    const char* indexName = g_DataFileTable[indexRow].name;
    const char* dataName = g_DataFileTable[dataRow].name;
    PatchedFile files[2] = {{GetDataFilePath(dataName), PatchedCopyPath(dataName), {}},
                            {GetDataFilePath(indexName), PatchedCopyPath(indexName), {}}};
    if (!PreparePatchTargets(files, PairCopyState(indexRow, dataRow))) return false;
    const std::string& dataTarget = files[0].target;
    const std::string& indexTarget = files[1].target;

    std::string index;
    if (!ReadWholeFile(indexTarget, index)) return false;
    index.resize(index.size() - index.size() % kIndexEntrySize);
    const size_t at = static_cast<size_t>(entry) * kIndexEntrySize;
    // Entries between the old end and this one stand empty.
    while (index.size() < at + kIndexEntrySize) {
        const size_t empty = index.size();
        index.resize(empty + kIndexEntrySize);
        PutS32LE(index, empty, -1);
        PutS32LE(index, empty + 4, 0);
        PutS32LE(index, empty + 8, 0);
    }
    int32_t offset = -1;
    const auto length = static_cast<int32_t>(data.size());
    if (length > 0) {
        std::error_code ec;
        const uintmax_t end = std::filesystem::file_size(dataTarget, ec);
        if (ec || end + static_cast<uintmax_t>(length) > static_cast<uintmax_t>(INT32_MAX)) return false;
        const int mode = platform::GetFileMode(dataTarget);
        if (!platform::AppendToFile(dataTarget,
                                    std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                    mode < 0 ? 0644 : static_cast<unsigned>(mode), true))
            return false;
        offset = static_cast<int32_t>(end);
    }
    PutS32LE(index, at, offset);
    PutS32LE(index, at + 4, offset < 0 ? 0 : length);
    PutS32LE(index, at + 8, extra);
    const int mode = platform::GetFileMode(indexTarget);
    return platform::ReplaceFileContents(indexTarget, index, mode < 0 ? 0644 : static_cast<unsigned>(mode));
}

const char* const kAnimInfoDamagedMessage =
    "Your \"animinfo.mul\" file is corrupted!\nYou will need to recopy it from the original CD.\n\n"
    "Defaulting settings temporarily...";

bool IsDataRow(int row) {
    return row >= 0 && row < kDataFileCount;
}

std::span<const uint8_t> RowBytes(int row) {
    if (!IsDataRow(row) || !g_DataFileMapping[row] || !g_DataFileBase[row]) return {};
    return g_DataFileMapping[row]->GetBytes();
}

// The animation set asked for by the selector, when both of its files are there.
void ApplyAnimationSetRedirection(int& indexRow, int& dataRow) {
    static const int kSetRows[3][2] = {
        {kRowAnim2Idx, kRowAnim2}, {kRowAnim3Idx, kRowAnim3}, {kRowAnim4Idx, kRowAnim4}};
    if (indexRow != kRowAnimIdx || g_AnimFileSetSelector < 1 || g_AnimFileSetSelector > 3) return;
    const int* rows = kSetRows[g_AnimFileSetSelector - 1];
    if (!g_DataFileTable[rows[0]].present || !g_DataFileTable[rows[1]].present) return;
    indexRow = rows[0];
    dataRow = rows[1];
    g_AnimFileSetSelector = 0;
}

void SetDefaultAnimInfo(AnimInfoRecord& record) {
    record = {4, 2};
}

} // namespace

void BuildCacheFilePath() {
    // The mappings start empty; when some were open they are gone now, so the files count
    // as not opened and the next OpenDataFiles maps them again.
    for (int row = 0; row < kDataFileCount; ++row) {
        g_DataFileBase[row] = nullptr;
        g_DataFileMapping[row].reset();
        g_DataFileTable[row].present = false;
    }
    g_DataFilesOpened = false;
    // One cache file per user: a single instance runs at a time, and the installation is
    // never written.
    std::string dir = platform::UserDataDir();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    g_CacheFilePath = dir + "cache0.qm";
}

void OpenDataFiles() {
    if (g_DataFilesOpened) return;
    g_DataFilesOpened = true;
    const std::vector<std::string> paths = ChooseRowReadPaths();
    for (int row = 0; row < kDataFileCount; ++row) {
        DataFileEntry& entry = g_DataFileTable[row];
        if (FILE* file = std::fopen(paths[row].c_str(), "rb")) {
            entry.present = true;
            std::fclose(file);
        } else {
            entry.present = false;
            if (entry.required)
                ReportFatal(
                    "Failed to open '%s' from HD using a maximum install. Either this file is not readable, "
                    "your system needs to be rebooted, or the file does not exist and you either need to "
                    "reinstall or switch to a non-maximum install.\n",
                    entry.name);
        }
    }
    for (int row = 0; row < kDataFileCount; ++row) {
        g_DataFileMapping[row] = std::make_unique<CMappedFile>(paths[row]);
        g_DataFileBase[row] = g_DataFileMapping[row]->Map(g_DataFileTable[row].required);
    }
}

void CloseDataFiles() {
    for (int row = 0; row < kDataFileCount; ++row) {
        g_DataFileBase[row] = nullptr;
        g_DataFileMapping[row].reset();
        g_DataFileTable[row].present = false;
    }
    g_DataPatches.clear();
    g_DataPatchStore.clear();
    g_DataPatchBytes = 0;
    g_AnimFileSetSelector = 0;
    g_DataFilesOpened = false;
    if (!g_CacheFilePath.empty()) {
        std::error_code ec;
        std::filesystem::remove(g_CacheFilePath, ec);
        g_CacheFilePath.clear();
    }
}

const uint8_t* GetIndexedData(int indexRow, int dataRow, int32_t entry, int32_t* length, int32_t* extra) {
    if (!IsDataRow(indexRow) || !IsDataRow(dataRow)) return nullptr;
    if (!g_DataFileTable[indexRow].present || !g_DataFileTable[dataRow].present) return nullptr;
    ApplyAnimationSetRedirection(indexRow, dataRow);
    if (g_AppExiting) {
        if (length) *length = 0;
        return nullptr;
    }

    auto patch = g_DataPatches.find({indexRow, dataRow, entry});
    if (patch != g_DataPatches.end()) {
        if (length) *length = patch->second.length;
        if (extra) *extra = patch->second.extra;
        return patch->second.data;
    }

    std::span<const uint8_t> index = RowBytes(indexRow);
    if (entry < 0 || (static_cast<uint64_t>(entry) + 1) * kIndexEntrySize > index.size()) return nullptr;
    CByteReader reader(index.subspan(static_cast<size_t>(entry) * kIndexEntrySize, kIndexEntrySize));
    int32_t offset = reader.S32LE();
    int32_t size = reader.S32LE();
    int32_t extraWord = reader.S32LE();
    if (length) *length = size;
    if (extra) *extra = extraWord;

    std::span<const uint8_t> data = RowBytes(dataRow);
    if (offset < 0 || size <= 0 ||
        static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > data.size()) {
        if (length) *length = 0;
        return nullptr;
    }
    return data.data() + offset;
}

const uint8_t* GetDataRecord(int row, uint32_t record) {
    if (!IsDataRow(row) || !g_DataFileTable[row].present) return nullptr;
    int32_t recordSize = g_DataFileTable[row].recordSize;
    std::span<const uint8_t> bytes = RowBytes(row);
    if (recordSize <= 0 ||
        (static_cast<uint64_t>(record) + 1) * static_cast<uint64_t>(recordSize) > bytes.size())
        return nullptr;
    return bytes.data() + static_cast<size_t>(record) * static_cast<size_t>(recordSize);
}

size_t GetDataFileSize(int row) {
    return RowBytes(row).size();
}

bool WriteDataPatch(int indexRow, int dataRow, int32_t entry, int32_t extra, std::span<const uint8_t> data,
                    int32_t length) {
    if (!IsDataRow(indexRow) || !IsDataRow(dataRow)) return false;
    if (!g_DataFileTable[indexRow].present || !g_DataFileTable[dataRow].present) return false;
    if (entry < 0 || entry > kMaxDataPatchEntry) return false;
    if (length < 1) {
        PersistDataPatch(indexRow, dataRow, entry, extra, {});
        g_DataPatches[{indexRow, dataRow, entry}] = {nullptr, 0, extra};
        return true;
    }
    if (static_cast<size_t>(length) > data.size()) return false;
    if (g_DataPatchBytes + static_cast<size_t>(length) > kMaxDataPatchBytes) return false;
    PersistDataPatch(indexRow, dataRow, entry, extra, data.first(static_cast<size_t>(length)));
    g_DataPatchStore.emplace_back(data.begin(), data.begin() + length);
    g_DataPatchBytes += static_cast<size_t>(length);
    g_DataPatches[{indexRow, dataRow, entry}] = {g_DataPatchStore.back().data(), length, extra};
    return true;
}

std::string FindPatchedFile(std::string_view name) {
    const std::string installed = LocateOnSearchPaths(name);
    const std::string copy = PatchedCopyPath(name);
    const CopyState state = FileCopyState(copy, installed, 0);
    if (state == CopyState::Damaged) ReportDamagedCopies(std::string(name).c_str());
    return state == CopyState::Whole ? copy : installed;
}

bool WritePatchedFile(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes) {
    PatchedFile file{LocateOnSearchPaths(name), PatchedCopyPath(name), {}};
    if (!PreparePatchTargets(std::span(&file, 1), FileCopyState(file.copy, file.installed, 0))) return false;
    // Written in place: the file is read only at start-up and never mapped, and replacing it
    // whole for each patched group would write the whole file again for every group.
    return platform::WriteFileAt(file.target, offset,
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SetInstallationWritableProbe(bool (*probe)(const std::string& path)) {
    g_InstallWritableProbe = probe;
}

void SelectAnimationFileSet(int set) {
    g_AnimFileSetSelector = static_cast<uint8_t>(set);
}

void LoadAnimInfo() {
    FILE* file = OpenFileOnSearchPaths("animinfo.mul", "rb");
    if (!file) {
        for (AnimInfoRecord& record : g_AnimInfo)
            SetDefaultAnimInfo(record);
        return;
    }
    uint8_t bytes[kAnimInfoCount * 2] = {};
    ReadOpenFile(bytes, 1, sizeof bytes, file);
    bool damaged = false;
    for (int i = 0; i < kAnimInfoCount; ++i) {
        g_AnimInfo[i] = {bytes[2 * i], bytes[2 * i + 1]};
        if (g_AnimInfo[i].stepTiming == 0 || g_AnimInfo[i].otherStepTiming == 0) {
            SetDefaultAnimInfo(g_AnimInfo[i]);
            damaged = true;
        }
    }
    if (damaged)
        platform::ShowMessageBox(kAnimInfoDamagedMessage, "File Error", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
    CloseOpenFile(file);
}
