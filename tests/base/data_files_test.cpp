/*
 * Runs the data file layer on a made installation and checks what lookups, patches and damaged
 * files give. A test usually changes files first, then calls BuildCacheFilePath and OpenDataFiles,
 * and after that reads entries through a pair of index and data rows with GetIndexedData, or
 * fixed-size records of one row with GetDataRecord. The state lies in global tables indexed by
 * row. Closing and then repeating the two opening calls stands for a restart of the program, which
 * separates patches that reached the disk from those held only in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/data_file_paths.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/files_test_environment.h"
#include "base/mapped_file.h"
#include "base/reports.h"
#include "support/fatal_trap.h"
#include "support/message_box_recorder.h"
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"

namespace {

// Each test gets its own installation, so it may delete or damage files freely.
class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override { installDir = env.MakeSyntheticInstallation(); }

    // Replaces one file of the installation before the data files are opened.
    void WriteInstalled(const char* name, std::span<const uint8_t> bytes) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(WriteFileBytes(std::filesystem::path(installDir) / name, bytes));
    }

    CFilesTestEnvironment env;
    std::string installDir;
};

TEST_F(DataFilesTest, SyntheticInstallationMapsEveryDataFileQuietly) {
    ASSERT_FALSE(installDir.empty());
    CMessageBoxRecorder boxes;
    BuildCacheFilePath();
    OpenDataFiles();
    for (int row = 0; row < kDataFileCount; ++row) {
        // Required rows must be there, while optional ones may be missing as long as flag and
        // pointer agree.
        if (g_DataFileTable[row].required) {
            EXPECT_TRUE(g_DataFileTable[row].present) << g_DataFileTable[row].name;
            EXPECT_NE(g_DataFileBase[row], nullptr) << g_DataFileTable[row].name;
        }
        // A file that is there but empty can be present without a base pointer, as skills.mul is
        // in a later test, so this also shows that no made file is in that state.
        EXPECT_EQ(g_DataFileTable[row].present, g_DataFileBase[row] != nullptr) << g_DataFileTable[row].name;
    }
    // The first facet's patch files are there, the other facets have none.
    EXPECT_TRUE(g_DataFileTable[17].present && g_DataFileTable[18].present && g_DataFileTable[27].present);
    EXPECT_FALSE(g_DataFileTable[19].present || g_DataFileTable[32].present ||
                 g_DataFileTable[kRowAnim2Idx].present);
    EXPECT_TRUE(boxes.Boxes().empty());

    // The outputs start at -7 so that a lookup that fails to write them shows up.
    int32_t length = -7, extra = -7;
    const uint8_t* gump = GetIndexedData(kRowGumpIdx, kRowGumpArt, 1, &length, &extra);
    ASSERT_NE(gump, nullptr);
    // The extra value packs two 16-bit numbers, here 200 in the high half and 150 in the low half,
    // together 13107350.
    EXPECT_EQ(extra, (200 << 16) | 150);
    EXPECT_GT(length, 150 * 4);
    EXPECT_NE(GetDataRecord(kRowMap0, 0), nullptr);
}

TEST_F(DataFilesTest, BuildingTheCachePathAfterAnOpenLetsTheFilesBeMappedAgain) {
    ASSERT_FALSE(installDir.empty());
    BuildCacheFilePath();
    OpenDataFiles();
    ASSERT_NE(GetIndexedData(kRowGumpIdx, kRowGumpArt, 1, nullptr, nullptr), nullptr);
    // The mappings are dropped: nothing may still count as present or opened.
    BuildCacheFilePath();
    // The same lookup gave data before the second BuildCacheFilePath. It must now give null and
    // not a pointer into a mapping that is gone.
    EXPECT_EQ(GetIndexedData(kRowGumpIdx, kRowGumpArt, 1, nullptr, nullptr), nullptr);
    for (int row = 0; row < kDataFileCount; ++row)
        EXPECT_FALSE(g_DataFileTable[row].present) << g_DataFileTable[row].name;
    OpenDataFiles();
    EXPECT_NE(GetIndexedData(kRowGumpIdx, kRowGumpArt, 1, nullptr, nullptr), nullptr);
    EXPECT_NE(GetDataRecord(kRowMap0, 0), nullptr);
    CloseDataFiles();
}

TEST_F(DataFilesTest, CachePathIsPerUserAndDeletedAtClose) {
    BuildCacheFilePath();
    // Searching backwards from position 0 can match only at the start, so npos means that the path
    // does not begin with the installation folder.
    EXPECT_EQ(g_CacheFilePath.rfind(installDir, 0), std::string::npos);
    EXPECT_NE(g_CacheFilePath.find("cache0.qm"), std::string::npos);
    std::string cache = g_CacheFilePath;
    // The stream is a temporary and closes at the end of this statement, so the file is on disk
    // before CloseDataFiles has to delete it.
    std::ofstream(cache) << "x";
    CloseDataFiles();
    EXPECT_FALSE(std::filesystem::exists(cache));
}

TEST_F(DataFilesTest, MissingRequiredFileEndsTheProgramNamingIt) {
    // The file has to go before the open, which is where its absence is noticed.
    std::filesystem::remove(std::filesystem::path(installDir) / "texmaps.mul");
    CFatalTrap trap;
    BuildCacheFilePath();
    // The trap catches the fatal exit, so the test goes on and can compare the message.
    EXPECT_FATAL_EXIT(OpenDataFiles());
    EXPECT_EQ(trap.LastFatalText(), "Failed to open 'texmaps.mul' from HD using a maximum install. Either "
                                    "this file is not readable, your "
                                    "system needs to be rebooted, or the file does not exist and you either "
                                    "need to reinstall or switch to a "
                                    "non-maximum install.\n");
}

TEST_F(DataFilesTest, EmptyFilesShowTheMappingBoxOnlyWhenRequired) {
    WriteInstalled("skills.mul", {});
    WriteInstalled("stadif0.mul", {});
    CMessageBoxRecorder boxes;
    BuildCacheFilePath();
    OpenDataFiles();
    // Two files are empty but only one box appears: skills.mul is required, stadif0.mul is
    // optional and stays quiet.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "File Error");
    std::string expected = "Failed to create mapping for file " + GetDataFilePath("skills.mul") + ": Error ";
    // Only the text up to "Error " is compared; what follows it is left open.
    EXPECT_EQ(boxes.Boxes()[0].text.rfind(expected, 0), 0u) << boxes.Boxes()[0].text;
    EXPECT_EQ(g_DataFileBase[kRowSkills], nullptr);
    // The present flag stays set although nothing is mapped, so code that reads the data has to
    // check the base pointer and not the flag.
    EXPECT_TRUE(g_DataFileTable[kRowSkills].present);
    int32_t length = 0, extra = 0;
    EXPECT_EQ(GetIndexedData(kRowSkillsIdx, kRowSkills, 0, &length, &extra), nullptr);
}

TEST_F(DataFilesTest, HostileIndexEntriesReadAsNoData) {
    CIndexedFileBuilder art;
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    art.AppendData(ten);
    // The data is ten bytes long. An entry is good when its offset is not negative, its length is
    // above zero and its end is at most 10: offset 2 with length 8 ends at 10 and passes, offset 9
    // with length 2 ends at 11 and fails. For offset 1 with length INT_MAX the sum no longer fits
    // in 32 signed bits, so the end has to be checked without overflow.
    struct Entry {
        int32_t offset, length;
        bool valid;
    } const entries[] = {
        {0, 10, true},       {2, 8, true},        {-1, 5, false},      {-2, 5, false},
        {10, 1, false},      {9, 2, false},       {0, -1, false},      {0, 0, false},
        {INT_MAX, 1, false}, {1, INT_MAX, false}, {5, INT_MIN, false},
    };
    for (uint32_t i = 0; i < std::size(entries); ++i)
        art.SetRawEntry(i, entries[i].offset, entries[i].length, 0x1234 + static_cast<int32_t>(i));
    ASSERT_TRUE(art.Write(std::filesystem::path(installDir) / "artidx.mul",
                          std::filesystem::path(installDir) / "art.mul"));
    BuildCacheFilePath();
    OpenDataFiles();

    for (uint32_t i = 0; i < std::size(entries); ++i) {
        int32_t length = -7, extra = -7;
        const uint8_t* data = GetIndexedData(kRowArtIdx, kRowArt, static_cast<int32_t>(i), &length, &extra);
        // The extra value is handed out even when the entry's data is refused; only the pointer
        // and the length say that there is none.
        EXPECT_EQ(extra, 0x1234 + static_cast<int32_t>(i)) << i;
        if (entries[i].valid) {
            ASSERT_NE(data, nullptr) << i;
            EXPECT_EQ(length, entries[i].length);
            EXPECT_EQ(data[0], ten[entries[i].offset]);
            // Both good entries end at the tenth byte, so their last byte is 10 whatever their
            // offset.
            EXPECT_EQ(data[length - 1], 10);
        } else {
            EXPECT_EQ(data, nullptr) << i;
            EXPECT_EQ(length, 0) << i;
        }
    }
    // Entries outside the index leave the outputs as the caller set them.
    for (int32_t outside : {static_cast<int32_t>(std::size(entries)), -1, INT_MAX}) {
        // Eleven entries were written, so 11 is the first number outside. Unlike a bad entry
        // within the index, which sets the length to 0, these leave both outputs at -7.
        int32_t length = -7, extra = -7;
        EXPECT_EQ(GetIndexedData(kRowArtIdx, kRowArt, outside, &length, &extra), nullptr);
        EXPECT_EQ(length, -7);
        EXPECT_EQ(extra, -7);
    }
    // Row numbers are checked as well: -1 lies before the first and kDataFileCount just past the
    // last. Null is accepted for both outputs.
    EXPECT_EQ(GetIndexedData(-1, kRowArt, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetIndexedData(kRowArtIdx, kDataFileCount, 0, nullptr, nullptr), nullptr);
}

TEST_F(DataFilesTest, FixedRecordsMustLieWhollyInsideTheFile) {
    // Two whole blocks and 100 bytes of a third: record 1 is the last that fits, and record 2
    // begins inside the file but does not end there.
    std::vector<uint8_t> map(2 * kMapBlockSize + 100, 0x11);
    WriteInstalled("map0.mul", map);
    BuildCacheFilePath();
    OpenDataFiles();
    EXPECT_EQ(GetDataRecord(kRowMap0, 1), g_DataFileBase[kRowMap0] + kMapBlockSize);
    EXPECT_EQ(GetDataRecord(kRowMap0, 2), nullptr);
    // In 32-bit arithmetic this record's offset would wrap to one record short of 2^32 and its end
    // to 0, which would look as if it lay inside the file.
    EXPECT_EQ(GetDataRecord(kRowMap0, UINT32_MAX), nullptr);
    EXPECT_EQ(GetDataRecord(kRowArt, 0), nullptr); // variable-length data has no records
    EXPECT_EQ(GetDataRecord(32, 0), nullptr);      // absent facet map
}

TEST_F(DataFilesTest, AnimationSetRedirection) {
    // Fills entry 0 of a set with a marker byte of its own, so the first byte read tells which set
    // answered.
    auto writeSet = [&](const char* index, const char* data, uint8_t marker) {
        CIndexedFileBuilder set;
        const uint8_t bytes[4] = {marker, marker, marker, marker};
        set.SetEntry(0, bytes);
        ASSERT_TRUE(
            set.Write(std::filesystem::path(installDir) / index, std::filesystem::path(installDir) / data));
    };
    writeSet("anim.idx", "anim.mul", 0xA1);
    writeSet("anim2.idx", "anim2.mul", 0xA2);
    writeSet("anim4.idx", "anim4.mul", 0xA4);
    BuildCacheFilePath();
    OpenDataFiles();
    // Asks for the base set's rows each time; another set answers only through a pending request.
    // Null becomes 0, which is none of the markers.
    auto lookup = [] {
        int32_t length = 0, extra = 0;
        const uint8_t* data = GetIndexedData(kRowAnimIdx, kRowAnim, 0, &length, &extra);
        return data ? data[0] : 0;
    };

    struct Case {
        int set;
        uint8_t first, second;
        uint8_t selectorAfter;
    } const cases[] = {
        {1, 0xA2, 0xA1, 0}, // set 2 files present: used once
        {2, 0xA1, 0xA1, 2}, // set 3 files absent: the request stays and the base set is used
        {3, 0xA4, 0xA1, 0},
    };
    for (const Case& c : cases) {
        // The second case leaves its request pending, so the selector is cleared before each case.
        g_AnimFileSetSelector = 0;
        SelectAnimationFileSet(c.set);
        // A request for set n is answered from the files numbered n + 1. The first lookup uses it
        // up and the second is back at the base set, except for set 2, whose files are missing and
        // whose request stays.
        EXPECT_EQ(lookup(), c.first) << c.set;
        EXPECT_EQ(lookup(), c.second) << c.set;
        EXPECT_EQ(g_AnimFileSetSelector, c.selectorAfter) << c.set;
    }
    // Other rows never take the request.
    g_AnimFileSetSelector = 1;
    int32_t length = 0, extra = 0;
    EXPECT_NE(GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra), nullptr);
    EXPECT_EQ(g_AnimFileSetSelector, 1);
}

TEST_F(DataFilesTest, LookupsGiveNothingWhileExiting) {
    BuildCacheFilePath();
    OpenDataFiles();
    // The files are still mapped and this entry normally has data, so the null and the cleared
    // length come from the flag alone.
    g_AppExiting = 1;
    int32_t length = 99, extra = 0;
    EXPECT_EQ(GetIndexedData(kRowGumpIdx, kRowGumpArt, 1, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(DataFilesTest, PatchesHoldAtOnceAndKeepEarlierPointers) {
    BuildCacheFilePath();
    OpenDataFiles();
    const std::vector<uint8_t> artIndexBefore =
        ReadFileBytes(std::filesystem::path(installDir) / "artidx.mul");
    const std::vector<uint8_t> artBefore = ReadFileBytes(std::filesystem::path(installDir) / "art.mul");

    int32_t length = 0, extra = 0;
    const uint8_t* original = GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra);
    ASSERT_NE(original, nullptr);
    // A copy of the bytes, taken before any patch, to compare with what the old pointer shows
    // later.
    const std::vector<uint8_t> originalBytes(original, original + length);

    std::vector<uint8_t> bigger(3000, 0x5A);
    // The call takes the index row, the data row, the entry, the extra value, the bytes and the
    // length to use from them.
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 1, 77, bigger, 3000));
    const uint8_t* patched = GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra);
    ASSERT_NE(patched, nullptr);
    EXPECT_EQ(length, 3000);
    EXPECT_EQ(extra, 77);
    EXPECT_EQ(patched[2999], 0x5A);

    // A patch of length 0 empties the entry: lookups give null and length 0 but still hand out the
    // new extra value.
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 1, 78, {}, 0));
    EXPECT_EQ(GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(extra, 78);

    // Both earlier pointers still read what they read before.
    EXPECT_EQ(std::vector<uint8_t>(original, original + originalBytes.size()), originalBytes);
    EXPECT_EQ(patched[0], 0x5A);

    // A patch for an entry past the end of the index is held as well.
    ASSERT_TRUE(WriteDataPatch(kRowMultiIdx, kRowMulti, 500, 0, bigger, 12));
    EXPECT_NE(GetIndexedData(kRowMultiIdx, kRowMulti, 500, &length, &extra), nullptr);
    EXPECT_EQ(length, 12);

    // Lengths beyond the message and entry numbers out of range are refused.
    EXPECT_FALSE(WriteDataPatch(kRowArtIdx, kRowArt, 2, 0, bigger, 3001));
    EXPECT_FALSE(WriteDataPatch(kRowArtIdx, kRowArt, -1, 0, bigger, 10));
    EXPECT_FALSE(WriteDataPatch(kRowArtIdx, kRowArt, kMaxDataPatchEntry + 1, 0, bigger, 10));
    EXPECT_FALSE(WriteDataPatch(kRowArtIdx, 32, 0, 0, bigger, 10)); // absent data file
    // The refused patch for entry 2 has left its data in place.
    EXPECT_NE(GetIndexedData(kRowArtIdx, kRowArt, 2, &length, &extra), nullptr);

    // The bytes that were mapped are never written over: the data went to the end.
    const std::vector<uint8_t> artAfter = ReadFileBytes(std::filesystem::path(installDir) / "art.mul");
    // The data file may only grow, and its old bytes must come first and unchanged. The index, in
    // contrast, has to differ, because the entries now point to the new data.
    ASSERT_GE(artAfter.size(), artBefore.size());
    EXPECT_TRUE(std::equal(artBefore.begin(), artBefore.end(), artAfter.begin()));
    EXPECT_NE(ReadFileBytes(std::filesystem::path(installDir) / "artidx.mul"), artIndexBefore);
}

// A patch lasts to the next start: written into the installation where it can be, else into
// the user's copies of the pair, which the next start reads in place of the installed files
// (and later patches go to as well). No temporary file is left behind.
TEST_F(DataFilesTest, APatchIsReadBackAfterTheDataFilesStartAgain) {
    // Being static, the flag can be read by the probe without a capture, and the test switches the
    // installation between writable and read-only by assigning it.
    static bool s_Writable = true;
    SetInstallationWritableProbe([](const std::string&) { return s_Writable; });
    const std::filesystem::path install(installDir);
    const std::filesystem::path userData = env.Home().Path() / "data";
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable installation" : "read-only installation");
        CFilesTestEnvironment::UseInstallation(installDir);
        s_Writable = writable;
        std::error_code ec;
        // Copies from an earlier round would be read in place of the installed pair, so each round
        // starts without them.
        std::filesystem::remove_all(userData, ec);
        const std::vector<uint8_t> indexBefore = ReadFileBytes(install / "artidx.mul");
        const std::vector<uint8_t> dataBefore = ReadFileBytes(install / "art.mul");
        const size_t entries = indexBefore.size() / kIndexEntrySize;
        // Entries 1 and 2 are patched and entry 3 is the untouched neighbour, so the index must
        // hold at least four.
        ASSERT_GT(entries, 3u);

        BuildCacheFilePath();
        OpenDataFiles();
        std::vector<uint8_t> patch(1500);
        // The pattern starts at 1 in the first round and at 2 in the second, so bytes left over
        // from one round cannot pass for the other's.
        for (size_t i = 0; i < patch.size(); ++i)
            patch[i] = static_cast<uint8_t>(i * 7 + (writable ? 1 : 2));
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 1, 41, patch, 1500));
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 2, 42, {}, 0));
        // Past the end of the index: the entries between stand empty.
        const auto far = static_cast<int32_t>(entries + 5);
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, far, 43, patch, 16));

        // The client's data layer shut down and started again.
        CloseDataFiles();
        BuildCacheFilePath();
        OpenDataFiles();
        int32_t length = 0, extra = 0;
        const uint8_t* read = GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(length, 1500);
        EXPECT_EQ(extra, 41);
        EXPECT_EQ(std::vector<uint8_t>(read, read + 1500), patch);
        EXPECT_EQ(GetIndexedData(kRowArtIdx, kRowArt, 2, &length, &extra), nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(extra, 42);
        read = GetIndexedData(kRowArtIdx, kRowArt, far, &length, &extra);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(read, read + 16),
                  std::vector<uint8_t>(patch.begin(), patch.begin() + 16));
        EXPECT_EQ(extra, 43);
        EXPECT_EQ(GetIndexedData(kRowArtIdx, kRowArt, far - 1, &length, nullptr), nullptr);
        EXPECT_NE(GetIndexedData(kRowArtIdx, kRowArt, 3, &length, nullptr), nullptr) << "others untouched";

        // Where it went.
        const std::string artMapped = g_DataFileMapping[kRowArt]->GetPath();
        // The mapped paths tell which pair is in use: the installed one in the writable round, the
        // user's copies in the other.
        const std::string indexMapped = g_DataFileMapping[kRowArtIdx]->GetPath();
        if (writable) {
            EXPECT_EQ(indexMapped, (install / "artidx.mul").string());
            EXPECT_NE(ReadFileBytes(install / "artidx.mul"), indexBefore);
        } else {
            EXPECT_EQ(ReadFileBytes(install / "artidx.mul"), indexBefore) << "the installation is left alone";
            EXPECT_EQ(ReadFileBytes(install / "art.mul"), dataBefore);
            EXPECT_EQ(indexMapped.rfind(userData.string(), 0), 0u) << indexMapped;
            EXPECT_EQ(artMapped.rfind(userData.string(), 0), 0u) << artMapped;
            // Later patches go to the copies even once the installation could be written.
            s_Writable = true;
            // Entry 3 goes into the same copies as the patch of entry 1. After the restart both
            // must be there, and the installed index must still be unchanged.
            ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 3, 44, patch, 8));
            CloseDataFiles();
            BuildCacheFilePath();
            OpenDataFiles();
            EXPECT_EQ(ReadFileBytes(install / "artidx.mul"), indexBefore);
            ASSERT_NE(GetIndexedData(kRowArtIdx, kRowArt, 3, &length, &extra), nullptr);
            EXPECT_EQ(extra, 44);
            ASSERT_NE(GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra), nullptr);
            EXPECT_EQ(extra, 41);
        }
        // In the writable round the user folder may not exist; with the error code the iterator is
        // then simply at its end and does not throw.
        for (const auto& folder : {install, userData})
            for (const auto& file : std::filesystem::recursive_directory_iterator(folder, ec))
                EXPECT_NE(file.path().extension(), ".tmp") << file.path();
        // The files are closed before they are put back, so none is replaced while it is mapped.
        CloseDataFiles();
        // Back to the installation as it was for the next round.
        WriteInstalled("artidx.mul", indexBefore);
        WriteInstalled("art.mul", dataBefore);
    }
    // The probe is global and would otherwise carry over to the tests that follow.
    SetInstallationWritableProbe(nullptr);
}

// A patch the disk cannot take (a data file that would pass the 2 GB its offsets reach, or
// rows without files behind them) still holds for the run.
TEST_F(DataFilesTest, APatchThatCannotBeWrittenStillHoldsForTheRun) {
    BuildCacheFilePath();
    OpenDataFiles();
    const std::vector<uint8_t> indexBefore = ReadFileBytes(std::filesystem::path(installDir) / "artidx.mul");
    // A sparse data file just short of the limit.
    std::filesystem::resize_file(std::filesystem::path(installDir) / "art.mul", 0x7FFFFFF0);
    // The file now ends at 0x7FFFFFF0, 16 bytes below 2^31. Another 64 bytes would end at
    // 2147483696, beyond what a signed 32-bit offset can reach, so the patch cannot be added to
    // the file.
    std::vector<uint8_t> patch(64, 9);
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 1, 5, patch, 64));
    int32_t length = 0;
    const uint8_t* read = GetIndexedData(kRowArtIdx, kRowArt, 1, &length, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(length, 64);
    // The index on disk must stay as it was too; an entry written without its data would be wrong
    // after a restart.
    EXPECT_EQ(ReadFileBytes(std::filesystem::path(installDir) / "artidx.mul"), indexBefore);
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(installDir) / "art.mul"), 0x7FFFFFF0u);
    CloseDataFiles();
}

// The user's copy of a file of the art pair after a patch into a read-only installation.
std::filesystem::path FindCopy(const std::filesystem::path& userData, const char* name) {
    // With the error code a missing folder yields no files and does not throw, so the caller gets
    // an empty path, just as when no name matches.
    std::error_code ec;
    for (const auto& file : std::filesystem::recursive_directory_iterator(userData, ec))
        if (file.path().filename() == name) return file.path();
    return {};
}

// A patched copy that cannot be read whole must not hide the installation's good pair: the
// installed pair is read (no "Failed to create mapping", no missing art), and one report line
// says so, however many files of the pair are damaged. The next patch makes the copies anew.
TEST_F(DataFilesTest, ADamagedPatchedCopyGivesWayToTheInstalledPair) {
    // With the installation reported as read-only, each patch in this test goes to the user's
    // copies.
    SetInstallationWritableProbe([](const std::string&) { return false; });
    const std::filesystem::path install(installDir);
    const std::filesystem::path userData = env.Home().Path() / "data";
    const uintmax_t installedData = std::filesystem::file_size(install / "art.mul");
    std::vector<ReportRecord> reports;
    SetReportSink([&](const ReportRecord& record) { reports.push_back(record); });

    using Paths = const std::filesystem::path&;
    // The damage is a plain function pointer, so the lambdas in the table must not capture
    // anything; they get both paths and use what they need.
    struct Case {
        const char* what;
        void (*damage)(Paths index, Paths data);
    };
    const Case cases[] = {
        {"an empty index copy", [](Paths index, Paths) { std::filesystem::resize_file(index, 0); }},
        {"an empty data copy", [](Paths, Paths data) { std::filesystem::resize_file(data, 0); }},
        {"both copies empty",
         [](Paths index, Paths data) {
             std::filesystem::resize_file(index, 0);
             std::filesystem::resize_file(data, 0);
         }},
        {"an index copy cut inside an entry",
         [](Paths index, Paths) {
             std::filesystem::resize_file(index, std::filesystem::file_size(index) - 5);
         }},
        {"a data copy cut inside the installed data",
         [](Paths, Paths data) { std::filesystem::resize_file(data, 100); }},
        {"a data copy cut inside the patch",
         [](Paths, Paths data) {
             // The patch was added last, so cutting ten bytes off the end hits it and leaves the
             // installed part of the data whole.
             std::filesystem::resize_file(data, std::filesystem::file_size(data) - 10);
         }},
        {"an index entry past its data",
         [](Paths index, Paths data) {
             // The first four bytes of an entry are its offset, low byte first. Entry 3 is made to
             // start where the data ends, so none of its bytes exist, although both files keep
             // their sizes.
             std::vector<uint8_t> bytes = ReadFileBytes(index);
             const auto end = static_cast<uint32_t>(std::filesystem::file_size(data));
             for (int i = 0; i < 4; ++i)
                 bytes[kIndexEntrySize * 3 + i] = static_cast<uint8_t>(end >> (8 * i));
             ASSERT_TRUE(WriteFileBytes(index, bytes));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(userData, ec);
        BuildCacheFilePath();
        OpenDataFiles();
        int32_t length = 0, extra = 0;
        const uint8_t* installed = GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra);
        ASSERT_NE(installed, nullptr);
        // The bytes are copied because the pointer does not outlive the mapping that
        // CloseDataFiles drops.
        const std::vector<uint8_t> installedEntry(installed, installed + length);
        const int32_t installedExtra = extra;
        std::vector<uint8_t> patch(1500, 0x5A);
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 1, 41, patch, 1500));
        CloseDataFiles();
        const std::filesystem::path indexCopy = FindCopy(userData, "artidx.mul");
        const std::filesystem::path dataCopy = FindCopy(userData, "art.mul");
        ASSERT_FALSE(indexCopy.empty() || dataCopy.empty());
        // The copy must be longer than the installed data, which shows that it holds the patch
        // before it is damaged.
        ASSERT_GT(std::filesystem::file_size(dataCopy), installedData);
        // The damage is done while the files are closed, so the next open is the first to meet it.
        c.damage(indexCopy, dataCopy);

        reports.clear();
        CMessageBoxRecorder boxes;
        BuildCacheFilePath();
        OpenDataFiles();
        // The streamed text is evaluated only when the check fails, so an empty list of boxes is
        // not indexed.
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
        // Both rows must fall back together even if only one copy is damaged: an index describes
        // offsets in its own data file, and a mixed pair would not match.
        EXPECT_EQ(g_DataFileMapping[kRowArtIdx]->GetPath(), GetDataFilePath("artidx.mul"));
        EXPECT_EQ(g_DataFileMapping[kRowArt]->GetPath(), GetDataFilePath("art.mul"));
        const uint8_t* read = GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(read, read + length), installedEntry);
        EXPECT_EQ(extra, installedExtra);
        // Exactly one report, also in the case where both copies are empty.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find("\"artidx.mul\" and \"art.mul\""), std::string::npos)
            << reports[0].text;
        EXPECT_NE(reports[0].text.find("damaged"), std::string::npos) << reports[0].text;

        // The next patch starts the copies again from the installed pair, and lasts.
        ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 2, 42, patch, 16));
        CloseDataFiles();
        reports.clear();
        BuildCacheFilePath();
        OpenDataFiles();
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(g_DataFileMapping[kRowArt]->GetPath(), dataCopy.string());
        ASSERT_NE(GetIndexedData(kRowArtIdx, kRowArt, 2, &length, &extra), nullptr);
        EXPECT_EQ(extra, 42);
        // Entry 1 has its installed content again: the earlier patch of 1500 bytes went with the
        // damaged copies and does not come back.
        read = GetIndexedData(kRowArtIdx, kRowArt, 1, &length, &extra);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(read, read + length), installedEntry);
        CloseDataFiles();
    }
    // The sink refers to the local vector and must be gone before the test ends.
    SetReportSink({});
    SetInstallationWritableProbe(nullptr);
}

TEST_F(DataFilesTest, AnimInfo) {
    CMessageBoxRecorder boxes;
    InitFileManager();
    LoadAnimInfo();
    EXPECT_TRUE(boxes.Boxes().empty());
    // These values differ from the defaults 4 and 2, so they must come from the file.
    EXPECT_EQ(g_AnimInfo[400].stepTiming, 3);
    EXPECT_EQ(g_AnimInfo[400].otherStepTiming, 1);
    EXPECT_EQ(g_AnimInfo[10].stepTiming, 4);

    // A short file with a zero byte: every damaged record takes the defaults, one box.
    std::vector<uint8_t> damaged(1000, 7);
    // Byte 3 lies in record 1, and the zero makes that whole record take the defaults, while
    // record 0 keeps its 7. Record 999 lies past the 1000 bytes and takes the defaults too.
    damaged[3] = 0;
    WriteInstalled("animinfo.mul", damaged);
    LoadAnimInfo();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "File Error");
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Your \"animinfo.mul\" file is corrupted!\nYou will need to recopy it from the "
              "original CD.\n\nDefaulting settings temporarily...");
    EXPECT_EQ(g_AnimInfo[0].stepTiming, 7);
    EXPECT_EQ(g_AnimInfo[1].stepTiming, 4);
    EXPECT_EQ(g_AnimInfo[1].otherStepTiming, 2);
    EXPECT_EQ(g_AnimInfo[999].stepTiming, 4);

    std::filesystem::remove(std::filesystem::path(installDir) / "animinfo.mul");
    CFilesTestEnvironment::UseInstallation(installDir);
    boxes.Clear();
    LoadAnimInfo();
    // A missing file gives the same defaults as a damaged one, but without a box.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(g_AnimInfo[0].stepTiming, 4);
    EXPECT_EQ(g_AnimInfo[0].otherStepTiming, 2);
}

} // namespace
