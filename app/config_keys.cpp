/*
 * Translates between configuration key ids and names, where an id is an index into one name table.
 */
#include "app/config_keys.h"

#include <cctype>

namespace {

constexpr const char* kConfigKeyNames[kConfigKeyCount] = {
#define QM_CONFIG_KEY_NAME(name) #name,
    QM_CONFIG_KEYS(QM_CONFIG_KEY_NAME)
#undef QM_CONFIG_KEY_NAME
};

bool EqualsNoCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (!b[i]) return false;
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // A prefix is no match: "ab" against "abc" leaves the loop at i = 2, where b still holds 'c'.
    return b[i] == 0;
}

} // namespace

const char* GetConfigKeyName(int id) {
    if (id < 0 || id >= kConfigKeyCount) return nullptr;
    return kConfigKeyNames[id];
}

// Linear search ignoring case; the lowest matching id wins, and -1 means none.
int FindConfigKey(std::string_view name) {
    if (name.empty()) return -1;
    for (int id = 0; id < kConfigKeyCount; ++id)
        if (EqualsNoCase(name, kConfigKeyNames[id])) return id;
    return -1;
}
