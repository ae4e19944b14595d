/*
 * Remembers the last title text and forwards it to an installed setter.
 */
#include "net/window_title.h"

namespace {
WindowTitleSetter g_WindowTitleSetter = nullptr;
std::string g_WindowTitleText;
} // namespace

void InstallWindowTitleSetter(WindowTitleSetter setter) {
    g_WindowTitleSetter = setter;
}

void SetWindowTitleText(const char* text) {
    // Null is stored as empty text, but the setter still receives null.
    g_WindowTitleText = text ? text : "";
    if (g_WindowTitleSetter) g_WindowTitleSetter(text);
}

const std::string& GetWindowTitleText() {
    return g_WindowTitleText;
}
