// SIGINT, SIGTERM and SIGHUP (the terminal went away) become a close request
// for the main window, so the program ends through its normal shutdown instead
// of dying mid-write.
#include "platform/platform.h"

#include "platform/event_queue.h"

#include <csignal>

namespace platform {
namespace {

extern "C" void OnCloseSignal(int) {
    NoteCloseSignal();
}

} // namespace

void InstallSignalHandlers() {
    EventWakeFd(); // the pipe must exist before a handler can write to it

    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    // Started under nohup, or in the background of a script, these come ignored:
    // whoever started the program wanted them ignored, so they stay so.
    for (int signal : {SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace platform
