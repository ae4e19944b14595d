/*
 * Paints gump art and labels straight into the pixels of a gump's frame 0, and builds Unicode
 * label controls. The two label painters share LabelFrame, which hands them the frame, the clip
 * and the baseline, or null when there is nothing to draw. MakeUnicodeLabel touches no frame and
 * returns a new control instead.
 */
#include "frontend/front_end_controls.h"

#include <algorithm>

#include "base/cliloc.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "gump/input_control.h"

void DrawGumpArtInto(CGump& gump, int32_t art, int32_t x, int32_t y) {
    CPixelBuffer* frame = gump.GetFrameBuffer(0);
    // A negative id has to stop here, since the cast to unsigned below would turn it into a huge
    // one.
    if (!frame || art < 0) return;
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(art), x, y, frame->Pixels(), frame->Width(),
                frame->Height());
}

namespace {

// The frame a label of width at x, y draws into, its clip and the font's baseline; null when
// there is nothing to draw into.
CPixelBuffer* LabelFrame(CGump& gump, int32_t x, int32_t y, int32_t width, int32_t font, Rect& clip,
                         int32_t& baseline) {
    CPixelBuffer* frame = gump.GetFrameBuffer(0);
    if (!frame || !IsFontLoaded(font)) return nullptr;
    int32_t textWidth = 0, textHeight = 0;
    // Measuring a fixed sample instead of the label's own text gives labels of one font at the
    // same y a common baseline.
    MeasureFontText(font, "Ag", textWidth, textHeight, baseline);
    // Only the right edge comes from width: x = -10 with width 100 leaves columns 0 to 90. The
    // bottom is the frame's, so wrapped lines can run on down.
    clip =
        Rect{std::max(x, 0), std::max(y, 0), std::min<int32_t>(x + width, frame->Width()), frame->Height()};
    return clip.IsEmpty() ? nullptr : frame;
}

} // namespace

void DrawLabelInto(CGump& gump, int32_t x, int32_t y, int32_t width, int32_t font, int32_t hue,
                   const char* text, bool wrap) {
    if (!text || !text[0]) return;
    Rect clip;
    int32_t baseline = 0;
    CPixelBuffer* frame = LabelFrame(gump, x, y, width, font, clip, baseline);
    if (!frame) return;
    if (wrap)
        DrawFontTextWrapped(x, y + baseline, font, hue + 1, text, width, frame->Pixels(), frame->Width(),
                            clip, 0, 0, false);
    else
        DrawFontTextEllipsis(x, y + baseline, font, hue + 1, text, frame->Pixels(), frame->Width(), clip);
}

void DrawWideLabelInto(CGump& gump, int32_t x, int32_t y, int32_t width, int32_t font, int32_t hue,
                       const char16_t* text) {
    if (!text || !text[0]) return;
    Rect clip;
    int32_t baseline = 0;
    CPixelBuffer* frame = LabelFrame(gump, x, y, width, font, clip, baseline);
    if (!frame) return;
    DrawFontTextWide(x, y + baseline, font, hue + 1, text, frame->Pixels(), frame->Width(), clip);
}

CUnicodeInputControlGump* MakeUnicodeLabel(int32_t x, int32_t y, int32_t width, uint16_t font, uint16_t hue,
                                           int32_t localizedId) {
    auto* label =
        new CUnicodeInputControlGump(x, y, 0, width, 30, kInputSelectionMode, 30, font, hue, 0, 0, 0);
    // Without a string for the id the label is still made, just with no text set.
    const CWideString text = GetLocalizedString(localizedId, 0, 1);
    if (text.GetText()) label->SetText(text.GetText());
    // Setting a text does not draw it.
    label->Redraw();
    label->m_TooltipId = -1;
    return label;
}
