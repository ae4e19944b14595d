/*
 * Paints a menu background from seven clipped rectangles, where later ones overwrite earlier ones,
 * so their order shapes the frame.
 */
#include "gump/popup_menu_look.h"

#include <algorithm>

#include "graphics/pixel/pixel_buffer.h"

void FillPopupMenuRect(CPixelBuffer& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint16_t colour) {
    // Clips both ends: x -3 with width 10 fills columns 0 to 6, and a width of 0 or less fills
    // nothing.
    const int32_t right = std::min<int32_t>(x + width, image.Width());
    const int32_t bottom = std::min<int32_t>(y + height, image.Height());
    for (int32_t py = std::max(y, 0); py < bottom; ++py)
        for (int32_t px = std::max(x, 0); px < right; ++px)
            image.At(px, py) = colour;
}

void DrawPopupMenuFrame(CPixelBuffer& image) {
    const int32_t width = image.Width(), height = image.Height();
    FillPopupMenuRect(image, 0, 0, width, height, kPopupMenuFace);
    FillPopupMenuRect(image, 0, 0, width, 1, kPopupMenuLight);
    FillPopupMenuRect(image, 0, 0, 1, height, kPopupMenuLight);
    // Drawn after the light edges, so the top right and bottom left corners end up dark.
    FillPopupMenuRect(image, 0, height - 1, width, 1, kPopupMenuDark);
    FillPopupMenuRect(image, width - 1, 0, 1, height, kPopupMenuDark);
    FillPopupMenuRect(image, 1, height - 2, width - 2, 1, kPopupMenuShadow);
    FillPopupMenuRect(image, width - 2, 1, 1, height - 2, kPopupMenuShadow);
}
