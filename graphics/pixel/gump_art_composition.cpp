/*
 * Pieces are fetched by id, given sizes that are 0 when their art is missing, and drawn into a
 * CPixelBuffer at places worked out from those sizes. Single pieces go through Draw and repeated
 * ones through Tile or DrawGumpArtClipped, while the highlight bar uses its pieces only as shapes
 * for changing pixels already in the buffer. Later draws go over earlier ones, so the order of
 * calls inside a function matters.
 */
#include "graphics/pixel/gump_art_composition.h"

#include <algorithm>
#include <cstdlib>

#include "base/crt_random.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"

namespace {

// A draw that keeps asking for a second decoration position far enough from the first gives up
// after this many tries: for some side lengths no such position exists.
constexpr int32_t kDecorationTries = 64;

// Layout uses these width and height members rather than the sizes inside art: Piece leaves them 0
// for art without data and raises negative ones to 0, so a missing piece takes no room in the
// sums.
struct CPiece {
    CGumpArt art;
    int32_t width = 0;
    int32_t height = 0;
};

CPiece Piece(uint32_t id) {
    CPiece piece;
    piece.art = GetGumpArt(id);
    if (!piece.art.data.empty()) {
        piece.width = std::max(piece.art.width, 0);
        piece.height = std::max(piece.art.height, 0);
    }
    return piece;
}

void Draw(SpanRoutine span, const CPiece& piece, int32_t x, int32_t y, CPixelBuffer& buffer) {
    if (piece.width == 0 || piece.height == 0) return;
    DrawGumpArt(span, piece.art, x, y, buffer.Pixels(), buffer.Width(), buffer.Height());
}

// Repeats the piece over the area from its top-left corner; tiles are cut to the area.
void Tile(SpanRoutine span, const CPiece& piece, const Rect& area, CPixelBuffer& buffer) {
    if (piece.width <= 0 || piece.height <= 0 || area.IsEmpty()) return;
    const Rect clip = IntersectRect(area, Rect{0, 0, buffer.Width(), buffer.Height()});
    if (clip.IsEmpty()) return;
    // Tiles are counted from the area's corner, not the clip's, so the pattern keeps its phase
    // when the area starts outside the buffer. With area.left -25 and a width of 10, the tiles at
    // -25 and -15 are skipped and the one at -5 is drawn cut. The 64-bit counters let the last
    // step pass the area's edge without overflowing.
    for (int64_t y = area.top; y < area.bottom; y += piece.height) {
        if (y + piece.height <= clip.top) continue;
        if (y >= clip.bottom) break;
        for (int64_t x = area.left; x < area.right; x += piece.width) {
            if (x + piece.width <= clip.left) continue;
            if (x >= clip.right) break;
            DrawGumpArtClipped(span, piece.art, clip, static_cast<int32_t>(x), static_cast<int32_t>(y),
                               buffer.Pixels(), buffer.Width(), buffer.Height());
        }
    }
}

enum class Side { Top, Bottom, Left, Right };

// Places pieces first and first + 1 at random positions along one side, flush with that side's
// outer edge. If either is missing, or the side is too short, neither is drawn.
void DrawDecorations(Side side, uint32_t first, int32_t x, int32_t y, int32_t width, int32_t height,
                     CPixelBuffer& buffer) {
    const CPiece p = Piece(first);
    const CPiece q = Piece(first + 1);
    if (p.width == 0 || p.height == 0 || q.width == 0 || q.height == 0) return;
    const bool across = side == Side::Top || side == Side::Bottom;
    const int32_t length = across ? width : height;
    const int32_t pSize = across ? p.width : p.height;
    const int32_t qSize = across ? q.width : q.height;
    // Beyond this length both ranges given to CrtRandBelow are positive. For length 200 and sizes
    // 40 and 50 the test is 200 > 170, and the ranges are 140 and 130.
    if (length <= pSize + qSize + 80) return;
    const int32_t pAt = 10 + CrtRandBelow(length - pSize - 20);
    int32_t qAt = 10 + CrtRandBelow(length - qSize - 20);
    int32_t tries = 1;
    // Only the second position is drawn again; the first stays. The distance is taken between the
    // two starts, so with pSize 40 they must lie at least 50 apart.
    while (std::abs(pAt - qAt) < pSize + 10 && tries < kDecorationTries) {
        qAt = 10 + CrtRandBelow(length - qSize - 20);
        ++tries;
    }
    int32_t pAtUsed = pAt;
    if (std::abs(pAt - qAt) < pSize + 10) {
        // No fitting second place came up: one piece near each end of the side, which the length
        // test above always leaves room for.
        pAtUsed = 10;
        // For length 200 and sizes 40 and 50, p covers 10 to 49 and q 140 to 189.
        qAt = length - qSize - 10;
    }
    auto place = [&](const CPiece& piece, int32_t at) {
        switch (side) {
        case Side::Top:
            Draw(CopySpan, piece, x + at, y, buffer);
            break;
        case Side::Bottom:
            Draw(CopySpan, piece, x + at, y + height - piece.height, buffer);
            break;
        case Side::Left:
            Draw(CopySpan, piece, x, y + at, buffer);
            break;
        case Side::Right:
            Draw(CopySpan, piece, x + width - piece.width, y + at, buffer);
            break;
        }
    };
    place(p, pAtUsed);
    place(q, qAt);
}

} // namespace

