#include "gump/gump_layer.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/scoped_value.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/gump.h"
#include "gump/mouse.h"
#include "gump/present.h"
#include "gump/tooltip.h"
#include "windows/window_func.h"
#include "world/view_size.h"

int32_t g_RestoreCount = 0;
bool g_GumpDCPending = false;

namespace {

struct RestoreEntry {
    int64_t start = 0; // index of the rectangle's top-left pixel in both buffers
    Rect rect;
};

std::vector<uint16_t> g_GumpLayer;
RestoreEntry g_RestoreList[kRestoreListSize];

int64_t BufferSize() {
    return int64_t{g_BackBufferWidth} * g_BackBufferHeight;
}

// The pixel index of a screen row piece, or -1 when it does not lie wholly in the buffer.
int64_t RowStart(int32_t x, int32_t y, int32_t count) {
    const int64_t start = int64_t{g_BackBufferShift} + int64_t{y} * g_BackBufferWidth + x;
    if (start < 0 || count < 0 || start + count > BufferSize()) return -1;
    return start;
}

void EnsureGumpLayer() {
    const int64_t size = BufferSize();
    if (size > 0 && static_cast<int64_t>(g_GumpLayer.size()) < size)
        g_GumpLayer.resize(static_cast<size_t>(size));
}

// Set while the kept frame is painted: the windows draw into it, and nothing is saved for
// putting back (the world in the back buffer is not touched).
bool g_PaintingKeptFrame = false;
// Set while PresentFrame presents the kept frame.
bool g_PresentingKeptFrame = false;
// What of the kept frame was drawn again since it was last presented (one whole-screen
// rectangle once there are many).
std::vector<Rect> g_KeptDrawnSincePresent;
constexpr size_t kMostKeptDrawn = 64;

// Once the list stands for the whole screen, further rectangles add nothing to it.
void NoteKeptDrawn(const Rect& rect) {
    std::vector<Rect>& drawn = g_KeptDrawnSincePresent;
    const Rect screen{0, 0, g_BackBufferWidth, g_BackBufferHeight};
    if (drawn.size() == 1 && drawn.front().left <= 0 && drawn.front().top <= 0 &&
        drawn.front().right >= screen.right && drawn.front().bottom >= screen.bottom)
        return;
    if (drawn.size() < kMostKeptDrawn)
        drawn.push_back(rect);
    else
        drawn.assign(1, screen);
}

// Saves and draws every gump over one piece of the screen that lies in one run of the ring.
void DrawPiece(const Rect& rect, int32_t shift) {
    CScopedValue shifted(g_BackBufferShift, shift);
    for (CGump* gump = g_GumpListTail; gump; gump = gump->m_Prev) {
        if (!IsValidObject(gump)) break;
        gump->SaveBackground(rect);
    }
    // A gump may delete itself while it draws (an expired damage number).
    for (CGump* gump = g_GumpListTail; gump;) {
        if (!IsValidObject(gump)) break;
        CGump* const nearer = gump->m_Prev;
        gump->Draw(rect);
        gump = nearer;
    }
}

void PaintPiece(const Rect& rect, int32_t shift) {
    const CObjectHandle<CGump> tooltip = ShowTooltipForRepaint();
    DrawPiece(rect, shift);
    if (IsValidObject(tooltip)) delete tooltip;
}

// Calls paint(piece, shift) for each piece of a screen rectangle that lies in one run of the
// ring, with the ring shift of its pixels. A rectangle that crosses the ring's wrap is cut, so
// that every row copy stays inside the buffer.
template <class Paint> void ForEachRingPiece(const Rect& rect, const Paint& paint) {
    if (rect.IsEmpty() || !g_BackBufferBase || g_BackBufferWidth <= 0 || g_BackBufferHeight <= 0) return;
    const int64_t width = g_BackBufferWidth, total = BufferSize();
    const int64_t ring = ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                          g_GameAreaOffsetX, g_GameAreaOffsetY);
    const int64_t first = int64_t{rect.top} * width + rect.left;
    const int64_t last = int64_t{rect.bottom - 1} * width + rect.right - 1;
    const int64_t wrap = total - ring;
    if (first < wrap && last < wrap) {
        paint(rect, static_cast<int32_t>(ring));
        return;
    }
    if (first >= wrap && last >= wrap) {
        paint(rect, static_cast<int32_t>(ring - total));
        return;
    }
    const int32_t row = static_cast<int32_t>(wrap / width), column = static_cast<int32_t>(wrap % width);
    Rect pieces[4];
    int32_t count = 0;
    if (rect.left < column && column < rect.right) {
        pieces[count++] = Rect{rect.left, rect.top, column, row + 1};
        pieces[count++] = Rect{column, rect.top, rect.right, row};
        pieces[count++] = Rect{column, row, rect.right, rect.bottom};
        pieces[count++] = Rect{rect.left, row + 1, column, rect.bottom};
    } else if (column <= rect.left) {
        pieces[count++] = Rect{rect.left, rect.top, rect.right, row};
        pieces[count++] = Rect{rect.left, row, rect.right, rect.bottom};
    } else {
        pieces[count++] = Rect{rect.left, rect.top, rect.right, row + 1};
        pieces[count++] = Rect{rect.left, row + 1, rect.right, rect.bottom};
    }
    for (int32_t i = 0; i < count; ++i)
        ForEachRingPiece(pieces[i], paint);
}

