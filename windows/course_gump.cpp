/*
 * Runs a window that shows a stretch of the world with a course of numbered pins joined by lines,
 * and lets the player edit that course. The pins live in the map item and the window repaints
 * frame 0 from them after a change. In edit mode a click goes to ClickMap, which adds a pin, while
 * a hold or a longer move on a pin goes to StartPinDrag, which takes the pin out of the course
 * until the release puts it back or drops it. Edits are applied to the local course and sent to
 * the server without waiting for an answer, but edit mode itself starts only through SetEditing.
 */
#include "windows/course_gump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/byte_order.h"
#include "base/data_file_paths.h"
#include "base/mapped_file.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/hues.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "net/message_builders.h"
#include "net/transport/connection.h"

namespace {

constexpr int32_t kEditButtonArt = 5016;
constexpr int32_t kEditButtonPressedArt = 5017;
constexpr int32_t kClearButtonArt = 5018;
constexpr int32_t kMinimizedWidth = 40;
constexpr int32_t kMinimizedHeight = 20;
constexpr uint16_t kMinimizedFill = 0x1414;
constexpr uint16_t kCourseLineColour = 0x7FFF;
constexpr int32_t kNumberFont = 3;
// A press that moves farther than this on either axis becomes a drag.
constexpr int32_t kDragSlop = 4;
// A click this close to a course line inserts a pin at its middle.
constexpr int32_t kLineReach = 10;
// The hover looks at a line only when the point is within this many pixels of the box around its
// two pins.
constexpr int32_t kPreviewReach = 9;
// The land image is at most this many pixels on a side.
constexpr int64_t kMaxImageSide = 1 << 16;

// These values go to the server as the action byte. ClickMap also hands append and insert to the
// map item's EditPin, so those two must keep matching its operation numbers.
enum CourseAction : uint8_t {
    kActionAppend = 1,
    kActionInsert = 2,
    kActionMove = 3,
    kActionRemove = 4,
    kActionClear = 5,
    kActionEdit = 6,
};

// A negative size from the lookup counts as 0, so the half sizes used for centring and for pin hit
// tests don't go negative.
int32_t PinArtWidth() {
    return std::max(GetGumpArtWidth(kCoursePinArt), 0);
}
int32_t PinArtHeight() {
    return std::max(GetGumpArtHeight(kCoursePinArt), 0);
}

int32_t DigitCount(int32_t number) {
    int32_t digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

struct LineHit {
    int32_t segment = 0; // 1-based: the new pin goes after pin `segment`
    int32_t midX = 0;
    int32_t midY = 0;
};

// The nearest course line within reach of (x, y), earlier lines winning ties. A click takes
// absolute projections and moves a pin that sits on its predecessor's point by one pixel; the
// hover looks only near each line's box and keeps the projections' signs.
bool FindCourseLine(const std::vector<CoursePin>& pins, int32_t x, int32_t y, bool hover, LineHit& hit) {
    // The compare with best is strict: a distance that truncates to 9 is a hit, 10 is not, and an
    // equal distance on a later line doesn't replace the earlier one.
    int32_t best = kLineReach;
    bool found = false;
    for (size_t i = 0; i + 1 < pins.size(); ++i) {
        const int32_t px = pins[i].x, py = pins[i].y;
        int32_t qx = pins[i + 1].x, qy = pins[i + 1].y;
        if (hover) {
            if (x < std::min(px, qx) - kPreviewReach || x > std::max(px, qx) + kPreviewReach ||
                y < std::min(py, qy) - kPreviewReach || y > std::max(py, qy) + kPreviewReach)
                continue;
        } else if (qx == px && qy == py) {
            // With both pins on one point dx, dy, d, a and b would all be 0 and every click would
            // hit this line. After the nudge the length is 1 while the signed a and b add up to 2,
            // so the pair can't match a click.
            ++qx;
            ++qy;
        }
        const int64_t dx = qx - px, dy = qy - py;
        int64_t len = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        // Only a hovered pair of pins on one point gets here with length 0; 1 keeps the divisions
        // defined.
        if (len == 0) len = 1;
        // The cross product over the length is the distance from the line. For pins (0,0) and
        // (100,0) and the point (40,6) it is 600 / 100 = 6.
        const int64_t d = std::llabs(((py - y) * dx - (px - x) * dy) / len);
        // a is the distance along the line from the first pin and b the distance back from the
        // second. In the same example they are 40 and 60, both under 100, so the point lies
        // between the pins. Past either end one of them exceeds the length.
        int64_t a = (dx * (x - px) + dy * (y - py)) / len;
        int64_t b = (dx * (qx - x) + dy * (qy - y)) / len;
        if (!hover) {
            a = std::llabs(a);
            b = std::llabs(b);
        }
        if (a < len && b < len && d < best) {
            best = static_cast<int32_t>(d);
            // The line between the second and third pins has i = 1 and gives segment 2, which is
            // also the zero-based index the inserted pin will have.
            hit = LineHit{static_cast<int32_t>(i + 1), (px + qx) / 2, (py + qy) / 2};
            found = true;
        }
    }
    return found;
}

} // namespace

// Counts how many land pixels of the run-length image fall on each pixel of the map area. The
// image is a width and a height, 4 bytes each, then run bytes in row order: the low 7 bits are the
// length and the high bit marks land. Bad sizes, an empty rectangle or a rectangle without land
// give empty counts.
CourseLandCounts CountCourseLand(std::span<const uint8_t> file, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, int32_t mapWidth, int32_t mapHeight) {
    CourseLandCounts result;
    if (mapWidth <= 0 || mapHeight <= 0 || mapWidth > kCourseMaxMapSide || mapHeight > kCourseMaxMapSide)
        return result;
    // The server's rectangle: a reversed or empty one has no land, and none reaches past the world.
    left = std::clamp(left, 0, kCourseWorldWidth);
    right = std::clamp(right, 0, kCourseWorldWidth);
    top = std::clamp(top, 0, kCourseWorldHeight);
    bottom = std::clamp(bottom, 0, kCourseWorldHeight);
    if (left >= right || top >= bottom || file.size() < 8) return result;
    // Read as signed, so a value with the top bit set turns negative and is refused below together
    // with zero and oversized ones.
    const int64_t width = static_cast<int32_t>(LoadU32LE(file.data()));
    const int64_t height = static_cast<int32_t>(LoadU32LE(file.data() + 4));
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return result;

    // The rectangle goes from world units to image pixels; x1 and y1 are exclusive.
    const int64_t x0 = width * left / kCourseWorldWidth, x1 = width * right / kCourseWorldWidth;
    const int64_t y0 = height * top / kCourseWorldHeight, y1 = height * bottom / kCourseWorldHeight;
    // Map pixels per image pixel, times 256. With 200 map pixels for 400 image pixels the step is
    // 128, so image column 5 of the rectangle lands on map column 5 * 128 >> 8 = 2. The lower
    // bound of 1 avoids a division by zero when the rectangle is narrower than an image pixel.
    const int64_t xStep = int64_t{mapWidth} * 256 / std::max<int64_t>(x1 - x0, 1);
    const int64_t yStep = int64_t{mapHeight} * 256 / std::max<int64_t>(y1 - y0, 1);
    result.counts.assign(static_cast<size_t>(mapWidth) * mapHeight, 0);
    uint8_t* counts = result.counts.data();
    const size_t cells = result.counts.size();

    const int64_t total = width * height;
    int64_t covered = 0, column = 0, row = 0;
    uint8_t highest = 0;
    // Decoding ends with the file, with the last pixel of the image or below the rectangle,
    // whichever comes first.
    for (size_t at = 8; at < file.size() && covered < total && row < y1; ++at) {
        const uint8_t run = file[at];
        int64_t n = run & 0x7F;
        covered += n;
        if (!(run & 0x80)) {
            // A skip may pass more than the rest of its row only in a damaged file; it wraps
            // as many rows as it covers.
            column += n;
            row += column / width;
            column %= width;
            continue;
        }
        while (n > 0) {
            // A land run may continue on the next row, so it is cut at the row's end. At width 100
            // a run of 30 from column 90 marks 10 pixels here and 20 on the following row.
            const int64_t take = std::min(n, width - column);
            if (row >= y0 && row < y1) {
                const int64_t from = std::max(column, x0), to = std::min(column + take, x1);
                const int64_t base = ((row - y0) * yStep >> 8) * mapWidth;
                for (int64_t c = from; c < to; ++c) {
                    const int64_t index = ((c - x0) * xStep >> 8) + base;
                    if (index < 0 || static_cast<size_t>(index) >= cells) continue;
                    uint8_t& count = counts[index];
                    // The count stops at 255: wrapping round to 0 would turn the densest land into
                    // none.
                    if (count < 255) ++count;
                    highest = std::max(highest, count);
                }
            }
            column += take;
            n -= take;
            if (column == width) {
                column = 0;
                ++row;
            }
        }
    }
    // At least 1, because the colour calculation divides by it.
    result.levels = std::max<int32_t>(highest, 1);
    if (highest == 0) result.counts.clear();
    return result;
}

// Picks one of the hue's colours by density: the highest count takes entry 0 and lower counts move
// towards entry 31. With 4 levels, count 1 gives 31 * 3 / 4 = 23 and count 4 gives 0.
uint16_t CourseLandColour(int32_t count, int32_t levels) {
    levels = std::max(levels, 1);
    count = std::clamp(count, 1, levels);
    const uint16_t colour = g_HueTable[kCourseLandHue].colors[31 * (levels - count) / levels];
    if (!g_Use565) return colour;
    // From 555 to 565: red and green move up one bit and blue stays, so 0x7FFF becomes 0xFFDF.
    return static_cast<uint16_t>(((colour & 0x7FE0) << 1) | (colour & 0x1F));
}

CCourseGump::CCourseGump(int32_t x, int32_t y, int32_t artId, CMapItem* map, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, int32_t width, int32_t height) {
    m_TypeName = "Course gump";
    m_X = x;
    m_Y = y;
    m_ArtId = artId;
    m_Object = map;
    m_Map = map;
    // The map item points back at its window; LeaveOwnerLists undoes this link.
    if (map) map->m_MapGump = this;
    m_MapLeft = left;
    m_MapTop = top;
    m_MapRight = right;
    m_MapBottom = bottom;
    // The server's sizes: bounded before anything is sized from them.
    m_MapWidth = std::clamp(width, 0, kCourseMaxMapSide);
    m_MapHeight = std::clamp(height, 0, kCourseMaxMapSide);
    // The land art, or a lower number, is sized from the map area plus its border: a 200 by 200
    // map makes a 244 by 261 window. A higher number takes the size of its own art.
    if (artId < kCourseLandArt + 1) {
        m_Width = m_MapWidth + 44;
        m_Height = m_MapHeight + 61;
    } else {
        GetGumpArtSize(static_cast<uint32_t>(artId), m_Width, m_Height);
        // The pixel buffers take 16-bit sizes, so a larger value would be cut and no longer agree
        // with m_Width and m_Height.
        m_Width = std::clamp(m_Width, 0, 0xFFFF);
        m_Height = std::clamp(m_Height, 0, 0xFFFF);
    }
    m_Pitch = m_Width;
    m_MinimizedWidth = kMinimizedWidth;
    m_MinimizedHeight = kMinimizedHeight;
    // Frame 0 is the map and frame 1 the plain box of the minimized window.
    AllocateFrames(2);
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height)));
    auto minimized = std::make_unique<CPixelBuffer>(kMinimizedWidth, kMinimizedHeight);
    std::fill_n(minimized->Pixels(), minimized->PixelCount(), kMinimizedFill);
    SetFrameBuffer(1, std::move(minimized));
    // Same size as frame 0, since StartPinDrag copies that frame here whole and EraseBand reads it
    // back at the same coordinates.
    m_SaveBuffer =
        std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height));

    RenderMap();
    m_ClearButton = new CButtonGump(m_Width / 2 - 55, m_Height - 24, 0, kPushButton, 0,
                                    static_cast<GumpCallback>(&CCourseGump::ClearCourseCallback),
                                    kClearButtonArt, kClearButtonArt, 0);
    m_EditButton = new CButtonGump(m_Width / 2 - 70, 5, 0, kToggleButton, 0,
                                   static_cast<GumpCallback>(&CCourseGump::ToggleCourseEditCallback),
                                   kEditButtonArt, kEditButtonPressedArt, 0);
    Attach(m_ClearButton, this, 0);
    Attach(m_EditButton, this, 0);
    // Stays hidden until SetEditing turns editing on.
    m_ClearButton->m_Visible = 0;
}

