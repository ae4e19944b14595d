// Scripted input events for tests that drive the main window's event handling.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "platform/window.h"

// A mouse event at x, y of the main window (button 1 is the left one).
inline platform::Event MouseEvent(platform::EventKind kind, int32_t x, int32_t y, uint32_t button = 1) {
    platform::Event event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}

// What the window procedure does with one scripted mouse event: the pointer moves the cursor,
// and the left and right buttons reach their entry points.
inline void DispatchScriptedMouseEvent(const platform::Event& event) {
    NoteSystemPointer(event.x, event.y);
    switch (event.kind) {
    case platform::EventKind::MouseMove:
        SetMousePosition(event.x, event.y);
        break;
    case platform::EventKind::MouseDown:
        if (event.button == 1) OnLeftButtonDown(event.x, event.y);
        if (event.button == 3) OnRightButtonDown(event.x, event.y);
        break;
    case platform::EventKind::MouseUp:
        if (event.button == 1) OnLeftButtonUp(event.x, event.y);
        if (event.button == 3) OnRightButtonUp(event.x, event.y);
        break;
    default:
        break;
    }
}

// What the window procedure and the game tick do with scripted mouse events: each event
// reaches its entry point and is followed by one mouse update of the tick, as events that
// come a frame apart.
inline void PlayMouseEvents(std::initializer_list<platform::Event> events) {
    platform::ClearEventQueue();
    platform::HeadlessQueueEvents(std::vector<platform::Event>(events));
    platform::Event event;
    while (platform::PollEvent(event)) {
        DispatchScriptedMouseEvent(event);
        UpdateMouse();
    }
}

// The events of one frame: the main loop hands every event that came to the window procedure,
// then the game tick runs its one mouse update. A press and its release played together are a
// click quicker than a frame (a fast click, a touchpad tap).
inline void PlayMouseFrame(std::initializer_list<platform::Event> events) {
    platform::ClearEventQueue();
    platform::HeadlessQueueEvents(std::vector<platform::Event>(events));
    platform::Event event;
    while (platform::PollEvent(event))
        DispatchScriptedMouseEvent(event);
    UpdateMouse();
}

// A left click at a screen point within one frame: the pointer moves there, presses and lets go.
inline void QuickClickAt(int32_t x, int32_t y) {
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseMove, x, y),
                    MouseEvent(platform::EventKind::MouseDown, x, y),
                    MouseEvent(platform::EventKind::MouseUp, x, y)});
}
