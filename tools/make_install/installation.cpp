// The whole synthetic installation.
#include <string>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/install_writer.h"

// Fills a directory with the synthetic installation by running the writers in turn, stopping with
// false at the first that fails. The version file is removed before them and written after them,
// so a run that stops early writes no new one. Files already written by then are left in place.
bool WriteSyntheticInstallation(const std::filesystem::path& dir) {
    // With ec passed, the filesystem calls don't throw, and removing an absent version file is no
    // error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An installation left half-written by a failed run is rewritten on the next run.
    std::filesystem::remove(dir / kSyntheticVersionFile, ec);
    bool (*const kWriters[])(const std::filesystem::path&) = {
        WriteMapFiles,           WriteStaticsFiles, WriteArtFiles,        WriteAnimationFiles,
        WriteSoundFiles,         WriteTextureFiles, WriteGumpArtFiles,    WriteMultiFiles,
        WriteSkillsFiles,        WritePatchFiles,   WriteTiledataFile,    WriteAliasFiles,
        WriteBodyConversionFile, WriteAnimInfoFile, WriteClilocFiles,     WriteStringTableFiles,
        WriteLoginConfigFile,    WriteHuesFile,     WritePaletteFile,     WriteFontFiles,
        WriteAnimDataFile,       WriteLightFiles,   WriteKeyNamesFile,    WriteSpeechFile,
        WriteMusicFiles,         WriteCreditsFiles, WriteRadarColourFile, WriteCourseLandFile,
        WriteHelpIndexFile,
    };
    for (auto writer : kWriters)
        if (!writer(dir)) return false;
    if (!WriteProfessionFile(dir)) return false;
    if (!WriteHousingFiles(dir)) return false;
    if (!WriteVideoFiles(dir)) return false;
    if (!WriteStartingSettingsFiles(dir)) return false;
    // Must stay last: the version file may appear only once the writers above have succeeded.
    return WriteTextFile(dir / kSyntheticVersionFile, std::to_string(kSyntheticInstallVersion) + "\n");
}
