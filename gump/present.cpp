#include "gump/present.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "audio/busy_flag.h"
#include "base/tick.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/gump_layer.h"
#include "gump/mouse.h"
#include "platform/display.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "settings/options.h"
#include "world/view_size.h"

std::atomic<uint32_t> g_CursorTimerId{0};

namespace {

// The picture in screen order, when the ring does not start at 0.
std::vector<uint16_t> g_PresentPicture;
int32_t g_PresentWidth = 0, g_PresentHeight = 0;
platform::PixelFormat g_PresentFormat = platform::PixelFormat::Rgb555;
// The window's present count just after it was last given the picture: while it stays, the
// window shows the picture as it is, and a frame need tell it only the rows that changed.
uint64_t g_PictureShownAt = UINT64_MAX;
// Whether the picture was last made from a back buffer whose changes since are told: then the
// rectangles told (and the cursor's) are all that can differ.
bool g_PictureFromToldChanges = false;
// Set while a redraw request is queued: at most one waits at a time.
std::atomic<bool> g_CursorRedrawPending{false};
// Set when the system pointer moved since the cursor was last redrawn between frames.
std::atomic<bool> g_PointerMoved{false};
// Set while the timer rests (paused) because the pointer stood still: the next move wakes it.
std::atomic<bool> g_TimerResting{false};

void WakeRestingTimer() {
    if (g_TimerResting.exchange(false)) platform::ResumePeriodicTimer(g_CursorTimerId.load());
}
// The id the running timer was given, for its callback to compare.
std::atomic<uint32_t> g_StartedTimerId{0};
constexpr uint32_t kCursorTimerPeriodMs = 25;
// When the main thread last drew the cursor between frames (main thread only).
uint32_t g_LastCursorRedraw = 0;

void NoteChangedRow(CPictureRows& changed, int32_t y) {
    if (changed.first > changed.last) {
        changed.first = changed.last = y;
    } else {
        changed.first = std::min(changed.first, y);
        changed.last = std::max(changed.last, y);
    }
}

platform::PixelFormat BackBufferFormat() {
    return g_Use565 ? platform::PixelFormat::Rgb565 : platform::PixelFormat::Rgb555;
}

} // namespace

int32_t ComputeRingStart(int32_t ringOffset, int32_t width, int32_t height, int32_t offsetX,
                         int32_t offsetY) {
    const int64_t total = static_cast<int64_t>(width) * height;
    if (total <= 0) return 0;
    const int64_t d = static_cast<int64_t>(ringOffset) - static_cast<int64_t>(width) * offsetY - offsetX;
    return static_cast<int32_t>(((d % total) + total) % total);
}

void CopyPictureToBackBuffer(const uint16_t* picture, int32_t pitch, int32_t columns, int32_t rows) {
    if (!picture || !g_BackBufferBase || g_BackBufferWidth <= 0 || g_BackBufferHeight <= 0) return;
    MarkGumpLayerAll();
    const int64_t width = g_BackBufferWidth, size = width * g_BackBufferHeight;
    const int64_t start = ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                           g_GameAreaOffsetX, g_GameAreaOffsetY);
    columns = std::min(columns, g_BackBufferWidth);
    rows = std::min(rows, g_BackBufferHeight);
    for (int32_t y = 0; y < rows; ++y) {
        const uint16_t* source = picture + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        const int64_t at = (start + y * width) % size;
        const int64_t first = std::min<int64_t>(columns, size - at);
        std::copy_n(source, first, g_BackBufferBase + at);
        if (first < columns) std::copy_n(source + first, columns - first, g_BackBufferBase);
    }
}

int32_t ComputeRingPieces(int32_t width, int32_t height, int32_t ringStart, CRingPiece (&pieces)[4]) {
    if (width <= 0 || height <= 0) return 0;
    if (ringStart == 0) {
        pieces[0] = CRingPiece{0, 0, width, height, 0, 0};
        return 1;
    }
    const int32_t x0 = ringStart % width, y0 = ringStart / width;
    const CRingPiece candidates[4] = {
        {x0, y0, width - x0, height - y0, 0, 0},
        {0, y0 + 1, x0 > 0 ? x0 : 0, height - y0 - 1, width - x0, 0},
        {x0, 0, width - x0, y0, 0, height - y0},
        {0, 0, x0 > 0 ? x0 : 0, y0 + 1, width - x0, height - y0 - 1},
    };
    int32_t count = 0;
    for (const CRingPiece& piece : candidates)
        if (piece.width > 0 && piece.height > 0) pieces[count++] = piece;
    return count;
}

