// Backend choice and start-up of the platform layer.
#pragma once

#include <string>

namespace platform {

enum class Backend { Sdl, Headless };

// Chooses the backend once: "--headless" anywhere in argv or QM_PLATFORM=headless
// selects the headless one, anything else SDL (headless when SDL was not built in).
Backend ChooseBackend(int argc, char** argv);
Backend CurrentBackend();
void SetBackend(Backend backend);

// Brings the chosen backend's video and event parts up. False with a reason when
// the backend cannot run (no display for SDL, for instance).
bool InitBackend(std::string* whyNot);
void ShutdownBackend();

// SIGINT, SIGTERM and SIGHUP post a close request to the main window so the
// normal shutdown runs, even while a message box is up (see message_box.h);
// SIGPIPE is ignored (sockets send with MSG_NOSIGNAL as well).
void InstallSignalHandlers();

} // namespace platform
