/*
 * Draws the mouse pointer in software and chooses its shape. SetCursorType stores a request,
 * UpdateCursorShape turns it into a table index and an image, and two paths then draw that image.
 * During a present, BeginCursorOverlay puts it into the back buffer and EndCursorOverlay takes it
 * out again; between frames, DrawSoftwareCursor moves it on the shown picture. Both paths share
 * one buffer of saved pixels, so each must leave it matching the picture on show. InitCursorState
 * has to run before a CCursorSet is built.
 */
#include "gump/cursors.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/present.h"
#include "net/network_poll.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "world/facets.h"
#include "world/game_state.h"
#include "world/player.h"
#include "world/view_size.h"

// Filled in two steps: InitCursorState sets the image numbers, then the CCursorSet constructor
// adds hot spots, sizes and the loaded mark.
CursorType g_CursorTypes[kCursorTypeCount];
// The requested type, before direction, nearness and peace mode are worked in; the result of those
// is g_CursorIndex.
std::atomic<int32_t> g_CursorType{kNormalCursor};
// Code that needs several locks takes g_CursorPositionLock first, then this one, then
// g_CursorImageLock. Another order could deadlock two threads.
std::mutex g_CursorIndexLock;
std::mutex g_CursorImageLock;
CCursorSet* g_CursorSet = nullptr;

namespace {

// Set when the type or shape changes or the pointer comes back into the window; cleared once a
// frame or DrawSoftwareCursor has dealt with it.
std::atomic<int32_t> g_CursorChanged{1};
// While above 0, SetCursorType turns every request into the busy cursor.
std::atomic<int32_t> g_BusyCount{0};
std::atomic<bool> g_SoftwareCursorOn{false};
// Off while the system pointer is outside the window: the cursor would otherwise stay drawn
// at the edge it left by.
std::atomic<bool> g_PointerInWindow{true};

// Under g_CursorIndexLock.
int32_t g_CursorIndex = -1;
// Under g_CursorImageLock: the current image and the pixels kept under the cursor.
int32_t g_CursorArt = -1;
// The largest width and height among the current type's images, not the size of the one being
// drawn.
int32_t g_CursorWidth = 0;
int32_t g_CursorHeight = 0;
// Rows are packed at the width of g_SavedRect, so the two must change together or the pixels go
// back skewed.
std::vector<uint16_t> g_SaveUnder;
std::vector<uint16_t> g_Compose;
// Where the saved pixels came from: the back buffer during a present, the shown picture
// between frames.
Rect g_SavedRect;
// g_SavedValid says that g_SaveUnder holds pixels to put back; g_OverlayDrawn says that the cursor
// is in the back buffer right now, between the begin and the end of an overlay.
bool g_SavedValid = false;
bool g_OverlayDrawn = false;
// The part of the shown picture the cursor drew on and no frame has looked at since (guarded
// by g_CursorImageLock).
Rect g_CursorDrawn;

// The image numbers of a type: first and last.
void TypeImages(int32_t type, int32_t& first, int32_t& last) {
    // Several types share images: types 3 and 11 both show image 3, and types 25 and 33 both show
    // image 25. Types 17 and 40 own two images each, 9 to 10 and 32 to 33. From 41 on the number
    // drops by 7, so 41 gives 34.
    if (type < 8) {
        first = last = type;
    } else if (type < 16) {
        first = last = type - 8;
    } else if (type == 16) {
        first = last = 8;
    } else if (type == 17) {
        first = 9;
        last = 10;
    } else if (type < 23) {
        first = last = type - 7;
    } else if (type < 31) {
        first = last = type;
    } else if (type < 39) {
        first = last = type - 8;
    } else if (type == 39) {
        first = last = 31;
    } else if (type == 40) {
        first = 32;
        last = 33;
    } else {
        first = last = type - 7;
    }
}

// The cursor state copied in one go, for use after the locks are released. The image still belongs
// to g_CursorSet, so the set must outlive the drawing that uses it.
struct CursorSnapshot {
    int32_t x = 0, y = 0; // the image's top-left corner
    int32_t index = -1;
    const CursorImage* image = nullptr;
};

// Position, index and image, under their locks in the fixed order.
CursorSnapshot TakeSnapshot() {
    CursorSnapshot snapshot;
    // All three locks are released on return. The drawing code locks g_CursorImageLock again
    // afterwards, which would hang if this function still held it.
    std::lock_guard position(g_CursorPositionLock);
    std::lock_guard indexLock(g_CursorIndexLock);
    std::lock_guard imageLock(g_CursorImageLock);
    ReadCursorCornerLocked(snapshot.x, snapshot.y);
    snapshot.index = g_CursorIndex;
    if (g_CursorSet && g_CursorArt >= 0) snapshot.image = g_CursorSet->Image(g_CursorArt);
    return snapshot;
}

// Set A in peace mode away from facet 0; set B (war tint) otherwise.
const std::vector<uint16_t>& PixelsToDraw(const CursorImage& image) {
    // With no player there is no war mode, yet facet 0 still selects set B.
    const bool war = g_Player && IsWarModeActive();
    // Set A needs no recolouring for the display: the display shows the back buffer's own
    // pixel format, and the images were put into that format when they were loaded.
    if (!war && g_CurrentFacet != 0) return image.setA;
    return image.setB;
}

// The ring index of a screen pixel of the back buffer.
int64_t RingIndex(int32_t x, int32_t y, int64_t ring, int64_t total) {
    // In C++ the remainder of a negative number is negative, hence the second step. In an 800 by
    // 600 buffer with ring -900, pixel (2, 1) gives 802 - 900 = -98, which becomes 479902.
    return ((int64_t{y} * g_BackBufferWidth + x + ring) % total + total) % total;
}

} // namespace