void TileGumpArt(uint32_t id, CPixelBuffer& buffer) {
    Tile(CopyOpaqueSpan, Piece(id), Rect{0, 0, buffer.Width(), buffer.Height()}, buffer);
}

void TileGumpArtRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t id, CPixelBuffer& buffer,
                     bool checker) {
    if (width <= 0 || height <= 0) return;
    Tile(checker ? CheckerSpan : CopyOpaqueSpan, Piece(id), Rect{x, y, x + width, y + height}, buffer);
}

void DrawNinePieceFrame(uint32_t a, CPixelBuffer& buffer, bool noDecorations) {
    DrawNinePieceFrameAt(0, 0, buffer.Width(), buffer.Height(), a, buffer, noDecorations);
}

// Pieces run row by row: 0 to 2 the top, 3 to 5 the middle, 6 to 8 the bottom. Edges fill what the
// corners leave; in a frame too small for its corners those rectangles turn inside out and Tile
// draws nothing.
void DrawNinePieceFrameAt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t a,
                          CPixelBuffer& buffer, bool noDecorations) {
    CPiece piece[9];
    for (uint32_t n = 0; n < 9; ++n)
        piece[n] = Piece(a + n);
    const int32_t right = x + width;
    const int32_t bottom = y + height;

    Draw(CopyOpaqueSpan, piece[0], x, y, buffer);
    // Without a top edge piece the frame ends here, with just the top-left corner drawn.
    if (piece[1].width == 0) return;
    Tile(CopyOpaqueSpan, piece[1], Rect{x + piece[0].width, y, right - piece[2].width, y + piece[1].height},
         buffer);
    Draw(CopyOpaqueSpan, piece[2], right - piece[2].width, y, buffer);

    Tile(CopyOpaqueSpan, piece[3], Rect{x, y + piece[0].height, x + piece[3].width, bottom - piece[6].height},
         buffer);
    Draw(CopyOpaqueSpan, piece[6], x, bottom - piece[6].height, buffer);

    Tile(CopyOpaqueSpan, piece[5],
         Rect{right - piece[5].width, y + piece[2].height, right, bottom - piece[8].height}, buffer);
    Draw(CopyOpaqueSpan, piece[8], right - piece[8].width, bottom - piece[8].height, buffer);

    Tile(CopyOpaqueSpan, piece[7],
         Rect{x + piece[6].width, bottom - piece[7].height, right - piece[8].width, bottom}, buffer);

    // The centre is bounded by the thickness of the edges, not by the corners. With 20 pixel
    // corners and 10 pixel edges it also goes over the inner 10 by 10 pixels of each corner.
    Tile(CopyOpaqueSpan, piece[4],
         Rect{x + piece[3].width, y + piece[1].height, right - piece[5].width, bottom - piece[7].height},
         buffer);

    if (noDecorations) return;
    DrawDecorations(Side::Top, a + 11, x, y, width, height, buffer);
    DrawDecorations(Side::Bottom, a + 17, x, y, width, height, buffer);
    DrawDecorations(Side::Left, a + 13, x, y, width, height, buffer);
    DrawDecorations(Side::Right, a + 15, x, y, width, height, buffer);
}

void DrawThreePieceBar(uint32_t id, CPixelBuffer& buffer) {
    const CPiece left = Piece(id);
    const CPiece middle = Piece(id + 1);
    const CPiece right = Piece(id + 2);
    // A middle width of 0 would also keep the loop below from advancing.
    if (left.width == 0 || middle.width == 0 || right.width == 0) return;
    const int32_t end = buffer.Width() - right.width;
    Draw(CopyOpaqueSpan, left, 0, 0, buffer);
    // Middle pieces are not cut, so the right end must be drawn after them. In a buffer 100 wide
    // with ends of 10 and a middle of 30, they start at 10, 40 and 70, and the last runs to 100,
    // under the right end at 90.
    for (int32_t x = left.width; x < end; x += middle.width)
        Draw(CopyOpaqueSpan, middle, x, 0, buffer);
    Draw(CopyOpaqueSpan, right, end, 0, buffer);
}

