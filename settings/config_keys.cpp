/*
 * Translates config key ids to names and back through one table generated from QM_CONFIG_KEYS, so
 * that a name's index is its id; the search ignores letter case.
 */
#include "settings/config_keys.h"

#include "base/ascii_case.h"

namespace {

constexpr const char* kConfigKeyNames[kConfigKeyCount] = {
#define QM_CONFIG_KEY_NAME(name) #name,
    QM_CONFIG_KEYS(QM_CONFIG_KEY_NAME)
#undef QM_CONFIG_KEY_NAME
};

} // namespace

const char* GetConfigKeyName(int id) {
    if (id < 0 || id >= kConfigKeyCount) return nullptr;
    return kConfigKeyNames[id];
}

int FindConfigKey(std::string_view name) {
    if (name.empty()) return -1;
    for (int id = 0; id < kConfigKeyCount; ++id)
        if (EqualsIgnoreCase(name, kConfigKeyNames[id])) return id;
    return -1;
}
