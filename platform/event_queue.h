// Internals of the main window's event queue shared by both backends.
#pragma once

namespace platform {

// Read end of the pipe PostEvent and the signal handlers write to; backends
// add it to their poll() sets so a posted event ends a wait at once.
int EventWakeFd();
// Async-signal-safe: notes a close request and wakes any waiter.
void NoteCloseSignal();
// Turns close requests noted by signal handlers into Close events.
void DeliverPendingSignals();
// True while a close request noted by a signal handler waits to become an event.
bool CloseSignalPending();
bool EventQueueEmpty();

} // namespace platform