// Reads the hot spots and sizes of the types first, then prepares both pixel sets of each image.
// Entries with a negative firstArt are skipped, so the image numbers must be in the table by now.
CCursorSet::CCursorSet() {
    for (int32_t type = 0; type < kCursorTypeCount; ++type) {
        CursorType& entry = g_CursorTypes[type];
        if (entry.firstArt < 0) continue;
        for (int32_t art = entry.firstArt; art <= entry.lastArt; ++art) {
            const ArtData data = GetArtData(static_cast<uint32_t>(art));
            int32_t width = 0, height = 0;
            if (!GetArtSize(data, width, height)) continue;
            // The first marker in the top row gives the hot spot's column, the first in the left
            // column its row: markers at x = 5 and y = 3 mean (5, 3). For a type with two images,
            // markers in the later one win. The stored value is 8 bits wide, hence the cap at 255.
            for (int32_t x = 0; x < width; ++x)
                if (GetArtPixel(data, x, 0) == kHotSpotMarker) {
                    entry.hotX = static_cast<uint8_t>(std::min(x, 255));
                    break;
                }
            for (int32_t y = 0; y < height; ++y)
                if (GetArtPixel(data, 0, y) == kHotSpotMarker) {
                    entry.hotY = static_cast<uint8_t>(std::min(y, 255));
                    break;
                }
            entry.loaded = 1;
            // Widths are cut to even, as for the images below: 33 becomes 32. The type keeps the
            // largest size of its images.
            entry.maxWidth = std::max(entry.maxWidth, width & ~1);
            entry.maxHeight = std::max(entry.maxHeight, height);
        }
    }
    const uint16_t tint = static_cast<uint16_t>(g_ConfigCombatHueColor);
    for (int32_t n = 0; n < kCursorImageCount; ++n) {
        CursorImage& image = m_Images[n];
        const ArtData data = GetArtData(static_cast<uint32_t>(kCursorFirstArt + n));
        int32_t width = 0, height = 0;
        // An art that cannot be read leaves its image at width 0, which Image() reports as null.
        if (!GetArtSize(data, width, height)) continue;
        image.width = width & ~1;
        image.height = height;
        image.setA.assign(static_cast<size_t>(image.width) * image.height, 0);
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                image.setA[static_cast<size_t>(y) * image.width + x] = GetArtPixel(data, x, y);
        // The markers of the top row and the left column only say where the hot spot is: the
        // pointer shows without them.
        for (int32_t x = 0; x < image.width && image.height > 0; ++x)
            if (image.setA[static_cast<size_t>(x)] == kHotSpotMarker) image.setA[static_cast<size_t>(x)] = 0;
        for (int32_t y = 0; y < image.height && image.width > 0; ++y)
            if (image.setA[static_cast<size_t>(y) * image.width] == kHotSpotMarker)
                image.setA[static_cast<size_t>(y) * image.width] = 0;
        // Copied after the markers are gone, so neither set shows them.
        image.setB = image.setA;
        // Images from kPeaceCursorShift on keep set B equal to set A, as do all images when the
        // tint is 0.
        if (n < kPeaceCursorShift && tint != 0) {
            for (uint16_t& pixel : image.setB) {
                if (!pixel) continue;
                // The red channel serves as brightness for all three tint channels. With r = 16 a
                // tint channel of 20 becomes 20 * 16 / 32 = 10; with r = 31 it becomes 19.
                const uint32_t r = (pixel >> 10) & 31;
                const uint32_t red = ((tint >> 10) & 31) * r / 32, green = ((tint >> 5) & 31) * r / 32,
                               blue = (tint & 31) * r / 32;
                pixel = static_cast<uint16_t>((red << 10) | (green << 5) | blue);
            }
        }
        // Done last, because the marker test and the tint above work on pixels with five bits per
        // channel.
        if (g_Use565) {
            for (uint16_t& pixel : image.setA)
                pixel = ConvertTo565(pixel);
            for (uint16_t& pixel : image.setB)
                pixel = ConvertTo565(pixel);
        }
        m_MaxWidth = std::max(m_MaxWidth, image.width);
        m_MaxHeight = std::max(m_MaxHeight, image.height);
    }
    // The drawing code uses these buffers under the same lock. The width is rounded up to a
    // multiple of 4: a largest size of 30 by 40 gives 32 * 40 = 1280 pixels, enough for any image
    // unclipped.
    std::lock_guard lock(g_CursorImageLock);
    const size_t size = static_cast<size_t>((m_MaxWidth + 3) & ~3) * static_cast<size_t>(m_MaxHeight);
    g_SaveUnder.assign(size, 0);
    g_Compose.assign(size, 0);
}

