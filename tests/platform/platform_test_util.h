// Helpers of the platform tests: a private temporary folder and environment
// variables set for one test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

class CTempDir {
public:
    CTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-platform-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_Path = pattern;
        chmod(m_Path.c_str(), 0700);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~CTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Sets a variable, or unsets it when value is null, until the end of the scope. Nested ones on the
// same name undo each other in reverse order.
class CScopedEnv {
public:
    CScopedEnv(const char* name, const char* value) : m_Name(name) {
        // The old value is copied because the pointer from getenv may not outlive the setenv
        // below.
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnv() {
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};
