// The hue picker (CHueGump of windows/picker_gumps.h): its swatches, preview, slider and answer.
#include <algorithm>
#include <vector>

#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/thumb.h"
#include "net/message_builders.h"
#include "windows/option_items.h"
#include "windows/picker_gumps.h"
#include "world/tile_data.h"

// Carries a right-click cancel from OnRightUp to LeaveOwnerLists, which reads it once and clears
// it. It is shared by all pickers, so it must not stay set after one has ended.
bool g_HuePickerCancelled = false;

namespace {

constexpr int32_t kSliderX = 38;
constexpr int32_t kSliderY = 142;
constexpr int32_t kSliderEnd = 186;
constexpr int32_t kSliderArt = 2117;
constexpr int32_t kSliderHoverArt = 2118;
constexpr int32_t kOkX = 208;
constexpr int32_t kOkY = 138;
constexpr int32_t kOkArt = 2311;
constexpr int32_t kOkPressedArt = 2312;
constexpr int32_t kOkHoverArt = 2313;
constexpr int32_t kSwatchColour = 16;
constexpr int32_t kSwatchCount = kHueColumns * kHueRows;
// Swatch 0 starts at hue 2 and each swatch covers five hues in a row, so swatch 1 starts at 7 and
// swatch 199 ends at 1001.
constexpr int32_t kFirstSwatchHue = 2;
constexpr uint16_t kCrossColour = 0x7FFF;
constexpr Rect kPreviewBox{200, 50, 254, 100};
constexpr int32_t kPreviewArtX = 153;
constexpr int32_t kPreviewArtY = -36;
constexpr int32_t kLabelFont = 3;
constexpr int32_t kLabelWrap = 54;
constexpr uint32_t kPartialHueFlag = 0x40000;

// The swatch (0 to 199) and brightness (0 to 4) a hue stands on. Hues below the first swatch's
// (0 and 1) and above the last's are brought onto the grid rather than read before it.
int32_t SwatchOf(int32_t hue) {
    const int32_t steps = hue - kFirstSwatchHue;
    return std::clamp(steps < 0 ? 0 : steps / kHueBrightnessLevels, 0, kSwatchCount - 1);
}
// The remainder is shifted and taken again because % keeps the sign of a negative number: hue 0
// gives -2, then 3, and never a negative brightness.
int32_t BrightnessOf(int32_t hue) {
    const int32_t steps = hue - kFirstSwatchHue;
    return ((steps % kHueBrightnessLevels) + kHueBrightnessLevels) % kHueBrightnessLevels;
}
// The inverse of the two functions above for hues on the grid: hue 13 is 11 steps in, so swatch 2
// and brightness 1, and 5 * 2 + 1 + 2 gives 13 again.
uint16_t HueOf(int32_t swatch, int32_t brightness) {
    return static_cast<uint16_t>(kHueBrightnessLevels * swatch + brightness + kFirstSwatchHue);
}

} // namespace

// Picker for a dye request, answered by a message. Build comes before the centring because m_Width
// and m_Height are known only once the surface exists.
CHueGump::CHueGump(uint32_t serial, uint16_t first, uint16_t graphic)
    : m_PreviewItem(1), m_DyeMode(1), m_Serial(serial), m_First(first), m_Graphic(graphic) {
    m_ArtId = kHueGumpArt;
    Build();
    m_X = m_RestoreX = m_MinimizedX = (g_BackBufferWidth - m_Width) / 2;
    m_Y = m_RestoreY = m_MinimizedY = (g_BackBufferHeight - m_Height) / 2;
}

// Picker for an options row, previewing either gump art or a text label. The art, hue and
// brightness are in place before Build, which sets the slider from the brightness and paints the
// preview. Here m_ArtId is the previewed art, while the window itself is still drawn with
// kHueGumpArt.
CHueGump::CHueGump(int32_t x, int32_t y, int32_t art, int32_t textMode, const char* label, uint16_t hue)
    : m_PreviewArt(textMode ? 0 : 1), m_PreviewText(textMode ? 1 : 0), m_Label(label ? label : ""),
      m_Hue(hue), m_Brightness(static_cast<uint16_t>(BrightnessOf(hue))) {
    m_ArtId = art;
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    Build();
}

