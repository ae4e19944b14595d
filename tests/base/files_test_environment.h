// A clean file-manager world for one test: a private registry store and user data folder,
// the command line, and every base module back at its start before and after.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/base_state.h"
#include "base/command_line.h"
#include "platform/registry.h"
#include "support/temp_folder.h"
#include "tools/make_install/install_writer.h"

class CFilesTestEnvironment {
public:
    CFilesTestEnvironment() {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data) m_OldDataHome = data;
        setenv("XDG_DATA_HOME", (m_Home.Path() / "data").c_str(), 1);
        platform::SetRegistryFilePath((m_Home.Path() / "registry").string());
        Reset();
    }
    ~CFilesTestEnvironment() {
        Reset();
        SetProgramArguments(std::vector<std::string>{});
        platform::SetRegistryFilePath("");
        if (m_OldDataHome)
            setenv("XDG_DATA_HOME", m_OldDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // Forgets everything the file manager, the data files and the other base modules hold.
    static void Reset() { ResetBaseState(); }

    // The client started with "-r dir".
    static void UseInstallation(const std::string& dir) {
        Reset();
        SetProgramArguments(std::vector<std::string>{"-r", dir});
    }

    // A whole synthetic installation in a folder of this test, used with "-r".
    std::string MakeSyntheticInstallation() {
        std::string dir = (m_Home.Path() / "install").string();
        if (!WriteSyntheticInstallation(dir)) return {};
        UseInstallation(dir);
        return dir + "/";
    }

    const CTempFolder& Home() const { return m_Home; }

private:
    CTempFolder m_Home;
    std::optional<std::string> m_OldDataHome;
};
