// Backend choice, made once at start-up, and bringing the backend up and down.
#include "platform/platform.h"

#include "platform/window_backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The environment can only ask for headless; any other value of QM_PLATFORM leaves SDL chosen.
Backend DefaultBackend() {
#ifdef QM_HAVE_SDL2
    const char* chosen = std::getenv("QM_PLATFORM");
    if (chosen && std::strcmp(chosen, "headless") == 0) return Backend::Headless;
    return Backend::Sdl;
#else
    return Backend::Headless;
#endif
}

// Read before ChooseBackend runs too (tests), so it starts from the environment.
std::atomic<Backend>& CurrentBackendValue() {
    // Set up on first use, so it is ready whichever function asks first.
    static std::atomic<Backend> backend{DefaultBackend()};
    return backend;
}

} // namespace

#ifndef QM_HAVE_SDL2
// Stands in when SDL is not built in; the null result makes SetBackend and ActiveWindowBackend
// fall back to headless.
CWindowBackend* SdlWindowBackend() {
    return nullptr;
}
#endif

// The flag is applied after the environment and so wins over it. Other arguments are ignored.
Backend ChooseBackend(int argc, char** argv) {
    Backend backend = DefaultBackend();
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--headless") == 0) backend = Backend::Headless;
    SetBackend(backend);
    return backend;
}

Backend CurrentBackend() {
    return CurrentBackendValue().load();
}

// A request for SDL without an SDL backend is stored as Headless, so CurrentBackend reports what
// is really used.
void SetBackend(Backend backend) {
    if (backend == Backend::Sdl && !SdlWindowBackend()) backend = Backend::Headless;
    CurrentBackendValue().store(backend);
}

CWindowBackend& ActiveWindowBackend() {
    if (CurrentBackend() == Backend::Sdl)
        if (CWindowBackend* sdl = SdlWindowBackend()) return *sdl;
    return HeadlessWindowBackend();
}

bool InitBackend(std::string* whyNot) {
    std::string reason;
    if (ActiveWindowBackend().Init(&reason)) return true;
    if (whyNot) *whyNot = reason;
    return false;
}

// Shuts down whichever backend is current now, so the choice must not change between InitBackend
// and this call.
void ShutdownBackend() {
    ActiveWindowBackend().Shutdown();
}

} // namespace platform