CCourseGump::~CCourseGump() = default;

void CCourseGump::LeaveOwnerLists() {
    // At once, also when the window ends inside its own entry point: a course window opened for
    // the map within the same call finds the pin kept and the map free.
    CMapItem* map = Map();
    // A pin still in flight was never sent: the course keeps it.
    if (map && m_PinInFlight)
        map->EditPin(CMapItem::kPinInsert, static_cast<uint8_t>(m_DragIndex), m_DragPoint.x, m_DragPoint.y);
    // Cleared so that a second call doesn't insert the pin again.
    m_PinInFlight = 0;
    if (m_Editing && !g_SuppressDisconnect) Send(kActionEdit, 0, kCourseMapLeft, kCourseMapTop);
    // Another window may have taken over the map by now; its link must stay.
    if (map && map->m_MapGump == this) map->m_MapGump = nullptr;
}

// Null once the map item is gone. That can happen between two calls, so callers look it up afresh
// and check it.
CMapItem* CCourseGump::Map() const {
    return m_Map.Live();
}

// Pins are kept in window coordinates, frame included, so the area starts at kCourseMapLeft and
// kCourseMapTop rather than at 0. Its right and bottom edges are exclusive.
bool CCourseGump::InMapArea(int32_t x, int32_t y) const {
    return x >= kCourseMapLeft && x < m_MapWidth + kCourseMapLeft && y >= kCourseMapTop &&
           y < m_MapHeight + kCourseMapTop;
}

