// A private folder for the tests of the localized texts: a clean file-manager world whose
// installation ("-r") is a folder below it; the language records and choice, the cliloc table
// and the string tables are empty before and after, as the rest of base.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/file_manager.h"
#include "base/files_test_environment.h"

class CTextsTestFolder {
public:
    CTextsTestFolder() = default;
    CTextsTestFolder(const CTextsTestFolder&) = delete;
    CTextsTestFolder& operator=(const CTextsTestFolder&) = delete;

    // Files relative to the folder; parent folders are made as needed.
    void Write(const std::string& name, std::string_view text) const { m_Env.Home().Write(name, text); }
    // The folder (relative to this one) becomes the installation.
    void UseInstallation(const std::string& dir) const {
        const std::filesystem::path full = m_Env.Home().Path() / dir;
        std::filesystem::create_directories(full);
        CFilesTestEnvironment::UseInstallation(full.string() + "/");
        InitFileManager();
    }

private:
    CFilesTestEnvironment m_Env;
};
