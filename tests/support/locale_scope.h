// The locale variables of the environment, set for one test.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Sets LC_ALL for one test (clearing LC_MESSAGES and LANG; null clears all three)
// and puts the old values back.
class CLocaleScope {
public:
    explicit CLocaleScope(const char* lcAll);
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    std::vector<std::optional<std::string>> m_Saved;
};