// Sends nothing once the map is gone. Edit, clear and remove have no point of their own and pass
// the map area's top-left corner.
void CCourseGump::Send(uint8_t action, int32_t pin, int32_t x, int32_t y) {
    CMapItem* map = Map();
    if (!map) return;
    uint8_t message[16] = {};
    SendMapPinCommand(message, map->GetSerial(), action, static_cast<uint8_t>(pin), x, y);
    SendBuiltMessage(message);
}

void CCourseGump::BuildLand() {
    // Set before anything can fail, so a missing file isn't tried again at each repaint.
    m_LandTried = 1;
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    m_Land = std::make_unique<CPixelBuffer>(frame->Width(), frame->Height());
    DrawNinePieceFrame(kCourseFrameArt, *m_Land, true);
    // The file is mapped once per window; a missing or unmappable one leaves the frame alone
    // after the mapping's own report.
    CMappedFile file(GetDataFilePath("mrevorap.rle"));
    if (!file.Map(true)) return;
    ++m_LandBuilds;
    const CourseLandCounts land = CountCourseLand(file.GetBytes(), m_MapLeft, m_MapTop, m_MapRight,
                                                  m_MapBottom, m_MapWidth, m_MapHeight);
    file.Unmap();
    if (land.counts.empty()) return;
    // Counts are bytes, so 256 entries cover them all; entry 0 stays unused because a count of 0
    // leaves the frame art showing.
    uint16_t colours[256] = {};
    for (int32_t k = 1; k <= land.levels; ++k)
        colours[k] = CourseLandColour(k, land.levels);
    for (int32_t j = 0; j < m_MapHeight; ++j)
        for (int32_t i = 0; i < m_MapWidth; ++i) {
            const uint8_t count = land.counts[static_cast<size_t>(j) * m_MapWidth + i];
            const int32_t px = kCourseMapLeft + i, py = kCourseMapTop + j;
            if (count != 0 && px < m_Land->Width() && py < m_Land->Height())
                m_Land->At(px, py) = colours[count];
        }
}

