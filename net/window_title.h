// The main window's title as the login road and the shard switch set it. The shell
// installs the setter when it makes the main window (the product title, " - " and
// the text); until then the text is only remembered.
#pragma once

#include <string>

using WindowTitleSetter = void (*)(const char* text);
void InstallWindowTitleSetter(WindowTitleSetter setter);
// Null shows the bare product title.
void SetWindowTitleText(const char* text);
// The text last set; empty for the bare title (tests read it).
const std::string& GetWindowTitleText();