const CursorImage* CCursorSet::Image(int32_t artId) const {
    const int32_t n = artId - kCursorFirstArt;
    // Null covers both a number outside the cursor range and an image that did not load, and the
    // callers then draw nothing.
    if (n < 0 || n >= kCursorImageCount || m_Images[n].width <= 0) return nullptr;
    return &m_Images[n];
}

namespace {

// Puts the pixels kept under the drawn cursor back on the shown picture; under the image lock.
void RestoreSavedUnderLocked(std::span<uint16_t> picture, int32_t width, int32_t height) {
    if (g_SavedValid) {
        const Rect& old = g_SavedRect;
        const int32_t oldWidth = old.right - old.left;
        // The picture's size is checked again for each row and column, since it may be smaller now
        // than when the pixels were saved.
        for (int32_t y = old.top; y < old.bottom && y < height; ++y)
            for (int32_t x = old.left; x < old.right && x < width; ++x)
                picture[static_cast<size_t>(y) * width + x] =
                    g_SaveUnder[static_cast<size_t>(y - old.top) * oldWidth + (x - old.left)];
    }
    // Cleared so that the same pixels are not put back twice over newer content.
    g_SavedValid = false;
}

} // namespace

void InitCursorTable() {
    for (CursorType& entry : g_CursorTypes)
        entry = CursorType{};
}

