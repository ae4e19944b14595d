// The vertical scroll bar of the options window: two auto-repeat arrow buttons, a thumb,
// and a track whose press repeats the arrow on its side of the thumb.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CButtonGump;
class CThumbGump;

class COptionsScrollBarGump : public CGump {
public:
    // Attaches itself to parent; Resize gives it its place and height.
    explicit COptionsScrollBarGump(CGump* parent);

    void Resize(int32_t x, int32_t y, int32_t height);

    // A press on the track goes to the arrow on the press's side of the thumb, which also
    // gets the mouse ticks and the release.
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    // Handed to the window the bar scrolls.
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void OnCommand(int32_t id) override;

    // The arrows' callback: the reported id (0 up, 1 down) becomes a command.
    void CommandCallback();

    CButtonGump* m_UpButton = nullptr;
    CButtonGump* m_DownButton = nullptr;
    // The arrow a track press went to, while it is held.
    CButtonGump* m_TrackButton = nullptr;
    CThumbGump* m_Thumb = nullptr;
    uint8_t m_TrackPressed = 0;
};
