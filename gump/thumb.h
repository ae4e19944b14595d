// The draggable thumb of a scroll bar: it moves along a track and reports its place to
// its owner (its parent).
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CThumbGump : public CGump {
public:
    // A vertical thumb runs from y to trackEnd less the art's height at a fixed x; a
    // horizontal one from x to trackEnd less the art's width at a fixed y.
    CThumbGump(int32_t x, int32_t y, int32_t vertical, int32_t trackEnd, CGump* owner, int32_t art);

    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override {
        return (uint64_t{static_cast<uint32_t>(m_Hover)} << 32) | m_HoverArt;
    }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    bool IsThumbGump() const override { return true; }

    // Puts the thumb at index of count along the track (the start when count is 0).
    void SetPosition(int32_t index, int32_t count);
    // Places the thumb from the wrapped heights of the owner's journal lines: those above the
    // view against all of them; the start without lines.
    void SetPositionFromTextList();

    int32_t m_Vertical = 1;
    int32_t m_Hover = 0;
    int32_t m_MinX = 0;
    int32_t m_MaxX = 0;
    int32_t m_MinY = 0;
    int32_t m_MaxY = 0;
    uint16_t m_HoverArt = 0;
    // m_Dragging of the base is the dragging flag.

private:
    // Position along the track less its start, the track's length, and this thumb.
    void Report(bool released);
};