void InitCursorState() {
    // This also wipes hot spots, sizes and loaded marks, so a CCursorSet has to be built
    // afterwards to fill them again.
    InitCursorTable();
    for (int32_t type = 0; type < kCursorTypeCount; ++type) {
        int32_t first = 0, last = 0;
        TypeImages(type, first, last);
        g_CursorTypes[type].firstArt = kCursorFirstArt + first;
        g_CursorTypes[type].lastArt = kCursorFirstArt + last;
    }
    {
        std::lock_guard indexLock(g_CursorIndexLock);
        std::lock_guard imageLock(g_CursorImageLock);
        g_CursorIndex = -1;
        g_CursorArt = -1;
        g_CursorWidth = g_CursorHeight = 0;
        g_SavedValid = g_OverlayDrawn = false;
    }
    g_CursorType.store(kNormalCursor);
    g_CursorChanged.store(1);
    g_BusyCount.store(0);
    g_PointerInWindow.store(true);
}

void ResetCursorImage() {
    std::lock_guard indexLock(g_CursorIndexLock);
    std::lock_guard imageLock(g_CursorImageLock);
    g_CursorIndex = -1;
    g_CursorArt = -1;
    g_CursorWidth = g_CursorHeight = 0;
    // With both buffers empty, the size checks in the drawing functions refuse to draw until a new
    // CCursorSet allocates them.
    g_SaveUnder.clear();
    g_Compose.clear();
    g_SavedValid = g_OverlayDrawn = false;
}

void SetCursorType(int32_t type) {
    if (!g_GameViewActive) type = kNormalCursor;
    // A request for the busy cursor with nothing counted counts as one task, so later requests
    // stay busy until EndBusyCursor lowers the count.
    if (type == kBusyCursor && g_BusyCount.load() == 0) g_BusyCount.store(1);
    const int32_t effective = g_BusyCount.load() > 0 ? kBusyCursor : type;
    // The exchange returns the old type, so asking again for the same type does not mark a change.
    if (g_CursorType.exchange(effective) != effective) g_CursorChanged.exchange(1);
}

int32_t GetCursorType() {
    return g_CursorType.load();
}

void BeginBusyCursor() {
    // Changes the count alone; the type turns busy at the next SetCursorType call.
    ++g_BusyCount;
}

void EndBusyCursor() {
    int32_t count = g_BusyCount.load();
    // Retries when another thread changed the count in between, and stops at 0, so an extra call
    // cannot make it negative. The type itself stays busy until the next SetCursorType.
    while (count > 0 && !g_BusyCount.compare_exchange_weak(count, count - 1)) {
    }
}

int32_t GetBusyCount() {
    return g_BusyCount.load();
}

int32_t ChooseCursorIndex(int32_t requested, int32_t direction, bool nearPlayer, bool peace) {
    int32_t index = requested;
    // Type 0 asks for the arrow of the mouse direction. Direction 3 gives index 3, or 11 near the
    // player, before the peace shift; a negative direction gives the normal cursor. Other types
    // pass through unchanged.
    if (index == 0) index = direction < 0 ? kNormalCursor : (nearPlayer ? direction + 8 : direction);
    if (peace) index += kPeaceCursorShift;
    return index;
}

