// A private current folder for tests of the settings files, with the settings,
// options, languages and file manager back at their starting state.
#pragma once

#include <string>
#include <string_view>

#include "support/locale_scope.h"

class CSettingsTestFolder {
public:
    CSettingsTestFolder();
    ~CSettingsTestFolder();
    CSettingsTestFolder(const CSettingsTestFolder&) = delete;
    CSettingsTestFolder& operator=(const CSettingsTestFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // Files relative to the folder; parent folders are made as needed.
    void Write(const std::string& name, std::string_view text) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The user's settings folder: XDG_CONFIG_HOME points into this folder for
    // the test ("config/quellmoor"), so nothing of the machine's user is touched.
    std::string UserPath(const std::string& name) const;
    // Files relative to the user's settings folder.
    void WriteUser(const std::string& name, std::string_view text) const;
    std::string ReadUser(const std::string& name) const;
    bool UserExists(const std::string& name) const;
    // The folder (relative to this one) becomes the installation ("-r").
    void UseInstallation(const std::string& dir) const;
    // Uses the synthetic installation (written once per test program, read only).
    bool UseSyntheticInstallation() const;
    // The account, shard and character whose own files are used.
    void ChooseCharacter(const char* account, const char* shard, const char* character) const;

private:
    std::string m_Path;
    std::string m_PreviousFolder;
    std::optional<std::string> m_PreviousConfigHome;
};

// An empty installation for the file manager alone, with a registry store of its own, for
// tests whose windows read an optional data file: without an installation the file manager
// stops the program, and the machine's registry must never give one. Unlike
// CSettingsTestFolder it leaves every other module as the test set it.
class CEmptyTestInstallation {
public:
    CEmptyTestInstallation();
    ~CEmptyTestInstallation();
    CEmptyTestInstallation(const CEmptyTestInstallation&) = delete;
    CEmptyTestInstallation& operator=(const CEmptyTestInstallation&) = delete;

private:
    std::string m_Path;
};

// Makes an absolute folder the installation ("-r").
void UseInstallationAt(const std::string& dir);

// Every folder these tests reach back at its state at program start, each through its own
// reset.
void ResetSettingsModules();