// ---- the kept frame ----

std::vector<uint16_t> g_KeptFrame;
bool g_KeptValid = false;
// The layout the kept frame was drawn in: a scroll of the ring, another buffer or size moves
// every pixel of it.
int64_t g_KeptRingStart = 0;
int32_t g_KeptWidth = 0, g_KeptHeight = 0;
const uint16_t* g_KeptWorld = nullptr;

// Screen rectangles to copy and draw again in the next kept frame.
constexpr size_t kMostMarks = 64;
std::vector<Rect> g_Marks;
bool g_MarkAll = false;

// A frame buffer of a window as last seen: its pixels' hash, made again only when the buffer
// was written since (some windows write the same pixels again in every frame).
struct BufferSeen {
    uint64_t identity = 0;
    uint64_t changes = 0;
    uint64_t pixels = 0;
};

// What the last kept frame drew of each top-level window, front to back.
struct WindowState {
    uint64_t id = 0;
    uint64_t hash = 0;
    Rect box{}; // the screen pixels its visible gumps may cover
    bool everyFrame = false;
    std::vector<BufferSeen> buffers; // in the order the tree is walked
};
std::vector<WindowState> g_Windows, g_WindowsNow;
Rect g_TooltipRect{};
bool g_LastFrameUnchanged = false;
uint64_t g_WindowChanges = 0;
int64_t g_PaintedPixels = 0;

uint64_t Mix(uint64_t hash, uint64_t value) {
    return MixDrawnState(hash, value);
}

uint64_t Pack(int32_t a, int32_t b) {
    return (uint64_t{static_cast<uint32_t>(a)} << 32) | static_cast<uint32_t>(b);
}

uint64_t HashPixels(const CPixelBuffer& buffer) {
    return Mix(HashDrawnPixels(buffer.Pixels(), buffer.PixelCount()), Pack(buffer.Width(), buffer.Height()));
}

// The hash of the pixels of the walk's next buffer: the last frame's when that buffer was not
// written since.
uint64_t BufferHash(const CPixelBuffer* buffer, const WindowState* before, WindowState& state) {
    if (!buffer) return 0;
    const size_t n = state.buffers.size();
    BufferSeen seen{buffer->Identity(), buffer->Changes(), 0};
    if (before && n < before->buffers.size() && before->buffers[n].identity == seen.identity &&
        before->buffers[n].changes == seen.changes)
        seen.pixels = before->buffers[n].pixels;
    else
        seen.pixels = HashPixels(*buffer);
    state.buffers.push_back(seen);
    return seen.pixels;
}