void UpdateCursorShape() {
    const int32_t direction = GetMouseDirection(0);
    const bool peace = !g_Player || !IsWarModeActive();
    const int32_t index = ChooseCursorIndex(g_CursorType.load(), direction, IsMouseNearPlayer(), peace);
    // An index outside the table keeps the current shape; -1 is let through and means no image.
    if (index < -1 || index >= kCursorTypeCount) return;
    std::lock_guard positionLock(g_CursorPositionLock);
    std::lock_guard indexLock(g_CursorIndexLock);
    std::lock_guard imageLock(g_CursorImageLock);
    // Returning here keeps the corner from being shifted again and the change flag from being set
    // on every call.
    if (index == g_CursorIndex) return;
    g_CursorChanged.exchange(1);
    // Each image has its hot spot at its own tip: the corner moves so that the pointer stays
    // where it was put. Otherwise a press and its release that come before the next frame's
    // redraw would read the place off by the difference of the two hot spots.
    const auto hotSpot = [](int32_t type, int32_t& x, int32_t& y) {
        x = y = 0;
        if (type < 0 || type >= kCursorTypeCount || !g_CursorTypes[type].loaded) return;
        x = g_CursorTypes[type].hotX;
        y = g_CursorTypes[type].hotY;
    };
    int32_t oldX = 0, oldY = 0, newX = 0, newY = 0;
    // The pointer is the corner plus the hot spot. Going from hot spot (5, 3) to (1, 0) shifts the
    // corner by (4, 3), and the pointer stays put.
    hotSpot(g_CursorIndex, oldX, oldY);
    hotSpot(index, newX, newY);
    ShiftCursorCornerLocked(oldX - newX, oldY - newY);
    g_CursorIndex = index;
    if (index < 0) {
        g_CursorArt = -1;
        g_CursorWidth = g_CursorHeight = 0;
        return;
    }
    g_CursorWidth = g_CursorTypes[index].maxWidth;
    g_CursorHeight = g_CursorTypes[index].maxHeight;
    // Types with two images show the first one, while the size above covers both.
    g_CursorArt = g_CursorTypes[index].firstArt;
}

int32_t GetCursorIndex() {
    std::lock_guard lock(g_CursorIndexLock);
    return g_CursorIndex;
}

void GetCursorSize(int32_t& width, int32_t& height) {
    std::lock_guard lock(g_CursorImageLock);
    width = g_CursorWidth;
    height = g_CursorHeight;
}

bool IsCursorChanged() {
    return g_CursorChanged.load() != 0;
}

void EnableCursorDrawing(int on) {
    g_SoftwareCursorOn.store(on != 0);
}

void EnableSoftwareCursor(bool on) {
    g_SoftwareCursorOn.store(on);
}

void BeginCursorOverlay() {
    // Called before the present, with EndCursorOverlay after it. On any early return
    // g_OverlayDrawn stays unset, and the end call leaves the back buffer alone.
    if (!g_SoftwareCursorOn.load() || !g_PointerInWindow.load()) return;
    int32_t pointerX = 0, pointerY = 0, placedX = 0, placedY = 0;
    GetSystemPointer(pointerX, pointerY);
    GetMousePosition(placedX, placedY);
    // The system pointer may have moved since its last reported place. It is taken over here so
    // that the frame shows the cursor where it is now. This must come before g_CursorImageLock is
    // taken below, because DrawSoftwareCursor locks it too.
    if (pointerX != placedX || pointerY != placedY) {
        SetMousePosition(pointerX, pointerY);
        DrawSoftwareCursor(1);
    }
    const CursorSnapshot cursor = TakeSnapshot();
    if (!cursor.image || !g_BackBufferBase || g_BackBufferWidth <= 0 || g_BackBufferHeight <= 0) return;
    const Rect rect = IntersectRect(
        Rect{cursor.x, cursor.y, cursor.x + cursor.image->width, cursor.y + cursor.image->height},
        Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    if (rect.IsEmpty()) return;
    const int64_t total = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    const int64_t ring = ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                          g_GameAreaOffsetX, g_GameAreaOffsetY);
    const std::vector<uint16_t>& pixels = PixelsToDraw(*cursor.image);
    std::lock_guard lock(g_CursorImageLock);
    const int32_t width = rect.right - rect.left;
    // The buffer is empty after ResetCursorImage, and writing to it then would run past its end.
    if (g_SaveUnder.size() < static_cast<size_t>(width) * (rect.bottom - rect.top)) return;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x) {
            const int64_t at = RingIndex(x, y, ring, total);
            // Every pixel under the rectangle is saved, also where the image is see-through, so
            // that the end call can copy the whole rectangle back.
            g_SaveUnder[static_cast<size_t>(y - rect.top) * width + (x - rect.left)] = g_BackBufferBase[at];
            const uint16_t pixel =
                pixels[static_cast<size_t>(y - cursor.y) * cursor.image->width + (x - cursor.x)];
            if (pixel) g_BackBufferBase[at] = pixel;
        }
    }
    g_SavedRect = rect;
    g_SavedValid = true;
    g_OverlayDrawn = true;
    JoinRect(g_CursorDrawn, rect);
}