void CHueGump::Build() {
    m_TypeName = "hue gump";
    int32_t width = 0, height = 0;
    GetGumpArtSize(kHueGumpArt, width, height);
    CreateSurface(width, height);
    m_Slider = new CThumbGump(kSliderX, kSliderY, 0, kSliderEnd, this, kSliderArt);
    m_Slider->m_HoverArt = kSliderHoverArt;
    // The extent is one less than the number of levels, so positions 0 to 4 span the whole track.
    m_Slider->SetPosition(m_Brightness, kHueBrightnessLevels - 1);
    Attach(m_Slider, this, 0);
    // The cast makes a base class callback out of a CHueGump method, which is valid only when it
    // is called on a CHueGump. Both arrows therefore need this window as their target.
    m_LeftArrow = new CButtonGump(26, 142, 39, 158, 0, kRepeatButton, 0,
                                  static_cast<GumpCallback>(&CHueGump::BrightnessDown), 0);
    Attach(m_LeftArrow, this, 0);
    m_RightArrow = new CButtonGump(184, 142, 197, 158, 0, kRepeatButton, 0,
                                   static_cast<GumpCallback>(&CHueGump::BrightnessUp), 0);
    Attach(m_RightArrow, this, 0);
    // OK only ends the window. The chosen hue is handed over in LeaveOwnerLists, so the button
    // needs no code of its own for the answer.
    auto* ok =
        new CButtonGump(kOkX, kOkY, 0, kPushButton, 0, &CGump::DestroyGumpCallback, kOkArt, kOkPressedArt, 0);
    ok->m_HoverArt = kOkHoverArt;
    Attach(ok, this, 0);
    Redraw();
}

// Deletes none of the attached controls and only drops the pointers to them. No answer is sent
// from here.
CHueGump::~CHueGump() {
    m_Slider = nullptr;
    m_LeftArrow = m_RightArrow = nullptr;
}

void CHueGump::LeaveOwnerLists() {
    // Answered when the picker ends, not when its memory goes: an OK whose press is still
    // running ends it, and what the same call does next (the row's window redrawn, another
    // picker opened, a message sent) comes after the answer.
    if (m_DyeMode) {
        // The dye answer does not look at the cancel flag, since OnRightUp returns in this mode
        // before it would set it.
        uint8_t message[kMaxFixedBuilderMessage] = {};
        SendDyeChoice(message, m_Serial, m_First, m_Hue);
        SendBuiltMessage(message);
    } else if (m_OptionsCallback && (!g_OptionsHuePicker || g_OptionsHuePicker == this)) {
        // Only the picker the row waits for answers it.
        OnOptionsHueChosen(g_HuePickerCancelled ? -1 : m_Hue);
    }
    // Cleared on every path, also when nobody was answered, so that the next picker does not start
    // out as cancelled.
    g_HuePickerCancelled = false;
}

// The callers accept points on the right and bottom edges too, and the clamps keep those in the
// last column and row.
uint16_t CHueGump::HueAt(int32_t x, int32_t y) const {
    const int32_t column = std::clamp((x - m_SwatchLeft) / kHueSwatchSize, 0, kHueColumns - 1);
    const int32_t row = std::clamp((y - m_SwatchTop) / kHueSwatchSize, 0, kHueRows - 1);
    return HueOf(kHueColumns * row + column, m_Brightness);
}

void CHueGump::SetBrightness(int32_t brightness, bool moveSlider) {
    brightness = std::clamp(brightness, 0, kHueBrightnessLevels - 1);
    // The swatch stays; the hue follows the brightness on it.
    m_Brightness = static_cast<uint16_t>(brightness);
    // The swatch is read from the old hue before it is replaced: hue 13 (swatch 2, brightness 1)
    // raised to brightness 2 becomes 14. A hue of 0 or 1 moves onto swatch 0 here.
    m_Hue = HueOf(SwatchOf(m_Hue), brightness);
    if (moveSlider && m_Slider) m_Slider->SetPosition(brightness, kHueBrightnessLevels - 1);
    Redraw();
}