// Centres the pin on the point: an art 20 pixels wide at x = 100 starts at 90. Under
// lastColumnRule a pin on the map area's last column is drawn one pixel further left.
void CCourseGump::DrawPinArt(int32_t x, int32_t y, bool lastColumnRule, SpanRoutine span) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    if (lastColumnRule && x == m_MapWidth + kCourseMapLeft - 1) --x;
    DrawGumpArt(span, kCoursePinArt, x - PinArtWidth() / 2, y - PinArtHeight() / 2, frame->Pixels(),
                frame->Width(), frame->Height());
}

void CCourseGump::DrawPinNumber(int32_t number, int32_t x, int32_t y) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    const int32_t digits = DigitCount(number);
    // The number goes left of the pin, 16 pixels per digit, or 5 pixels to its right when there is
    // no room. A single digit at x = 31 starts at 15, but at x = 30 it starts at 35.
    const int32_t left = x < 16 * digits + 15 ? x + 5 : x - 16 * digits;
    DrawFontText(left, y - 5, kNumberFont, 0, text, frame->Pixels(), frame->Width(),
                 Rect{0, 0, frame->Width(), frame->Height()});
}

// Repaints frame 0 from the bottom up: land or gump art, decoration, course lines, pins with their
// numbers, then the preview pin. Later layers cover earlier ones, so the order matters.
void CCourseGump::RenderMap() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    // The repaint wipes the drag lines too; with the flag left on, the next mouse move would erase
    // lines that are no longer there.
    m_BandDrawn = 0;
    if (!frame) return;
    if (m_ArtId == kCourseLandArt) {
        if (!m_LandTried) BuildLand();
        if (m_Land) std::copy_n(m_Land->Pixels(), frame->PixelCount(), frame->Pixels());
    } else {
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_ArtId), 0, 0, frame->Pixels(), frame->Width(),
                    frame->Height());
    }
    int32_t decorationWidth = 0, decorationHeight = 0;
    if (GetGumpArtSize(kCourseLandArt, decorationWidth, decorationHeight))
        DrawGumpArt(CopyOpaqueSpan, kCourseLandArt, m_Width - decorationWidth - 26,
                    m_Height - decorationHeight - 34, frame->Pixels(), frame->Width(), frame->Height());

    const CMapItem* map = Map();
    if (map) {
        const std::vector<CoursePin>& pins = map->m_Pins;
        for (size_t i = 0; i + 1 < pins.size(); ++i) {
            // While a middle pin is dragged its two neighbours are adjacent in the list; the line
            // joining them is left out.
            if (m_SegmentHidden && static_cast<int32_t>(i) == m_HiddenSegment) continue;
            DrawSurfaceLine(pins[i].x, pins[i].y, pins[i + 1].x, pins[i + 1].y, kCourseLineColour, *frame);
        }
        for (size_t i = 0; i < pins.size(); ++i) {
            DrawPinArt(pins[i].x, pins[i].y, true, CopyOpaqueSpan);
            DrawPinNumber(static_cast<int32_t>(i + 1), pins[i].x, pins[i].y);
        }
    }
    if (m_PreviewShown) DrawPinArt(m_PreviewX, m_PreviewY, true, OpaqueTranslucentSpan);
}

void CCourseGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, 0, true);
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

bool CCourseGump::HitTest(int32_t x, int32_t y) {
    const CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame || x < 0 || y < 0 || x >= frame->Width() || y >= frame->Height()) return false;
    // A pixel of 0 is see-through, and the mouse passes through it.
    return frame->At(x, y) != 0;
}

void CCourseGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    m_ButtonDown = 1;
    m_PressEnded = 0;
    BringToFront(0);
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
    // At -1 a drag moves the window instead of a pin, which is also what happens outside edit
    // mode.
    m_PressedPin = -1;
    const CMapItem* map = Map();
    if (!m_Editing || !map) return;
    const int32_t halfWidth = PinArtWidth() / 2, halfHeight = PinArtHeight() / 2;
    // Later pins are drawn on top, so the last one under the point is the one pressed.
    for (size_t i = 0; i < map->m_Pins.size(); ++i)
        if (std::abs(x - map->m_Pins[i].x) <= halfWidth && std::abs(y - map->m_Pins[i].y) <= halfHeight)
            m_PressedPin = static_cast<int32_t>(i);
}

// Settles a press once the wait for a second click is over. With the button still down it is a
// hold and starts a pin drag, and m_PinDragging keeps the release from counting as a click. With
// the button up it is a click at the point of the press.
void CCourseGump::OnMouseTick() {
    if (!LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource())) return;
    if (m_ButtonDown) {
        m_PinDragging = 1;
        StartPinDrag(m_GrabX, m_GrabY);
    } else {
        ClickMap(m_GrabX, m_GrabY);
    }
}