Rect TakeCursorPictureRect() {
    // Reading also empties the record, so each drawn area is handed out once. Called between the
    // begin and the end of an overlay, it keeps the overlay's rectangle for the next call.
    std::lock_guard lock(g_CursorImageLock);
    const Rect drawn = g_CursorDrawn;
    g_CursorDrawn = Rect{};
    // The overlay goes onto the picture with this frame: the next one looks at it again.
    if (g_OverlayDrawn) JoinRect(g_CursorDrawn, g_SavedRect);
    return drawn;
}

void EndCursorOverlay() {
    {
        std::lock_guard lock(g_CursorImageLock);
        // The position in the ring is worked out again from the same globals, so the ring offset
        // and buffer size must not change between the begin and the end.
        if (g_OverlayDrawn && g_BackBufferBase && g_BackBufferWidth > 0 && g_BackBufferHeight > 0) {
            const Rect& rect = g_SavedRect;
            const int64_t total = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
            const int64_t ring = ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                                  g_GameAreaOffsetX, g_GameAreaOffsetY);
            const int32_t width = rect.right - rect.left;
            for (int32_t y = rect.top; y < rect.bottom; ++y)
                for (int32_t x = rect.left; x < rect.right; ++x)
                    g_BackBufferBase[RingIndex(x, y, ring, total)] =
                        g_SaveUnder[static_cast<size_t>(y - rect.top) * width + (x - rect.left)];
        }
        // The saved pixels now stand for the shown picture under the cursor, in its format.
        int32_t width = 0, height = 0;
        bool is565 = false;
        GetPresentedPicture(width, height, is565);
        // Saved in the back buffer's format, the pixels will next be copied onto the shown
        // picture, so they are converted when only that picture is 565. g_SavedValid stays set for
        // that later copy.
        if (g_OverlayDrawn && is565 && !g_Use565)
            for (uint16_t& pixel : g_SaveUnder)
                pixel = ConvertTo565(pixel);
        g_OverlayDrawn = false;
    }
    g_CursorChanged.exchange(0);
}

void NotePointerInWindow(bool inside) {
    // Held throughout, so the flag cannot flip while DrawSoftwareCursor is drawing under the same
    // lock.
    std::lock_guard present(g_PresentLock);
    if (g_PointerInWindow.exchange(inside) == inside) return;
    if (inside) {
        // Drawn again at the next move even where the pointer comes back at the place it left.
        g_CursorChanged.store(1);
        return;
    }
    int32_t width = 0, height = 0;
    bool is565 = false;
    const std::span<uint16_t> picture = GetPresentedPicture(width, height, is565);
    bool erased = false;
    {
        std::lock_guard lock(g_CursorImageLock);
        // Without a picture there is nothing to copy back to, and nothing to show again below.
        erased = g_SavedValid && !picture.empty();
        if (erased) RestoreSavedUnderLocked(picture, width, height);
        g_SavedValid = false; // also with no picture shown: what it kept stands for nothing now
    }
    if (erased) PresentPictureAgain();
}

bool IsPointerInWindow() {
    return g_PointerInWindow.load();
}

