// The shape a frame keeps in a window of any size.
#include "platform/display.h"

namespace platform {

// Cross-multiplies to compare the two shapes, keeps the window's full size on the tighter axis and
// scales the other.
FrameFit FitFrame(int frameWidth, int frameHeight, int outWidth, int outHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || outWidth <= 0 || outHeight <= 0) return {};
    FrameFit fit{0, 0, outWidth, outHeight};
    // 640x480 in 1920x1080: 921600 > 691200, so width becomes 691200 / 480 = 1440 and x 240.
    if (static_cast<int64_t>(outWidth) * frameHeight <= static_cast<int64_t>(outHeight) * frameWidth)
        fit.height = static_cast<int>(static_cast<int64_t>(outWidth) * frameHeight / frameWidth);
    else
        fit.width = static_cast<int>(static_cast<int64_t>(outHeight) * frameWidth / frameHeight);
    // The division can truncate an extreme shape to 0.
    fit.width = fit.width > 0 ? fit.width : 1;
    fit.height = fit.height > 0 ? fit.height : 1;
    fit.x = (outWidth - fit.width) / 2;
    fit.y = (outHeight - fit.height) / 2;
    return fit;
}

} // namespace platform