void CCourseGump::DrawBand(int32_t x, int32_t y) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    for (int32_t n = 0; n < m_NeighbourCount; ++n) {
        const CoursePin& neighbour = m_Neighbours[n];
        DrawTranslucentLine(x, y, neighbour.x, neighbour.y, *frame);
        // The line runs to the neighbour's centre, so its pin and number are drawn again on top.
        DrawPinArt(neighbour.x, neighbour.y, false, CopyOpaqueSpan);
        DrawPinNumber(m_NeighbourNumbers[n], neighbour.x, neighbour.y);
    }
}

// Puts back only the pixels along the drag lines, from the copy made without them. It needs the
// same end points DrawBand used, hence m_BandX and m_BandY.
void CCourseGump::EraseBand() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame || !m_SaveBuffer) return;
    for (int32_t n = 0; n < m_NeighbourCount; ++n)
        CopySurfaceLine(m_BandX, m_BandY, m_Neighbours[n].x, m_Neighbours[n].y, *frame, *m_SaveBuffer);
}

void CCourseGump::OnMouseDrag(int32_t x, int32_t y) {
    // EndPinDrag cut this press short; the rest of it does nothing until the button goes down
    // again.
    if (m_PressEnded) return;
    if (m_PressedPin < 0 && !m_PinInFlight) {
        if (!m_ButtonDown || (x == m_GrabX && y == m_GrabY)) return;
        MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
        // A press that moved the window is no click: it must not leave a pin where it grabbed.
        m_PinDragging = 1;
        m_ClickState = 0;
        return;
    }
    // The old lines go first, while m_BandX and m_BandY still hold their end.
    if (m_BandDrawn) {
        EraseBand();
        m_BandDrawn = 0;
    }
    if (InMapArea(x, y)) {
        // Back inside the map area a drop would keep the pin, so the line that joins its
        // neighbours is hidden again.
        if (m_HiddenSegment >= 0 && !m_SegmentHidden) {
            m_SegmentHidden = 1;
            RenderMap();
        }
        DrawBand(x, y);
        m_BandDrawn = 1;
        m_BandX = x;
        m_BandY = y;
    } else if (m_SegmentHidden) {
        // A drop out here deletes the pin: its neighbours are joined again.
        m_SegmentHidden = 0;
        RenderMap();
    }
    // Moving 5 pixels on either axis starts the drag without waiting for OnMouseTick; 4 pixels can
    // still be a click. Clearing the click state lets this happen once per press.
    if (m_ButtonDown && m_ClickState != 0 &&
        (std::abs(x - m_GrabX) > kDragSlop || std::abs(y - m_GrabY) > kDragSlop)) {
        m_PinDragging = 1;
        m_ClickState = 0;
        StartPinDrag(x, y);
    }
}