bool IsCursorDrawnInFrames() {
    return g_SoftwareCursorOn.load() && g_PointerInWindow.load();
}

void DrawSoftwareCursor(int32_t takeLock) {
    if (g_SuppressDisconnect || !g_SoftwareCursorOn.load()) return;
    // With takeLock 0 the caller must hold g_PresentLock already. The mutex is recursive, so
    // locking it again on the same thread is allowed.
    std::unique_lock<std::recursive_mutex> present(g_PresentLock, std::defer_lock);
    if (takeLock) present.lock();
    // Outside the window the cursor was taken off the picture already and stays off.
    if (!g_PointerInWindow.load()) return;
    const CursorSnapshot cursor = TakeSnapshot();
    // No shape has been chosen yet, or none is wanted; the change flag stays as it is.
    if (cursor.index < 0) return;
    // When this option is off or the image is missing, the picture is left alone and just the
    // change flag is cleared.
    if (g_OptionMouseThread && cursor.image) {
        int32_t width = 0, height = 0;
        bool is565 = false;
        const std::span<uint16_t> picture = GetPresentedPicture(width, height, is565);
        if (!picture.empty()) {
            const std::vector<uint16_t>& pixels = PixelsToDraw(*cursor.image);
            // The images were converted at load when g_Use565 is set, so conversion is needed only
            // for a 565 picture without it.
            const bool convert = is565 && !g_Use565;
            // The old pixels must go back before new ones are saved: where the two places overlap,
            // the save would otherwise keep a piece of the old cursor and leave it behind as a
            // trail.
            std::lock_guard lock(g_CursorImageLock);
            // The picture under the previous place comes back first.
            RestoreSavedUnderLocked(picture, width, height);
            const Rect rect = IntersectRect(
                Rect{cursor.x, cursor.y, cursor.x + cursor.image->width, cursor.y + cursor.image->height},
                Rect{0, 0, width, height});
            const int32_t rectWidth = rect.right - rect.left;
            // The cursor may lie wholly outside the picture, or the buffers may have been cleared.
            // The old place is restored even then, and the picture is still shown again.
            if (!rect.IsEmpty() &&
                g_SaveUnder.size() >= static_cast<size_t>(rectWidth) * (rect.bottom - rect.top)) {
                for (int32_t y = rect.top; y < rect.bottom; ++y) {
                    uint16_t* row = picture.data() + static_cast<size_t>(y) * width + rect.left;
                    uint16_t* saved = g_SaveUnder.data() + static_cast<size_t>(y - rect.top) * rectWidth;
                    // The row is put together here and copied over in one go, so the picture does
                    // not pass through a state with the cursor half mixed in.
                    uint16_t* composed = g_Compose.data() + static_cast<size_t>(y - rect.top) * rectWidth;
                    std::copy(row, row + rectWidth, saved);
                    std::copy(row, row + rectWidth, composed);
                    // Starts at the first visible column: a corner at x = -4 is clipped to 0, so
                    // reading begins at image column 4.
                    const uint16_t* image = pixels.data() +
                                            static_cast<size_t>(y - cursor.y) * cursor.image->width +
                                            (rect.left - cursor.x);
                    for (int32_t i = 0; i < rectWidth; ++i)
                        if (image[i]) composed[i] = convert ? ConvertTo565(image[i]) : image[i];
                    std::copy(composed, composed + rectWidth, row);
                }
                g_SavedRect = rect;
                g_SavedValid = true;
                JoinRect(g_CursorDrawn, rect);
            }
            PresentPictureAgain();
        }
    }
    g_CursorChanged.exchange(0);
}

void ResetGameCursor(int32_t id) {
    // Ids 1 to 8 and 31 to 38 ask for type 0, which ChooseCursorIndex turns into a direction
    // arrow; other ids get the fixed type 17.
    const bool game = (id >= 1 && id <= 8) || (id >= 31 && id <= 38);
    SetCursorType(game ? 0 : 17);
}
