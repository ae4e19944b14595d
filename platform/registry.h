// The registry store: string values under keys, kept in a small text file in
// the user's configuration folder ($XDG_CONFIG_HOME/quellmoor/registry).
#pragma once

#include <optional>
#include <string>

namespace platform {

// Key of the client's own values ("ExePath", "InstCDPath", "StartExePath", ...).
inline constexpr const char* kClientRegistryKey = "SOFTWARE\\Dunmarrowsoft\\Quellmoor\\1.0";
// Key of the maker's values shared by its programs.
inline constexpr const char* kMakerRegistryKey = "SOFTWARE\\Dunmarrowsoft";

std::optional<std::string> RegistryGet(const std::string& key, const std::string& name);
// True when the store has the key, even with no value under it (a key that opens).
bool RegistryKeyExists(const std::string& key);
// Writes through a temporary file and a rename; false when it could not be written.
bool RegistrySet(const std::string& key, const std::string& name, const std::string& value);

// The store's file; tests point it elsewhere.
std::string RegistryFilePath();
void SetRegistryFilePath(const std::string& path); // empty restores the default

// $XDG_CONFIG_HOME/quellmoor (or ~/.config/quellmoor), created on demand.
std::string UserConfigDir();
// $XDG_DATA_HOME/quellmoor (or ~/.local/share/quellmoor), created on demand.
std::string UserDataDir();

} // namespace platform
