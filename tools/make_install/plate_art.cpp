/*
 * Builds button and panel pictures in layers: a filled face, four one-pixel strips as the rim,
 * then an optional caption centred on top. A command button is three such plates, differing only
 * in face colour, passed to the caller's add.
 */
#include "tools/make_install/plate_art.h"

#include "tools/make_install/pixel_font.h"

CImage FramedPlate(int w, int h, uint16_t face, uint16_t rim) {
    CImage image(w, h, face);
    image.FillRect(0, 0, w, 1, rim);
    image.FillRect(0, h - 1, w, 1, rim);
    image.FillRect(0, 0, 1, h, rim);
    image.FillRect(w - 1, 0, 1, h, rim);
    return image;
}

CImage CaptionedPlate(int w, int h, uint16_t face, uint16_t rim, std::string_view caption,
                      uint16_t captionColour) {
    CImage image = FramedPlate(w, h, face, rim);
    if (!caption.empty()) {
        CPixelTextStyle style;
        style.colour = captionColour;
        // Drawn after the rim, so a caption too wide for the plate covers it at the sides.
        DrawCentredPixelText(image, caption, style);
    }
    return image;
}

void AddCaptionedButton(const std::function<void(uint32_t, const CImage&)>& add, uint32_t normal,
                        uint32_t pressed, uint32_t hover, int w, int h, std::string_view caption) {
    add(normal, CaptionedPlate(w, h, Rgb555(8, 9, 16), kButtonRim, caption, kButtonCaption));
    add(pressed, CaptionedPlate(w, h, Rgb555(4, 4, 9), kButtonRim, caption, kButtonCaption));
    add(hover, CaptionedPlate(w, h, Rgb555(12, 13, 24), kButtonRim, caption, kButtonCaption));
}
