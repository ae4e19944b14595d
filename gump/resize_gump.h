// The rubber band a resizable window opens while the player drags its corner: four
// 2-pixel lines outline the new size, and the release hands it to the window.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CDumbGump;

class CResizeGump : public CGump {
public:
    // Limits are made even in width; the outline follows the target's grab point at once,
    // and the handle takes the mouse capture.
    CResizeGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t minWidth, int32_t minHeight,
                int32_t maxWidth, int32_t maxHeight, CGump* target, int32_t value);
    ~CResizeGump() override;

    void SaveBackground(const Rect& update) override;
    void Draw(const Rect& update) override;
    bool HitTest(int32_t, int32_t) override { return false; }
    // Releases the capture, resizes the target and deletes the handle.
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t, int32_t) override {}
    void OnMouseDrag(int32_t x, int32_t y) override;
    bool IsAutoClosable() const override { return false; }

    int32_t m_CurrentWidth = 0;
    int32_t m_CurrentHeight = 0;
    int32_t m_PreviousWidth = 0;
    int32_t m_PreviousHeight = 0;
    int32_t m_MinWidth = 0;
    int32_t m_MinHeight = 0;
    int32_t m_MaxWidth = 0;
    int32_t m_MaxHeight = 0;
    CObjectHandle<CGump> m_Target;
    int32_t m_Value = 0;
    // Lines of kind 1 (top), 2 (right), 3 (bottom) and 4 (left).
    CDumbGump* m_Lines[4] = {};

private:
    void RedrawOutline();
};
