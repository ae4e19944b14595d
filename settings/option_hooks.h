// Hooks of the modules whose own state follows an option or a settings key. The settings sit
// on the lowest floor of the game: they never include the audio, the window framework, the
// world or the windows. Each module instead registers, in its own source and beside the state
// it keeps, what must happen when one of its options is set or one of its keys is read from a
// settings file. Registration is a constant's initialiser at namespace scope
// (`const bool kHooked = AddOptionHook(...)`), so a module that is linked in is hooked before
// the program starts.
#pragma once

#include <cstdint>
#include <string_view>

// An option set by name (SetBooleanOption and the other setters) with its new value; it runs
// after the option holds the value. Colour options of the speech ("%SpeechHue") have no row:
// their hook receives the value and keeps it itself.
using OptionHook = void (*)(int32_t value);
// A text option set by name, run after the option holds the new text; it gets the text that
// the option held before.
using TextOptionHook = void (*)(std::string_view previous);
// A key of a settings file was applied (the settings' own variables already hold its value);
// it gets the value text as the file gave it.
using SettingsKeyHook = void (*)(std::string_view value);
// A colour option that a module keeps itself ("%SpeechHue", "%EmoteHue"): its value.
using OptionReader = int32_t (*)();

// Each returns true, to initialise the constant that registers it. Several hooks may follow
// one name; they run in the order they were registered.
bool AddOptionHook(std::string_view name, OptionHook hook);
bool AddTextOptionHook(std::string_view name, TextOptionHook hook);
bool AddSettingsKeyHook(int key, SettingsKeyHook hook);
bool AddOptionReader(std::string_view name, OptionReader reader);

void RunOptionHooks(std::string_view name, int32_t value);
void RunTextOptionHooks(std::string_view name, std::string_view previous);
void RunSettingsKeyHooks(int key, std::string_view value);
// The module's value of the option; 0 when no module keeps it.
int32_t ReadHookedOption(std::string_view name);
