// The vertical scroll bar of the options window: two auto-repeat arrow buttons, a thumb,
// and a track whose press repeats the arrow on its side of the thumb.
#pragma once

#include <cstdint>

#include "gump/scroll_track.h"

class COptionsScrollBarGump : public CScrollTrackGump<CGump> {
public:
    // Attaches itself to parent; Resize gives it its place and height.
    explicit COptionsScrollBarGump(CGump* parent);

    void Resize(int32_t x, int32_t y, int32_t height) override;

    // Handed to the window the bar scrolls.
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void OnCommand(int32_t id) override;
};
