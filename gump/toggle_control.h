// The check box: an art that flips between checked and unchecked, with a text label
// beside it.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CToggleControlGump : public CGump {
public:
    // The label (8-bit, in a bitmap font and hue) sits 4 pixels right of the art, centred
    // on it vertically.
    CToggleControlGump(int32_t x, int32_t y, int32_t unused, int32_t uncheckedArt, int32_t checkedArt,
                       uint16_t font, uint16_t hue, const char* label, int32_t checked,
                       int32_t disabledUncheckedArt, int32_t disabledCheckedArt);

    void Draw(const Rect& update) override { DrawVisibleGumpSurface(update); }
    bool HitTest(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    bool IsToggleControlGump() const override { return true; }

    // Draws the art of the current state over the art area.
    void Redraw();

    // The unchecked art is m_ArtId.
    int32_t m_CheckedArt = 0;
    int32_t m_DisabledUncheckedArt = 0;
    int32_t m_DisabledCheckedArt = 0;
    int32_t m_HoverUncheckedArt = 0;
    int32_t m_HoverCheckedArt = 0;
    int32_t m_Pressed = 0;
    int32_t m_Hover = 0;
    uint8_t m_Checked = 0;
    int32_t m_Disabled = 0;

private:
    int32_t m_ArtWidth = 0;
    int32_t m_ArtHeight = 0;
};
