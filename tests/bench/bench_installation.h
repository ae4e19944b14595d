// The synthetic installation in a temporary folder of its own, its data files open and the tile
// data read, for the benchmarks that need real art and map files; the folder goes with it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/base_state.h"
#include "base/command_line.h"
#include "base/data_files.h"
#include "tools/make_install/install_writer.h"
#include "world/tile_data.h"

class CBenchInstallation {
public:
    explicit CBenchInstallation(const std::string& name) {
        m_Dir = std::filesystem::temp_directory_path() /
                ("qm-bench-" + name + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        WriteSyntheticInstallation(m_Dir);
        SetProgramArguments(std::vector<std::string>{"-r", m_Dir.string()});
        BuildCacheFilePath();
        OpenDataFiles();
        InitTiledata();
    }
    CBenchInstallation(const CBenchInstallation&) = delete;
    CBenchInstallation& operator=(const CBenchInstallation&) = delete;
    ~CBenchInstallation() {
        ResetBaseState();
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

private:
    std::filesystem::path m_Dir;
};
