// Where the player's own files live: the settings "qm.cfg", the per-character
// "Desktop/..." tree and every later per-user file are read from and written to
// the user's settings folder ($XDG_CONFIG_HOME/quellmoor). A copy in the
// installation, found through the file manager's search paths, gives the
// starting text while the user has none; the installation is never written.
#pragma once

#include <string>
#include <string_view>

// A settings file larger than this is not one.
inline constexpr size_t kUserFileLimit = 1u << 20;

// The user's settings folder (made on demand), without a trailing '/'.
std::string GetUserSettingsDir();
// A name relative to the user's settings folder ("qm.cfg", "Desktop/a/b/c/macros.txt")
// as a full path.
std::string GetUserSettingsPath(std::string_view relative);

enum class UserFileStatus {
    Ok,       // read
    Missing,  // no such file
    Unusable, // there, but a folder or other non-file, unreadable, too large or binary (reported)
};

// Reads a whole settings text file at a full path. Whatever is wrong with it is
// reported in words; a file that is not text is never handed on.
UserFileStatus ReadSettingsTextFile(const std::string& path, std::string& text);

// Where a per-user file's text came from.
enum class UserFileSource { None, User, Installation };
// The user's copy of the file; when the user has none, or the user's copy is
// unusable, the installation's copy.
UserFileSource ReadUserFile(std::string_view relative, std::string& text);
// A binary file whole (at most kUserFileLimit bytes): the user's copy, else the
// installation's.
UserFileSource ReadUserBinaryFile(std::string_view relative, std::string& bytes);
// The text a writer starts from: the user's copy, else the installation's, else
// nothing. False when the user's copy is there but unusable: a writer then leaves
// it alone rather than replace what it cannot read.
bool ReadUserFileForRewrite(std::string_view relative, std::string& text);
// True when the user or the installation has the file (usable or not).
bool UserFileExists(std::string_view relative);
// Replaces the user's copy through a temporary file, making its folders; false
// (reported) when it could not be written.
bool WriteUserFile(std::string_view relative, std::string_view text);
// Adds to the end of the user's copy, making its folders; false when it failed.
bool AppendUserFile(std::string_view relative, std::string_view text);

// The first write of the run that failed leaves a notice in words for the player (the folder
// that cannot be written, and that playing goes on without saving); taken once, then empty.
// Later failures of the same run leave none.
std::string TakeSettingsWriteNotice();
// Forgets the notice and that one was given (a new run, or a test).
void ResetSettingsWriteNotice();