// At brightness 0 the subtraction gives -1, not a large unsigned number, because the 16-bit value
// is widened to int first. SetBrightness then holds it at 0.
void CHueGump::BrightnessDown() {
    SetBrightness(m_Brightness - 1, true);
}

void CHueGump::BrightnessUp() {
    SetBrightness(m_Brightness + 1, true);
}

// Scales the thumb's position to a level, rounding down: with an extent of 100, position 50 gives
// 2, 99 gives 3 and only 100 gives 4. The product is taken in 64 bits so it cannot overflow.
// Passing false leaves the thumb where its own movement put it.
void CHueGump::OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) {
    if (thumb != m_Slider || extent <= 0) return;
    SetBrightness(static_cast<int32_t>(int64_t{position} * (kHueBrightnessLevels - 1) / extent), false);
}

void CHueGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_GrabX = x;
    m_GrabY = y;
    // Where the press lands decides what the whole drag does, until the button is released: 1
    // picks hues, 2 moves the window. A drag begun on the swatches never moves the window, and one
    // begun beside them never changes the hue.
    if (x >= m_SwatchLeft && x <= m_SwatchRight && y >= m_SwatchTop && y <= m_SwatchBottom) {
        m_PressKind = 1;
        m_Hue = HueAt(x, y);
        Redraw();
    } else {
        m_PressKind = 2;
        SetCursorType(kNormalCursor);
        m_Dragging = 1;
    }
}

void CHueGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_PressKind == 1) {
        // Leaving the swatches keeps the last hue picked, and coming back with the button still
        // down goes on picking.
        if (x < m_SwatchLeft || x > m_SwatchRight || y < m_SwatchTop || y > m_SwatchBottom) return;
        const uint16_t hue = HueAt(x, y);
        // The whole window is painted for each change, so movement within one swatch is ignored.
        if (hue == m_Hue) return;
        m_Hue = hue;
        Redraw();
    } else if (m_PressKind == 2) {
        SetCursorType(kNormalCursor);
        DragGumpByGrabPoint(x, y);
    }
}

void CHueGump::OnLeftUp(int32_t, int32_t) {
    m_PressKind = 0;
    EndGumpDrag();
}

void CHueGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    // A dye tub waits for its answer: only OK closes its picker.
    if (m_DyeMode) return;
    // Set before the delete, as the answer given when the window ends depends on it. Nothing may
    // touch a member after the delete.
    g_HuePickerCancelled = true;
    delete this;
}

// Paints in layers: window art, swatches at the current brightness, the cross on the chosen
// swatch, then the preview. Everything is painted again because a change of brightness recolours
// every swatch.
void CHueGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame || !frame->PixelCount()) return;
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    DrawGumpArt(CopySpan, kHueGumpArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
    const Rect inside{0, 0, frame->Width(), frame->Height()};
    for (int32_t row = 0; row < kHueRows; ++row)
        for (int32_t column = 0; column < kHueColumns; ++column) {
            // The colour record is the hue less one: swatch 2 at brightness 1 is hue 13 and reads
            // record 1 + 1 + 10 = 12. DrawPreview makes the same step with m_Hue - 1.
            const int32_t record = m_Brightness + 1 + kHueBrightnessLevels * (kHueColumns * row + column);
            const uint16_t colour = ToScreenFormat(HueColors(static_cast<uint32_t>(record))[kSwatchColour]);
            const Rect cell = IntersectRect(
                Rect{m_SwatchLeft + column * kHueSwatchSize, m_SwatchTop + row * kHueSwatchSize,
                     m_SwatchLeft + (column + 1) * kHueSwatchSize, m_SwatchTop + (row + 1) * kHueSwatchSize},
                inside);
            for (int32_t y = cell.top; y < cell.bottom; ++y)
                std::fill_n(&frame->At(cell.left, y), std::max(cell.right - cell.left, 0), colour);
        }
    const int32_t swatch = SwatchOf(m_Hue);
    const int32_t cornerX = m_SwatchLeft + kHueSwatchSize * (swatch % kHueColumns) + 3;
    const int32_t cornerY = m_SwatchTop + kHueSwatchSize * (swatch / kHueColumns) + 3;
    const uint16_t white = ToScreenFormat(kCrossColour);
    // Five pixels form a plus sign in a 3 by 3 square that begins three pixels inside the swatch;
    // the middle one is written twice.
    for (int32_t n = 0; n < 3; ++n) {
        if (cornerX + n < frame->Width() && cornerY + 1 < frame->Height())
            frame->At(cornerX + n, cornerY + 1) = white;
        if (cornerX + 1 < frame->Width() && cornerY + n < frame->Height())
            frame->At(cornerX + 1, cornerY + n) = white;
    }
    DrawPreview(*frame);
}