// Lifts the pressed pin out of the local course without telling the server; OnLeftUp later sends a
// move or a removal. For the third of five pins the index is 2, the neighbours are numbered 2 and
// 3 as they will be after the removal, and hidden segment 1 is the line that would join them.
void CCourseGump::StartPinDrag(int32_t x, int32_t y) {
    CMapItem* map = Map();
    if (!m_Editing || m_PressedPin < 0 || m_PinInFlight || !map) return;
    const int32_t count = map->GetPinCount();
    const int32_t index = m_PressedPin;
    // The course may have become shorter since the press.
    if (index >= count) {
        m_PressedPin = -1;
        return;
    }
    m_NeighbourCount = 0;
    if (index > 0) {
        // Neighbours are copied by value before the removal, which shifts the pins behind it.
        m_Neighbours[m_NeighbourCount] = map->m_Pins[static_cast<size_t>(index - 1)];
        m_NeighbourNumbers[m_NeighbourCount++] = index;
    }
    if (index + 1 < count) {
        m_Neighbours[m_NeighbourCount] = map->m_Pins[static_cast<size_t>(index + 1)];
        m_NeighbourNumbers[m_NeighbourCount++] = index + 1;
    }
    m_DragIndex = index;
    // Kept so that a drag that ends without a drop can put the pin back where it was.
    m_DragPoint = map->m_Pins[static_cast<size_t>(index)];
    map->EditPin(CMapItem::kPinRemove, static_cast<uint8_t>(index), 0, 0);
    m_PinInFlight = 1;
    if (m_NeighbourCount == 2) {
        m_SegmentHidden = 1;
        m_HiddenSegment = index - 1;
    }
    m_PreviewShown = 0;
    RenderMap();
    const CPixelBuffer* frame = GetFrameBuffer(0);
    // Taken after the repaint and before the first DrawBand, so the copy holds no drag lines for
    // EraseBand to bring back.
    if (frame && m_SaveBuffer) std::copy_n(frame->Pixels(), frame->PixelCount(), m_SaveBuffer->Pixels());
    if (x >= 0 && x < m_Width && y >= 0 && y < m_Height) {
        DrawBand(x, y);
        m_BandDrawn = 1;
        m_BandX = x;
        m_BandY = y;
    }
}