// Everything of a window's tree that CGump::Draw reads, hashed, and the box of its shown gumps:
// each at its place, as large as its size, its minimized size and its largest frame.
void DescribeTree(const CGump* gump, uint64_t depth, bool shown, const WindowState* before,
                  WindowState& state) {
    int32_t x = 0, y = 0;
    gump->GetScreenPosition(x, y);
    uint64_t hash = Mix(state.hash, gump->ObjectId() ^ (depth << 56));
    hash = Mix(hash, Pack(x, y));
    hash = Mix(hash, Pack(gump->m_Width, gump->m_Height));
    hash = Mix(hash, Pack(gump->m_MinimizedWidth, gump->m_MinimizedHeight));
    hash = Mix(hash, Pack(gump->m_Pitch, gump->m_CurrentFrame));
    hash = Mix(hash, Pack(gump->m_Visible, gump->m_Minimized));
    hash = Mix(hash, Pack(gump->m_Page, gump->m_FrameCount));
    hash = Mix(hash, Pack(gump->IsTransparent() ? 1 : 0, gump->m_ArtId));
    hash = Mix(hash, gump->DrawnState());
    int32_t width = std::max(gump->m_Width, gump->m_MinimizedWidth);
    int32_t height = std::max(gump->m_Height, gump->m_MinimizedHeight);
    for (int32_t n = 0; n < gump->m_FrameCount; ++n) {
        const CPixelBuffer* frame = gump->GetFrameBuffer(n);
        hash = Mix(hash, BufferHash(frame, before, state));
        if (!frame) continue;
        width = std::max<int32_t>(width, frame->Width());
        height = std::max<int32_t>(height, frame->Height());
    }
    state.hash = hash;
    shown = shown && gump->m_Visible;
    if (shown) {
        JoinRect(state.box, Rect{x, y, x + width, y + height});
        state.everyFrame = state.everyFrame || gump->DrawsEveryFrame();
    }
    for (const CGump* child = gump->m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        DescribeTree(child, depth + 1, shown, before, state);
}

// The last frame's state of a window: mostly at the same place in the stack.
const WindowState* WindowBefore(uint64_t id, size_t index) {
    if (index < g_Windows.size() && g_Windows[index].id == id) return &g_Windows[index];
    for (const WindowState& state : g_Windows)
        if (state.id == id) return &state;
    return nullptr;
}

// Marks where the windows changed since the last kept frame: a window that is not the one the
// last frame had at its place in the stack, or that changed, is drawn again over its old and
// its new box; a window that draws in every frame over its box.
void FindWindowChanges() {
    bool windowsChanged = false;
    g_WindowsNow.clear();
    for (const CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
        WindowState state;
        state.id = gump->ObjectId();
        DescribeTree(gump, 0, true, WindowBefore(state.id, g_WindowsNow.size()), state);
        g_WindowsNow.push_back(std::move(state));
    }
    const size_t count = std::max(g_Windows.size(), g_WindowsNow.size());
    for (size_t i = 0; i < count; ++i) {
        const WindowState* before = i < g_Windows.size() ? &g_Windows[i] : nullptr;
        const WindowState* now = i < g_WindowsNow.size() ? &g_WindowsNow[i] : nullptr;
        const bool same = before && now && before->id == now->id && before->hash == now->hash;
        if (!same) windowsChanged = true;
        if (before && !same) MarkGumpLayerRect(before->box);
        if (now && (!same || now->everyFrame)) MarkGumpLayerRect(now->box);
    }
    g_Windows.swap(g_WindowsNow);
    if (windowsChanged) ++g_WindowChanges;
}

// The marks joined where they overlap, so that no pixel is drawn twice.
void JoinMarks() {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < g_Marks.size() && !joined; ++i)
            for (size_t j = i + 1; j < g_Marks.size() && !joined; ++j)
                if (RectsIntersect(g_Marks[i], g_Marks[j])) {
                    JoinRect(g_Marks[i], g_Marks[j]);
                    g_Marks.erase(g_Marks.begin() + static_cast<ptrdiff_t>(j));
                    joined = true;
                }
    }
}

// Copies the world's pixels of a screen rectangle into the kept frame, row by row through the
// ring (a row that crosses the buffer's end in two pieces).
void CopyWorldRect(const uint16_t* world, const Rect& rect, int64_t ring) {
    const int64_t width = g_BackBufferWidth, total = BufferSize();
    const int32_t count = rect.right - rect.left;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const int64_t at = (ring + int64_t{y} * width + rect.left) % total;
        const int64_t first = std::min<int64_t>(count, total - at);
        std::memcpy(g_KeptFrame.data() + at, world + at, static_cast<size_t>(first) * 2);
        if (first < count) std::memcpy(g_KeptFrame.data(), world, static_cast<size_t>(count - first) * 2);
    }
}

void ForgetKeptFrame() {
    g_KeptValid = false;
    g_KeptDrawnSincePresent.clear();
    g_Marks.clear();
    g_MarkAll = false;
    g_Windows.clear();
    g_TooltipRect = Rect{};
}

// A frame shows a new cursor shape, and a cursor the frames draw at the pointer's new place
// (without the cursor timer nothing else moves it).
bool CursorNeedsFrame() {
    if (IsCursorChanged()) return true;
    if (!IsCursorDrawnInFrames()) return false;
    int32_t pointerX = 0, pointerY = 0, placedX = 0, placedY = 0;
    GetSystemPointer(pointerX, pointerY);
    GetMousePosition(placedX, placedY);
    return pointerX != placedX || pointerY != placedY;
}

} // namespace

void AllocateGumpLayer() {
    g_GumpLayer.assign(size_t{640} * 480, 0);
    g_RestoreCount = 0;
    ForgetKeptFrame();
}

void FreeGumpLayer() {
    g_GumpLayer.clear();
    g_GumpLayer.shrink_to_fit();
    g_RestoreCount = 0;
    ForgetKeptFrame();
    g_KeptFrame.clear();
    g_KeptFrame.shrink_to_fit();
}