// Exactly one preview is drawn, tested in the order art, text, item. Hue 0 means no recolouring
// for art and items, so they are then drawn with the plain copy routine.
void CHueGump::DrawPreview(CPixelBuffer& frame) {
    const Rect inside{0, 0, frame.Width(), frame.Height()};
    const Rect box = IntersectRect(kPreviewBox, inside);
    // Gump art and glyphs come out in the screen's format by themselves; static art does not.
    if (m_PreviewArt) {
        if (m_ArtId < 0) return;
        g_DrawHue = m_Hue - 1;
        DrawGumpArtClipped(m_Hue ? HueSpan : CopySpan, static_cast<uint32_t>(m_ArtId), inside, kPreviewArtX,
                           kPreviewArtY, frame.Pixels(), frame.Width(), frame.Height());
    } else if (m_PreviewText) {
        if (box.IsEmpty()) return;
        int32_t width = 0, height = 0, baseline = 0;
        WrapFontText(kLabelFont, m_Label.c_str(), kLabelWrap, width, height, baseline, 0);
        // Centres the wrapped text in the 50 pixel high box: a height of 20 starts at 50 + 15 =
        // 65. Taller text starts above the box and is cut off by the clip rectangle.
        const int32_t top = kPreviewBox.top + (kPreviewBox.bottom - kPreviewBox.top - height) / 2;
        DrawFontTextWrapped(kPreviewBox.left, top, kLabelFont, m_Hue, m_Label.c_str(), kLabelWrap,
                            frame.Pixels(), frame.Width(), box, 0, 0, false);
    } else if (m_PreviewItem) {
        uint32_t graphic = m_Graphic;
        ArtData art = GetArtData(graphic + static_cast<uint32_t>(kFirstStaticArtId));
        // A graphic without art is shown as static 0. The number is changed along with the art so
        // that the tile flags read below belong to what is drawn.
        if (art.empty()) {
            graphic = 0;
            art = GetArtData(kFirstStaticArtId);
        }
        int32_t width = 0, height = 0;
        if (art.empty() || !GetArtSize(art, width, height) || box.IsEmpty()) return;
        // Centres the item between the swatches and the right edge, then moves it 10 pixels left.
        // With 60 pixels of room, an item 40 wide starts right at kHueSwatchRight.
        const int32_t x = (frame.Width() - kHueSwatchRight - width) / 2 + kHueSwatchRight - 10;
        const int32_t y = frame.Height() / 2 - height / 2;
        g_DrawHue = m_Hue - 1;
        SpanRoutine span = CopySpan;
        // Tiles with this flag go through the partial hue routine and the others through the full
        // one.
        if (m_Hue)
            span = (GetStaticTileFlags(static_cast<int32_t>(graphic)) & kPartialHueFlag) ? PartialHueSpan
                                                                                         : HueSpan;
        // The item is drawn on an empty buffer of the window's size first, so that only its own
        // pixels get converted to the screen format. Zero marks an untouched pixel and lets the
        // window show through.
        std::vector<uint16_t> scratch(frame.PixelCount(), 0);
        SetArtTarget(scratch.data(), frame.Width(), frame.Height());
        DrawArtClipped(span, art, box, x, y);
        // The target must be reset before scratch goes out of scope, or the art routines would
        // keep a pointer to freed memory.
        SetArtTarget(nullptr, 0, 0);
        for (size_t n = 0; n < scratch.size(); ++n)
            if (scratch[n]) frame.Pixels()[n] = ToScreenFormat(scratch[n]);
    }
}
