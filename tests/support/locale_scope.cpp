/*
 * Saves and clears the locale variables, then sets LC_ALL if asked; the destructor restores each
 * by its index in kLocaleVariables.
 */
#include "locale_scope.h"

#include <stdlib.h>

namespace {
constexpr const char* kLocaleVariables[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
}

CLocaleScope::CLocaleScope(const char* lcAll) {
    for (const char* name : kLocaleVariables) {
        const char* value = getenv(name);
        // Copied before unsetenv can invalidate the pointer; nullopt keeps unset apart from empty.
        m_Saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    if (lcAll) setenv("LC_ALL", lcAll, 1);
}

CLocaleScope::~CLocaleScope() {
    for (size_t i = 0; i < 3; ++i) {
        if (m_Saved[i])
            setenv(kLocaleVariables[i], m_Saved[i]->c_str(), 1);
        else
            unsetenv(kLocaleVariables[i]);
    }
}