void CCourseGump::OnLeftUp(int32_t x, int32_t y) {
    m_ButtonDown = 0;
    // A drag is not a click, and click state 2 drops the click as well. State 0 acts on it now,
    // and any other state leaves it to OnMouseTick.
    if (m_PinDragging) {
        m_PinDragging = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
    } else if (m_ClickState == 0 && !m_PressEnded) {
        ClickMap(x, y);
    }
    if (m_PinInFlight) {
        CMapItem* map = Map();
        // The course may have shrunk during the drag, so the index is held to its present end.
        const int32_t n = map ? std::min(m_DragIndex, map->GetPinCount()) : 0;
        m_PinInFlight = 0;
        if (map && InMapArea(x, y)) {
            Send(kActionMove, n, x, y);
            map->EditPin(CMapItem::kPinInsert, static_cast<uint8_t>(n), static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        } else if (map) {
            // Dropped outside the map area, the pin is deleted. It already left the local course
            // when the drag began, so only the server has to hear of it.
            Send(kActionRemove, n, kCourseMapLeft, kCourseMapTop);
        }
        // Reset before the repaint, or the line between the neighbours would stay missing.
        m_SegmentHidden = 0;
        m_HiddenSegment = -1;
        RenderMap();
        m_NeighbourCount = 0;
        m_PressedPin = -1;
    }
    SetMouseCapture(nullptr);
}

void CCourseGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

// Adds a pin at the end of the course, or inside it when the click is near a line. A click by the
// line between the second and third pins sends insert with number 2 and uses the line's middle
// instead of the clicked point. Outside the map area, outside edit mode or at the pin limit
// nothing happens.
void CCourseGump::ClickMap(int32_t x, int32_t y) {
    CMapItem* map = Map();
    if (!map || !m_Editing || map->GetPinCount() >= kCourseEditPinLimit || !InMapArea(x, y)) return;
    LineHit hit;
    uint8_t action = kActionAppend;
    int32_t number = 0;
    if (FindCourseLine(map->m_Pins, x, y, false, hit)) {
        action = kActionInsert;
        number = hit.segment;
        x = hit.midX;
        y = hit.midY;
    }
    Send(action, number, x, y);
    map->EditPin(action, static_cast<uint8_t>(number), static_cast<int16_t>(x), static_cast<int16_t>(y));
    RenderMap();
}

void CCourseGump::OnMouseOver(int32_t x, int32_t y) {
    ResetGameCursor(0);
    const CMapItem* map = Map();
    if (!map || !m_Editing || map->GetPinCount() >= kCourseEditPinLimit) return;
    const int32_t halfWidth = PinArtWidth() / 2, halfHeight = PinArtHeight() / 2;
    const bool onPin = std::any_of(map->m_Pins.begin(), map->m_Pins.end(), [&](const CoursePin& pin) {
        return std::abs(x - pin.x) <= halfWidth && std::abs(y - pin.y) <= halfHeight;
    });
    LineHit hit;
    // Over a pin no preview is shown, since a press there takes hold of that pin.
    if (!onPin && FindCourseLine(map->m_Pins, x, y, true, hit)) {
        // The same preview is already on screen, so the costly full repaint is skipped.
        if (m_PreviewShown && m_PreviewX == hit.midX && m_PreviewY == hit.midY) return;
        m_PreviewX = static_cast<int16_t>(hit.midX);
        m_PreviewY = static_cast<int16_t>(hit.midY);
        m_PreviewShown = 1;
        RenderMap();
        return;
    }
    if (m_PreviewShown) {
        m_PreviewShown = 0;
        RenderMap();
    }
}

void CCourseGump::ClearCourseCallback() {
    Send(kActionClear, 0, kCourseMapLeft, kCourseMapTop);
    if (CMapItem* map = Map()) map->EditPin(CMapItem::kPinClear, 0, 0, 0);
    RenderMap();
}

void CCourseGump::ToggleCourseEditCallback() {
    // The toggle has flipped itself; editing itself waits for the server's answer.
    Send(kActionEdit, 0, kCourseMapLeft, kCourseMapTop);
}

void CCourseGump::SetEditing(bool on) {
    m_Editing = on ? 1 : 0;
    if (m_EditButton) {
        // Sets the toggle's picture from the mode given here, whatever the player's own click left
        // it showing.
        m_EditButton->m_CurrentFrame = m_Editing;
        const int32_t art = on ? kEditButtonPressedArt : kEditButtonArt;
        // The two arts may differ in width, so the button is centred again for the one now shown.
        m_EditButton->m_X = m_Width / 2 - std::max(GetGumpArtWidth(art), 0) / 2;
    }
    if (m_ClearButton) m_ClearButton->m_Visible = m_Editing;
}

// Ends a pin drag from outside the mouse handlers. A lifted pin returns to its old point and
// nothing is sent, as the server was never told of the lift. The map is not repainted here.
void CCourseGump::EndPinDrag() {
    CMapItem* map = Map();
    // Read before the fields below are reset, because the last step depends on it.
    const bool pressed = m_PressedPin >= 0 || m_PinInFlight;
    if (m_PinInFlight && map)
        map->EditPin(CMapItem::kPinInsert, static_cast<uint8_t>(std::min(m_DragIndex, map->GetPinCount())),
                     m_DragPoint.x, m_DragPoint.y);
    m_PinInFlight = 0;
    m_PressedPin = -1;
    m_SegmentHidden = 0;
    m_HiddenSegment = -1;
    m_NeighbourCount = 0;
    m_BandDrawn = 0;
    if (pressed && m_ButtonDown) {
        // The button is still down: this makes OnMouseDrag ignore further moves and keeps OnLeftUp
        // from taking the release for a click.
        m_PressEnded = 1;
        m_ClickState = 0;
    }
}