CPictureRows CopyRingPieces(std::span<uint16_t> picture, std::span<const uint16_t> ring, int32_t width,
                            int32_t height, int32_t ringStart) {
    CPictureRows changed;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (width <= 0 || height <= 0 || picture.size() < total || ring.size() < total) return changed;
    CRingPiece pieces[4];
    const int32_t count = ComputeRingPieces(width, height, ringStart, pieces);
    // Reading both is cheaper than writing: most rows of a frame at rest are as they were.
    for (int32_t i = 0; i < count; ++i) {
        const CRingPiece& piece = pieces[i];
        const size_t bytes = static_cast<size_t>(piece.width) * sizeof(uint16_t);
        for (int32_t row = 0; row < piece.height; ++row) {
            const uint16_t* from =
                ring.data() + static_cast<size_t>(piece.sourceY + row) * width + piece.sourceX;
            uint16_t* to =
                picture.data() + static_cast<size_t>(piece.destinationY + row) * width + piece.destinationX;
            if (std::memcmp(to, from, bytes) == 0) continue;
            std::memcpy(to, from, bytes);
            NoteChangedRow(changed, piece.destinationY + row);
        }
    }
    return changed;
}

CPictureRows CopyRingRects(std::span<uint16_t> picture, std::span<const uint16_t> ring, int32_t width,
                           int32_t height, int32_t ringStart, std::span<const Rect> rects) {
    CPictureRows changed;
    const int64_t total = int64_t{width} * height;
    if (width <= 0 || height <= 0 || static_cast<int64_t>(picture.size()) < total ||
        static_cast<int64_t>(ring.size()) < total || ringStart < 0 || ringStart >= total)
        return changed;
    for (const Rect& r : rects) {
        const Rect clipped = IntersectRect(r, Rect{0, 0, width, height});
        if (clipped.IsEmpty()) continue;
        const int32_t count = clipped.right - clipped.left;
        for (int32_t y = clipped.top; y < clipped.bottom; ++y) {
            uint16_t* to = picture.data() + static_cast<size_t>(y) * width + clipped.left;
            const int64_t at = (ringStart + int64_t{y} * width + clipped.left) % total;
            // A span of the picture is one run of the ring, or two where it passes the ring's end.
            const auto first = static_cast<int32_t>(std::min<int64_t>(count, total - at));
            const uint16_t* from = ring.data() + at;
            const size_t firstBytes = static_cast<size_t>(first) * sizeof(uint16_t);
            const size_t restBytes = static_cast<size_t>(count - first) * sizeof(uint16_t);
            if (std::memcmp(to, from, firstBytes) == 0 &&
                (restBytes == 0 || std::memcmp(to + first, ring.data(), restBytes) == 0))
                continue;
            std::memcpy(to, from, firstBytes);
            if (restBytes) std::memcpy(to + first, ring.data(), restBytes);
            NoteChangedRow(changed, y);
        }
    }
    return changed;
}

void PresentFrame(const std::vector<Rect>* mayDiffer) {
    // A picture presented past the kept frame (the back buffer without windows, a credits
    // screen) is replaced by the next kept frame whole.
    NoteFramePresented();
    std::lock_guard lock(g_PresentLock);
    BeginCursorOverlay();
    if (!g_BackBuffer) return;
    const int32_t width = g_BackBufferWidth, height = g_BackBufferHeight;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    const std::span<const uint16_t> ring(g_BackBuffer, total);
    const int32_t d = ComputeRingStart(g_RingOffset, width, height, g_GameAreaOffsetX, g_GameAreaOffsetY);
    // The picture is kept as shown, so that the cursor can be moved on it between frames.
    const platform::PixelFormat shownFormat = g_PresentFormat;
    const bool sameShape =
        g_PresentPicture.size() == total && g_PresentWidth == width && g_PresentHeight == height;
    g_PresentPicture.resize(total);
    g_PresentWidth = width;
    g_PresentHeight = height;
    // The window shows the picture as it was, when nothing else was presented since: then only
    // the rows that changed need telling.
    bool shown = sameShape && g_PictureShownAt == platform::PresentCount();
    CPictureRows changed{0, height - 1};
    // Taken in every frame, so that what the cursor drew is never carried past one.
    const Rect cursorDrawn = TakeCursorPictureRect();
    const bool windowed = !g_FullScreenActive || g_OptionGDIFullScreen;
    if (windowed && mayDiffer && g_PictureFromToldChanges && shown && g_PresentFormat == BackBufferFormat()) {
        // A picture made from told changes and still shown as it is differs from the back
        // buffer only inside the rectangles told since and where the cursor drew: most of a
        // frame at rest is not even looked at.
        static std::vector<Rect> look; // under g_PresentLock
        look.assign(mayDiffer->begin(), mayDiffer->end());
        look.push_back(cursorDrawn);
        changed = CopyRingRects(g_PresentPicture, ring, width, height, d, look);
    } else if (windowed) {
        // The window's copy: the ring rotated in one or four pieces.
        changed = CopyRingPieces(g_PresentPicture, ring, width, height, d);
        g_PresentFormat = BackBufferFormat();
    } else {
        // The surface's copy: two runs in picture order, converted for a 5-6-5
        // display unless the buffer already holds 5-6-5.
        const bool convert = g_Surface565 && !g_Use565;
        const int32_t all = static_cast<int32_t>(total);
        auto copy = convert ? CopyRowsAs565 : CopyRowsToSurface;
        copy(g_PresentPicture, ring, 0, d, width, all - d, width);
        copy(g_PresentPicture, ring, all - d, 0, width, d, width);
        g_PresentFormat = convert ? platform::PixelFormat::Rgb565 : BackBufferFormat();
        shown = false;
    }
    // A frame that changed no pixel of the picture the window shows is not presented at all.
    if (!shown || g_PresentFormat != shownFormat)
        platform::PresentPixels(g_PresentPicture.data(), width, height, width, g_PresentFormat);
    else if (changed.first <= changed.last)
        platform::PresentPixelRows(g_PresentPicture.data(), width, height, width, g_PresentFormat,
                                   changed.first, changed.last);
    g_PictureShownAt = platform::PresentCount();
    g_PictureFromToldChanges = mayDiffer != nullptr && windowed;
    EndCursorOverlay();
}

