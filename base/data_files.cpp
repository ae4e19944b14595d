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

std::string PatchedCopyPath(const char* name) {
    const std::string folder = PatchedCopyFolder();
    return folder.empty() ? std::string() : folder + name;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The file a row reads: the user's patched copy when there is one, else the installed file.
std::string ReadPathOf(const char* name) {
    const std::string copy = PatchedCopyPath(name);
    return FileExists(copy) ? copy : GetDataFilePath(name);
}

bool IsWritable(const std::string& path) {
    if (g_InstallWritableProbe) return g_InstallWritableProbe(path);
    return platform::IsWritablePath(path);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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

// Makes a patch last: its data and its index entry go into the files the pair is read from
// at the next start. The installation's own files take it where they can be written, else
// (the safe form) the user's copies of the pair, which are read in their place from then on.
// The data is always appended and the index replaced whole through a temporary file: the
// bytes of the mapped files never change under a reader, and a crash leaves either the old
// index or the new one, never an entry pointing at half-written data.
bool PersistDataPatch(int indexRow, int dataRow, int32_t entry, int32_t extra,
                      std::span<const uint8_t> data) {
    // Rows that tests mark present without a mapped file have nothing on disk to keep.
    if (!g_DataFileMapping[indexRow] || !g_DataFileMapping[dataRow]) return false;
    const std::string indexSource = g_DataFileMapping[indexRow]->GetPath();
    const std::string dataSource = g_DataFileMapping[dataRow]->GetPath();
    if (!FileExists(indexSource) || !FileExists(dataSource)) return false;
    const char* indexName = g_DataFileTable[indexRow].name;
    const char* dataName = g_DataFileTable[dataRow].name;
    const std::string indexCopy = PatchedCopyPath(indexName), dataCopy = PatchedCopyPath(dataName);

    std::string indexTarget, dataTarget;
    const bool copied = FileExists(indexCopy) || FileExists(dataCopy);
    if (!copied && IsWritable(indexSource) && IsWritable(dataSource) && IsWritable(FolderOf(indexSource))) {
        indexTarget = indexSource;
        dataTarget = dataSource;
    } else {
        if (indexCopy.empty() || dataCopy.empty()) return false;
        std::error_code ec;
        std::filesystem::create_directories(FolderOf(indexCopy), ec);
        // The data copy first: until the index copy exists, the installed index is read,
        // whose offsets mean the same in the copy.
        if (!FileExists(dataCopy) && !platform::ReplaceFileWithCopy(dataCopy, dataSource, 0644)) return false;
        indexTarget = indexCopy;
        dataTarget = dataCopy;
    }

    std::string index;
    if (!ReadWholeFile(FileExists(indexTarget) ? indexTarget : indexSource, index)) return false;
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
    const int mode = platform::GetFileMode(FileExists(indexTarget) ? indexTarget : indexSource);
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
    for (DataFileEntry& entry : g_DataFileTable) {
        std::string path = ReadPathOf(entry.name);
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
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
        g_DataFileMapping[row] = std::make_unique<CMappedFile>(ReadPathOf(g_DataFileTable[row].name));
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
