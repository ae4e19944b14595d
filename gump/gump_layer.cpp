#include "gump/gump_layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/scoped_value.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/gump.h"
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

void PaintPiece(const Rect& rect, int32_t shift) {
    CScopedValue shifted(g_BackBufferShift, shift);
    const CObjectHandle<CGump> tooltip = ShowTooltipForRepaint();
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
    if (IsValidObject(tooltip)) delete tooltip;
}

} // namespace

void AllocateGumpLayer() {
    g_GumpLayer.assign(size_t{640} * 480, 0);
    g_RestoreCount = 0;
}

void FreeGumpLayer() {
    g_GumpLayer.clear();
    g_GumpLayer.shrink_to_fit();
    g_RestoreCount = 0;
}

void SaveGumpLayerRect(const Rect& rect) {
    if (!g_BackBufferBase || rect.IsEmpty()) return;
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
    if (!rect.IsEmpty() && g_BackBufferBase && g_BackBufferWidth > 0 && g_BackBufferHeight > 0) {
        const int64_t width = g_BackBufferWidth, total = BufferSize();
        const int64_t ring = ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                              g_GameAreaOffsetX, g_GameAreaOffsetY);
        const int64_t first = int64_t{rect.top} * width + rect.left;
        const int64_t last = int64_t{rect.bottom - 1} * width + rect.right - 1;
        const int64_t wrap = total - ring;
        if (first < wrap && last < wrap) {
            PaintPiece(rect, static_cast<int32_t>(ring));
        } else if (first >= wrap && last >= wrap) {
            PaintPiece(rect, static_cast<int32_t>(ring - total));
        } else {
            const int32_t row = static_cast<int32_t>(wrap / width),
                          column = static_cast<int32_t>(wrap % width);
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
                RepaintGumps(pieces[i], i == count - 1 ? present : 0);
            return;
        }
    }
    if (!present) return;
    InvalidateGumpRect(rect);
    RestoreGumpLayer();
}

void InvalidateGumpRect(const Rect&) {
    if (g_GumpDCPending) return;
    StepAnimations();
    RedrawStatusGumps();
    PresentFrame();
}