std::span<uint16_t> GetPresentedPicture(int32_t& width, int32_t& height, bool& is565) {
    width = g_PresentWidth;
    height = g_PresentHeight;
    is565 = g_PresentFormat == platform::PixelFormat::Rgb565;
    if (g_PresentPicture.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return {};
    return std::span<uint16_t>(g_PresentPicture.data(),
                               static_cast<size_t>(width) * static_cast<size_t>(height));
}

void PresentPictureAgain() {
    std::lock_guard lock(g_PresentLock);
    if (g_PresentPicture.empty()) return;
    platform::PresentPixels(g_PresentPicture.data(), g_PresentWidth, g_PresentHeight, g_PresentWidth,
                            g_PresentFormat);
    g_PictureShownAt = platform::PresentCount();
}

void CursorTimerProc(uint32_t timerId, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    if (!TryAcquireBusyFlag()) return; // this period is skipped
    if (timerId != 0 && timerId == g_CursorTimerId.load() && user == 1 && !g_PointerMoved.load()) {
        // A pointer at rest leaves the cursor to the frames, which draw any change of its
        // shape: the timer sleeps until the pointer moves instead of waking 40 times a second.
        g_TimerResting.store(true);
        platform::PausePeriodicTimer(timerId);
        if (g_PointerMoved.load()) WakeRestingTimer(); // it moved meanwhile
    } else if (timerId != 0 && timerId == g_CursorTimerId.load() && user == 1 &&
               !g_CursorRedrawPending.exchange(true)) {
        platform::Event request;
        request.kind = platform::EventKind::User;
        request.code = kCursorRedrawRequest;
        platform::PostEvent(request);
    }
    ReleaseBusyFlag();
}

void StartCursorTimer() {
    if (!g_OptionMouseThread || g_CursorTimerId.load() != 0) return;
    const uint32_t id = platform::StartPeriodicTimer(
        kCursorTimerPeriodMs, [] { CursorTimerProc(g_StartedTimerId.load(), 0, 1, 0, 0); });
    g_StartedTimerId.store(id);
    g_CursorTimerId.store(id);
}

void KillCursorTimer() {
    std::lock_guard lock(g_PresentLock);
    const uint32_t id = g_CursorTimerId.load();
    if (id == 0) return;
    platform::StopPeriodicTimer(id);
    g_CursorTimerId.store(0);
    g_StartedTimerId.store(0);
    g_CursorRedrawPending.store(false);
    g_PointerMoved.store(false);
    g_TimerResting.store(false);
}

void NotePointerMoved() {
    g_PointerMoved.store(true);
    WakeRestingTimer();
}

void NotePointerMovedTo(int32_t x, int32_t y) {
    // The main thread is awake for the move anyway: drawing the cursor now spares the timer's
    // wake and the main thread's second one for its request, at the timer's own pace.
    if (g_CursorTimerId.load() != 0 &&
        TickDifference(g_TickSource(), g_LastCursorRedraw) >= kCursorTimerPeriodMs)
        RedrawCursorFromTimer(x, y);
    else
        NotePointerMoved();
}

void RedrawCursorFromTimer(int32_t x, int32_t y) {
    g_LastCursorRedraw = g_TickSource();
    g_PointerMoved.store(false);
    g_CursorRedrawPending.store(false);
    int32_t placedX = 0, placedY = 0;
    GetMousePosition(placedX, placedY);
    UpdateCursorShape();
    if (x != placedX || y != placedY || IsCursorChanged()) {
        SetMousePosition(x, y);
        DrawSoftwareCursor(1);
    }
}
