// The settings file "qm.cfg" and the login-server list "login.cfg": reading,
// applying and rewriting single keys, and the per-character folder rule.
#pragma once

#include <string>
#include <string_view>

#include "settings/config_keys.h"
#include "settings/config_values.h" // g_EditServerAddress and the other settings
#include "settings/user_files.h"

// The global settings file: the user's copy in the user's settings folder, the
// installation's copy while the user has none.
inline constexpr const char* kSettingsFileName = "qm.cfg";
inline constexpr const char* kLoginServerFileName = "login.cfg";

// Reads and applies a settings file. With isSettingsFile the file is "qm.cfg":
// the character's own copy when there is one, else the global one (fileName is
// not used); otherwise fileName is read from the installation. True when a file
// was read.
bool LoadConfigFile(const char* fileName, bool isSettingsFile);
// Applies one key's value. Login servers are taken only when fromSettingsFile
// is false (from "login.cfg" or its replacement).
void ApplyConfigKey(int id, std::string_view value, bool fromSettingsFile);
// The keys of the account's password state: "RememberAcctPW", "AcctPassword", "NumPassTries".
bool IsPasswordStateKey(int id);
// The passwords the client keeps only when asked to: "AcctPassword", "Password".
bool IsRememberedPasswordKey(int id);
// Every key that holds a password ("FilterPassword" too).
bool IsPasswordKey(int id);
// True while the player wants passwords remembered ("RememberAcctPW" on, not withheld).
bool MayRememberPasswords();
// Whether a key may be applied from a character's own or a server-stored copy.
bool IsKeyAllowedInCharacterFile(int id);

// Rewrites every line of a key in the character's copy of "qm.cfg" when a
// character is chosen, else in the global one; appends the line when the key is
// missing. Passwords are written only into the global file and only while the
// password is to be remembered.
void WriteConfigKey(int id, std::string_view value);
// The same by key name (letter case ignored); unknown names are not written.
void WriteConfigKey(std::string_view keyName, std::string_view value);
// The same on the global "qm.cfg" only.
void WriteGlobalConfigKey(int id, std::string_view value);
// The value of the last line of the key in the character's copy (the global
// file when there is none), ending at the first space; at most 255 characters.
bool ReadConfigKey(int id, std::string& value);

// A character name turned into a folder name: the characters \ / : * ? " < > |
// and "." split it; when any split it, each part is followed by "_". A final
// space becomes "_"; at most 29 characters.
std::string SanitizeFolderName(std::string_view name);
// "Desktop/<account>/<shard>/<character>", or "Desktop/common" while the
// settings are stored on the server and allowCommon is set, relative to the
// user's settings folder. False when no character is chosen or a name cannot
// serve as a folder name.
bool GetCharacterFolder(bool allowCommon, std::string& folder);
// The character folder joined with a bare file name, relative to the user's
// settings folder (for the readers and writers of settings/user_files.h).
bool GetCharacterFileName(std::string_view fileName, bool allowCommon, std::string& relative);
// The same as a full path in the user's settings folder.
bool BuildCharacterFilePath(std::string_view fileName, bool allowCommon, std::string& path);

// Per-user files a character may keep its own copy of (macros, skill groups, speech hues,
// house designs, "qm.cfg"): which copy was read.
enum class CharacterFileSource { None, Character, Plain };
// Reads such a file with read (ReadUserFile or ReadUserBinaryFile): the character's copy
// when a character is chosen and that copy can be read, else the plain one.
CharacterFileSource ReadCharacterOrPlainFile(std::string_view fileName, bool allowCommon,
                                             UserFileSource (*read)(std::string_view, std::string&),
                                             std::string& contents);
// Writes such a file: the character's copy while a character is chosen; the plain one when
// none is, or when the character's copy could not be written.
bool WriteCharacterOrPlainFile(std::string_view fileName, bool allowCommon, std::string_view contents);

// Whether the settings files are kept in step with copies the server stores for the account
// (the character list's flag); a character's files then live under "Desktop/common".
bool UsesServerFiles();
void SetUsesServerFiles(bool on);
// Received settings files go straight back to the server while this is set; the next check
// or the logout answer clears it.
bool GetUploadBack();
void SetUploadBack(bool on);

// Forgets what this module remembers between loads (tests).
void ResetSettingsFileState();
