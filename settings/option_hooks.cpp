/*
 * Keeps four lists of callbacks that let other modules follow options and settings keys without
 * the settings knowing them. The Add functions append during start-up, and the Run functions walk
 * a list in that order and call each entry whose name or key is equal. Nothing is ever removed. A
 * callback must not add to the list that is being walked, because the growing vector may move its
 * entries under the loop.
 */
#include "settings/option_hooks.h"

#include <string>
#include <vector>

namespace {

template <typename Hook> struct CNamedHook {
    std::string name;
    Hook hook;
};

// Built on first use: the registrations run while the program's constants are initialised,
// in no order between sources.
std::vector<CNamedHook<OptionHook>>& OptionHooks() {
    static std::vector<CNamedHook<OptionHook>> hooks;
    return hooks;
}
std::vector<CNamedHook<TextOptionHook>>& TextOptionHooks() {
    static std::vector<CNamedHook<TextOptionHook>> hooks;
    return hooks;
}
std::vector<CNamedHook<OptionReader>>& OptionReaders() {
    static std::vector<CNamedHook<OptionReader>> readers;
    return readers;
}
struct CKeyHook {
    int key;
    SettingsKeyHook hook;
};
std::vector<CKeyHook>& SettingsKeyHooks() {
    static std::vector<CKeyHook> hooks;
    return hooks;
}

} // namespace

bool AddOptionHook(std::string_view name, OptionHook hook) {
    OptionHooks().push_back({std::string(name), hook});
    // The value carries no result of the call; it only gives the registering constant something to
    // hold.
    return true;
}

bool AddTextOptionHook(std::string_view name, TextOptionHook hook) {
    TextOptionHooks().push_back({std::string(name), hook});
    return true;
}

bool AddSettingsKeyHook(int key, SettingsKeyHook hook) {
    SettingsKeyHooks().push_back({key, hook});
    return true;
}

bool AddOptionReader(std::string_view name, OptionReader reader) {
    OptionReaders().push_back({std::string(name), reader});
    return true;
}

void RunOptionHooks(std::string_view name, int32_t value) {
    // Names are compared whole and with letter case, so callers must pass the option's full name,
    // not a shortened one.
    for (const auto& entry : OptionHooks())
        if (entry.name == name) entry.hook(value);
}

void RunTextOptionHooks(std::string_view name, std::string_view previous) {
    for (const auto& entry : TextOptionHooks())
        if (entry.name == name) entry.hook(previous);
}

void RunSettingsKeyHooks(int key, std::string_view value) {
    for (const auto& entry : SettingsKeyHooks())
        if (entry.key == key) entry.hook(value);
}

int32_t ReadHookedOption(std::string_view name) {
    // The first reader registered under the name answers; later ones are not asked.
    for (const auto& entry : OptionReaders())
        if (entry.name == name) return entry.hook();
    return 0;
}
