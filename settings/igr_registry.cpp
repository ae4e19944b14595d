// The internet-game-room id and address the installation keeps in the registry store, and the
// mode they switch on.
#include <string>

#include "platform/registry.h"
#include "settings/client_state.h"

namespace {

// The registry read's buffer: values that would fill it or more are not taken.
constexpr size_t kValueBuffer = 1024;

bool g_IGRMode = false;
std::string g_IGRId;
std::string g_IGRUrl;

// A value that fills the whole buffer was the end of the program once; such values, and
// longer ones, count as absent.
bool ReadValue(const char* name, std::string& out) {
    const std::optional<std::string> value = platform::RegistryGet(platform::kClientRegistryKey, name);
    if (!value || value->size() >= kValueBuffer) return false;
    out = *value;
    return true;
}

} // namespace

bool ReadIGRId() {
    std::string id;
    if (!ReadValue("noid", id)) return false;
    g_IGRId = id;
    g_IGRMode = true;
    return true;
}

bool ReadIGRUrl() {
    return ReadValue("nourl", g_IGRUrl);
}

bool ReadIGRRegistry() {
    const bool id = ReadIGRId();
    const bool url = ReadIGRUrl();
    return id && url;
}

bool IsIGRMode() {
    return g_IGRMode;
}

void SetIGRMode(bool on) {
    g_IGRMode = on;
}

const char* GetIGRId() {
    return g_IGRId.c_str();
}

void SetIGRId(const char* id) {
    g_IGRId = id ? id : "";
}

const char* GetIGRUrl() {
    return g_IGRUrl.c_str();
}

void ResetIGRState() {
    g_IGRMode = false;
    g_IGRId.clear();
    g_IGRUrl.clear();
}