void SaveGumpLayerRect(const Rect& rect) {
    if (g_PaintingKeptFrame || !g_BackBufferBase || rect.IsEmpty()) return;
    EnsureGumpLayer();
    const int32_t count = rect.right - rect.left;
    bool listed = false;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        const int64_t start = RowStart(rect.left, y, count);
        if (start < 0) continue;
        if (!listed && g_RestoreCount < kRestoreListSize) {
            // The entry starts at the first row that lies in the buffer.
            g_RestoreList[g_RestoreCount++] =
                RestoreEntry{start, Rect{rect.left, y, rect.right, rect.bottom}};
            listed = true;
        }
        std::memcpy(g_GumpLayer.data() + start, g_BackBufferBase + start, static_cast<size_t>(count) * 2);
    }
}

void BlitToGumpLayer(const Rect& rect, const uint16_t* source, int32_t sourcePitch, bool transparent) {
    if (!g_BackBufferBase || !source || rect.IsEmpty()) return;
    const Rect clip = IntersectRect(rect, Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    if (clip.IsEmpty()) return;
    source += static_cast<ptrdiff_t>(clip.top - rect.top) * sourcePitch + (clip.left - rect.left);
    const int32_t count = clip.right - clip.left;
    for (int32_t y = clip.top; y < clip.bottom; ++y, source += sourcePitch) {
        const int64_t start = RowStart(clip.left, y, count);
        if (start < 0) continue;
        if (transparent)
            CopyOpaqueSpan(g_BackBufferBase + start, source, count);
        else
            CopySpan(g_BackBufferBase + start, source, count);
    }
}

void BlitSpanToGumpLayer(const Rect& rect, const uint16_t* source, int32_t sourcePitch,
                         void (*span)(uint16_t*, const uint16_t*, int32_t)) {
    if (!g_BackBufferBase || !source || !span || rect.IsEmpty()) return;
    const Rect clip = IntersectRect(rect, Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    if (clip.IsEmpty()) return;
    source += static_cast<ptrdiff_t>(clip.top - rect.top) * sourcePitch + (clip.left - rect.left);
    const int32_t count = clip.right - clip.left;
    for (int32_t y = clip.top; y < clip.bottom; ++y, source += sourcePitch) {
        const int64_t start = RowStart(clip.left, y, count);
        if (start >= 0) span(g_BackBufferBase + start, source, count);
    }
}

void RestoreGumpLayer() {
    const int64_t size = BufferSize();
    if (g_BackBufferBase && static_cast<int64_t>(g_GumpLayer.size()) >= size) {
        for (int32_t i = g_RestoreCount - 1; i >= 0; --i) {
            const RestoreEntry& entry = g_RestoreList[i];
            const int32_t count = entry.rect.right - entry.rect.left;
            for (int32_t row = 0; row < entry.rect.bottom - entry.rect.top; ++row) {
                const int64_t start = entry.start + int64_t{row} * g_BackBufferWidth;
                if (start < 0 || start + count > size) break;
                std::memcpy(g_BackBufferBase + start, g_GumpLayer.data() + start,
                            static_cast<size_t>(count) * 2);
            }
        }
    }
    g_RestoreCount = 0;
}

void RepaintGumps(const Rect& rect, int32_t present) {
    // The menu bar comes or goes here, before any walk of the gump list below.
    UpdateMenubar();
    ForEachRingPiece(rect, PaintPiece);
    if (!present) return;
    // What is presented now is not the kept frame: the next kept frame is drawn whole.
    g_KeptValid = false;
    InvalidateGumpRect(rect);
    RestoreGumpLayer();
}

void InvalidateGumpRect(const Rect&) {
    if (g_GumpDCPending) return;
    StepAnimations();
    RedrawStatusGumps();
    PresentFrame();
}

void MarkGumpLayerRect(const Rect& rect) {
    const Rect clipped = IntersectRect(rect, Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    if (clipped.IsEmpty() || g_MarkAll) return;
    if (g_Marks.size() >= kMostMarks) {
        g_MarkAll = true;
        g_Marks.clear();
        return;
    }
    g_Marks.push_back(clipped);
}

void MarkGumpLayerAll() {
    g_MarkAll = true;
    g_Marks.clear();
}

void NoteWorldViewRect(const Rect& rect) {
    MarkGumpLayerRect(Rect{rect.left + g_GameAreaOffsetX, rect.top + g_GameAreaOffsetY,
                           rect.right + g_GameAreaOffsetX, rect.bottom + g_GameAreaOffsetY});
}

bool UpdateGumpLayer() {
    // The menu bar comes or goes here, before the windows are looked at.
    UpdateMenubar();
    if (!g_BackBufferBase || g_BackBufferWidth <= 0 || g_BackBufferHeight <= 0) {
        g_KeptValid = false;
        return false;
    }
    const int64_t total = BufferSize();
    const int64_t ring = ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                          g_GameAreaOffsetX, g_GameAreaOffsetY);
    if (!g_KeptValid || ring != g_KeptRingStart || g_BackBufferWidth != g_KeptWidth ||
        g_BackBufferHeight != g_KeptHeight || g_BackBuffer != g_KeptWorld ||
        static_cast<int64_t>(g_KeptFrame.size()) != total)
        MarkGumpLayerAll();
    FindWindowChanges();
    // The tooltip is made for the frame and deleted after it: its place is drawn again in every
    // frame that shows it, and in the first that does not.
    const CObjectHandle<CGump> tooltip = ShowTooltipForRepaint();
    Rect tooltipRect{};
    if (IsValidObject(tooltip)) {
        int32_t x = 0, y = 0;
        tooltip->GetScreenPosition(x, y);
        tooltipRect = Rect{x, y, x + tooltip->m_Width, y + tooltip->m_Height};
        MarkGumpLayerRect(tooltipRect);
    }
    MarkGumpLayerRect(g_TooltipRect);
    g_TooltipRect = tooltipRect;

    if (g_MarkAll) g_Marks.assign(1, Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    g_MarkAll = false;
    JoinMarks();
    const bool changed = !g_Marks.empty();
    if (changed) {
        if (static_cast<int64_t>(g_KeptFrame.size()) != total)
            g_KeptFrame.assign(static_cast<size_t>(total), 0);
        const uint16_t* world = g_BackBufferBase;
        CScopedValue painting(g_PaintingKeptFrame, true);
        CScopedValue<uint16_t*> buffer(g_BackBuffer, g_KeptFrame.data());
        CScopedValue<uint16_t*> base(g_BackBufferBase, g_KeptFrame.data());
        CScopedValue<uint16_t*> end(g_BackBufferEnd, g_KeptFrame.data() + total);
        for (const Rect& rect : g_Marks) {
            NoteKeptDrawn(rect);
            CopyWorldRect(world, rect, ring);
            ForEachRingPiece(rect, DrawPiece);
            g_PaintedPixels += int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
        }
    }
    g_Marks.clear();
    if (IsValidObject(tooltip)) delete tooltip;
    g_KeptValid = true;
    g_KeptRingStart = ring;
    g_KeptWidth = g_BackBufferWidth;
    g_KeptHeight = g_BackBufferHeight;
    g_KeptWorld = g_BackBuffer;
    return changed;
}

void PresentGumpLayer() {
    const int64_t total = BufferSize();
    if (!g_KeptValid || !g_BackBuffer || static_cast<int64_t>(g_KeptFrame.size()) != total) return;
    CScopedValue<uint16_t*> buffer(g_BackBuffer, g_KeptFrame.data());
    CScopedValue<uint16_t*> base(g_BackBufferBase, g_KeptFrame.data());
    CScopedValue<uint16_t*> end(g_BackBufferEnd, g_KeptFrame.data() + total);
    CScopedValue presenting(g_PresentingKeptFrame, true);
    PresentFrame(&g_KeptDrawnSincePresent);
    g_KeptDrawnSincePresent.clear();
}

void PresentShownFrame() {
    const bool kept = g_KeptValid && g_BackBuffer && g_KeptWorld == g_BackBuffer &&
                      g_KeptWidth == g_BackBufferWidth && g_KeptHeight == g_BackBufferHeight &&
                      g_KeptRingStart == ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                                          g_GameAreaOffsetX, g_GameAreaOffsetY);
    if (kept)
        PresentGumpLayer();
    else
        PresentFrame();
}

void NoteFramePresented() {
    if (!g_PresentingKeptFrame) g_KeptValid = false;
}

bool DrawGumpLayerFrame() {
    const bool changed = UpdateGumpLayer();
    g_LastFrameUnchanged = !changed;
    if (g_GumpDCPending) return false;
    StepAnimations();
    RedrawStatusGumps();
    if (!changed && !CursorNeedsFrame()) return false;
    g_LastFrameUnchanged = false;
    PresentGumpLayer();
    return true;
}

bool GumpLayerFrameUnchanged() {
    return g_LastFrameUnchanged;
}

uint64_t GumpLayerWindowChanges() {
    return g_WindowChanges;
}

int64_t GetGumpLayerPaintedPixels() {
    return g_PaintedPixels;
}
