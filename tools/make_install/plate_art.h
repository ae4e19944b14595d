// The plain framed plates most windows' synthetic buttons and panels are drawn on.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

// A face with a one-pixel rim.
CImage FramedPlate(int w, int h, uint16_t face, uint16_t rim);
// A framed plate with its caption centred in the pixel font (no caption: none drawn).
CImage CaptionedPlate(int w, int h, uint16_t face, uint16_t rim, std::string_view caption,
                      uint16_t captionColour);

// The rim and caption colours shared by the windows' command buttons.
inline constexpr uint16_t kButtonRim = Rgb555(20, 17, 8);
inline constexpr uint16_t kButtonCaption = Rgb555(30, 28, 18);
// The caption of the messenger's button that deletes greeting cards, whose 16-pixel faces hold
// one letter.
inline constexpr std::string_view kGreetingCardCaption = "C";
// The normal, pressed and hover faces of one captioned command button.
void AddCaptionedButton(const std::function<void(uint32_t, const CImage&)>& add, uint32_t normal,
                        uint32_t pressed, uint32_t hover, int w, int h, std::string_view caption);
