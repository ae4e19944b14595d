// Input reaches a window through its entry points: a press, a release, a drag, the pointer's
// leaving, a tick, a key. What an entry point calls may end that very window or a window it is
// part of (a pick-up that ends a trade and its panes, a use, a close, a target's answer), and
// the entry point then goes on with its own members. So no window is deleted while an entry
// point of its own, or of a window inside it, runs: such a deletion hides the window at once and
// waits for the outermost entry point to return (CGump's operator delete, DeleteGumpLater).
#pragma once

class CGump;

// Held around each call into a window's entry point; a null gump only marks input (or a walk
// over the windows) as running, so that the deferred deletions wait for its end. The outermost
// one deletes, on its way out, what waited.
class CGumpEntry {
public:
    explicit CGumpEntry(CGump* gump);
    ~CGumpEntry();
    CGumpEntry(const CGumpEntry&) = delete;
    CGumpEntry& operator=(const CGumpEntry&) = delete;
};

// Whether an entry point of the gump, or of a window inside it, runs now.
bool IsGumpInUse(const CGump* gump);
// Whether any entry point (or marked walk) runs now: deletions that waited must wait on.
bool IsInGumpEntry();
