// The look of a plain system pop-up menu, shared by the menus the game draws itself.
#pragma once

#include <cstdint>

class CPixelBuffer;

// 555 colours; pixel value 0 stays see-through, so no colour is 0.
constexpr uint16_t PopupMenuRgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}
inline constexpr uint16_t kPopupMenuFace = PopupMenuRgb(24, 24, 23);
inline constexpr uint16_t kPopupMenuLight = PopupMenuRgb(31, 31, 31);
inline constexpr uint16_t kPopupMenuShadow = PopupMenuRgb(16, 16, 15);
inline constexpr uint16_t kPopupMenuDark = PopupMenuRgb(5, 5, 5);
inline constexpr uint16_t kPopupMenuText = PopupMenuRgb(1, 1, 1);
inline constexpr uint16_t kPopupMenuHighlight = PopupMenuRgb(2, 6, 17);
inline constexpr uint16_t kPopupMenuHighlightText = PopupMenuRgb(31, 31, 31);
// Inside the border: 3 pixels; row texts start 22 pixels in (a check column).
inline constexpr int32_t kPopupMenuBorder = 3;
inline constexpr int32_t kPopupMenuTextLeft = 22;

// A rectangle of one colour, clipped to the image.
void FillPopupMenuRect(CPixelBuffer& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint16_t colour);
// The whole image filled with the face inside the raised two-pixel frame.
void DrawPopupMenuFrame(CPixelBuffer& image);