void DrawVerticalThreePiece(uint32_t id, CPixelBuffer& buffer) {
    const CPiece top = Piece(id);
    const CPiece bottom = Piece(id + 4);
    const int32_t width = buffer.Width();
    const int32_t bottomY = buffer.Height() - bottom.height;
    Draw(CopyOpaqueSpan, top, (width - top.width) / 2, 0, buffer);
    const Rect band{0, top.height, width, std::max(bottomY, top.height)};
    int32_t y = top.height;
    // With bottomY 70, a top piece 20 high and middles 20 high, they start at 20, 40 and 60, and
    // the band cuts the last to 10 rows. A middle piece without height ends the column, since y
    // would stop advancing.
    for (uint32_t n = 0; y < bottomY; n = (n + 1) % 3) {
        const CPiece middle = Piece(id + 1 + n);
        if (middle.height == 0) break;
        DrawGumpArtClipped(CopyOpaqueSpan, middle.art, band, (width - middle.width) / 2, y, buffer.Pixels(),
                           width, buffer.Height());
        y += middle.height;
    }
    Draw(CopyOpaqueSpan, bottom, (width - bottom.width) / 2, bottomY, buffer);
}

void DrawVerticalThreePiece(uint32_t id, int32_t middleCount, CPixelBuffer& buffer, int32_t top,
                            int32_t bottomReserve) {
    const CPiece first = Piece(id);
    // A negative middleCount counts as 0, which makes id + 1 the last piece.
    const CPiece last = Piece(id + static_cast<uint32_t>(std::max(middleCount, 0)) + 1);
    auto centred = [&first](const CPiece& piece) { return std::max((first.width - piece.width) / 2, 0); };
    Draw(CopyOpaqueSpan, first, 0, top, buffer);
    const int32_t bottomY = buffer.Height() - bottomReserve - last.height;
    const int32_t start = top + first.height - 1;
    const Rect band{0, start, buffer.Width(), std::max(bottomY, start)};
    int32_t y = start;
    for (int32_t n = 0; middleCount > 0 && y < bottomY; n = (n + 1) % middleCount) {
        const CPiece middle = Piece(id + 1 + static_cast<uint32_t>(n));
        if (middle.height == 0) break;
        DrawGumpArtClipped(CopyOpaqueSpan, middle.art, band, centred(middle), y, buffer.Pixels(),
                           buffer.Width(), buffer.Height());
        y += middle.height;
    }
    Draw(CopyOpaqueSpan, last, centred(last), bottomY, buffer);
}

// The left piece's height sets the number of rows, so without it nothing changes. Pixels are
// altered in place, so a second call on the same area works on the already changed values.
void DrawHighlightBar(int32_t x, int32_t y, int32_t width, uint32_t id, CPixelBuffer& buffer) {
    const CPiece left = Piece(id);
    const CPiece right = Piece(id + 1);
    const int32_t middle = width - left.width - right.width;
    const auto mask = static_cast<uint16_t>(g_BlendMask >> 1);
    auto lighten = [&](int32_t px, int32_t py) {
        if (px < 0 || py < 0 || px >= buffer.Width() || py >= buffer.Height()) return;
        uint16_t& p = buffer.At(px, py);
        // Masking after the shift equals keeping only the g_BlendMask bits and then halving.
        p = static_cast<uint16_t>(((p >> 1) & mask) + g_HalfMask);
    };
    for (int32_t row = 0; row < left.height; ++row) {
        for (int32_t c = 0; c < left.width; ++c)
            if (GetGumpArtPixel(left.art, c, row) != 0) lighten(x + c, y + row);
        for (int32_t c = 0; c < middle; ++c)
            lighten(x + left.width + c, y + row);
        // When the ends are wider than the bar, the right one still starts where the left one
        // stops, so no pixel is changed twice: width 30 with two ends of 20 gives a bar 40 wide.
        const int32_t rightX = x + left.width + std::max(middle, 0);
        for (int32_t c = 0; c < right.width; ++c)
            if (GetGumpArtPixel(right.art, c, row) != 0) lighten(rightX + c, y + row);
    }
}
