// The 39 cursor images of the art file (static art kCursorArtFirst + n). Images 0 to 22 are the
// war-mode set, drawn in reds so that the client's "CombatHueColor" tint (which scales the
// tint colour by each pixel's red channel) keeps the outline dark and the face bright; images
// 23 to 38 are the same shapes in gold for peace. Every image leaves its top row and left
// column empty but for the two hot-spot markers that the client scans for.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

// What a pixel of a shape is; the palette of the mode gives its colour.
constexpr char kNone = ' ';
constexpr char kOutline = 'o';
constexpr char kFace = 'x';
constexpr char kLight = 'h'; // the face along an upper or left outline
constexpr char kShade = 's'; // the face along a lower or right outline
constexpr char kGlass = 'g';
constexpr char kSand = 'a';
constexpr char kWood = 'w';

struct CPalette {
    uint16_t outline, face, light, shade, glass, sand, wood;
};
const CPalette kPeace = {Rgb555(2, 2, 3),    Rgb555(30, 24, 6), Rgb555(31, 30, 19), Rgb555(22, 15, 3),
                         Rgb555(21, 26, 30), Rgb555(30, 22, 6), Rgb555(17, 10, 4)};
const CPalette kWar = {Rgb555(5, 1, 1),    Rgb555(28, 6, 4),  Rgb555(31, 17, 13), Rgb555(20, 3, 2),
                       Rgb555(25, 21, 23), Rgb555(31, 22, 6), Rgb555(14, 6, 3)};

// A shape: a grid of roles and the pixel the pointer stands for.
struct CShape {
    int width = 0;
    int height = 0;
    std::string roles;
    int hotX = 0;
    int hotY = 0;

    CShape() = default;
    CShape(int w, int h) : width(w), height(h), roles(static_cast<size_t>(w) * h, kNone) {}
    char At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? kNone
                                                           : roles[static_cast<size_t>(y) * width + x];
    }
    void Set(int x, int y, char role) {
        if (x >= 0 && y >= 0 && x < width && y < height) roles[static_cast<size_t>(y) * width + x] = role;
    }
};

struct CPoint {
    double x, y;
};

bool InsidePolygon(std::span<const CPoint> polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const CPoint& a = polygon[i];
        const CPoint& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// The faces of a shape whose inside is given by a test of a point (in pixel units, the pixel
// x, y covering x to x + 1): a pixel is face when most of its 16 samples are inside.
template <typename Inside> CShape Rasterize(int width, int height, Inside inside) {
    CShape shape(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            if (hits >= 8) shape.Set(x, y, kFace);
        }
    return shape;
}

// A polygon rasterized with a one-pixel border of room around it; the hot spot is the face
// pixel nearest to the given point.
CShape FromPolygon(std::span<const CPoint> polygon, CPoint hot) {
    double left = polygon[0].x, top = polygon[0].y, right = left, bottom = top;
    for (const CPoint& p : polygon) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    const double dx = 1 - std::floor(left), dy = 1 - std::floor(top);
    const int width = static_cast<int>(std::ceil(right + dx)) + 1;
    const int height = static_cast<int>(std::ceil(bottom + dy)) + 1;
    CShape shape =
        Rasterize(width, height, [&](double x, double y) { return InsidePolygon(polygon, x - dx, y - dy); });
    double best = 1e9;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (shape.At(x, y) != kFace) continue;
            const double ex = x + 0.5 - (hot.x + dx), ey = y + 0.5 - (hot.y + dy);
            if (ex * ex + ey * ey < best) best = ex * ex + ey * ey, shape.hotX = x, shape.hotY = y;
        }
    return shape;
}

// The shape turned a quarter clockwise.
CShape TurnClockwise(const CShape& shape) {
    CShape turned(shape.height, shape.width);
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            turned.Set(shape.height - 1 - y, x, shape.At(x, y));
    turned.hotX = shape.height - 1 - shape.hotY;
    turned.hotY = shape.hotX;
    return turned;
}

// Shades the face: light along an outline above or to the left, shade along one below or right.
CShape Shaded(const CShape& shape) {
    CShape shaded = shape;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            if (shape.At(x, y) != kFace) continue;
            if (shape.At(x, y - 1) == kOutline || shape.At(x - 1, y) == kOutline)
                shaded.Set(x, y, kLight);
            else if (shape.At(x, y + 1) == kOutline || shape.At(x + 1, y) == kOutline)
                shaded.Set(x, y, kShade);
        }
    return shaded;
}

// Outlines every face pixel (its eight neighbours that are empty become outline), then shades
// the face.
CShape Finish(const CShape& shape) {
    CShape out = shape;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            if (shape.At(x, y) == kNone) continue;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx)
                    if (shape.At(x + nx, y + ny) == kNone) out.Set(x + nx, y + ny, kOutline);
        }
    return Shaded(out);
}

// A shape from rows of role letters ('.' for nothing).
CShape FromRows(std::initializer_list<std::string_view> rows, int hotX, int hotY) {
    int width = 0;
    for (std::string_view row : rows)
        width = std::max(width, static_cast<int>(row.size()));
    CShape shape(width, static_cast<int>(rows.size()));
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < static_cast<int>(row.size()); ++x)
            shape.Set(x, y, row[static_cast<size_t>(x)] == '.' ? kNone : row[static_cast<size_t>(x)]);
        ++y;
    }
    shape.hotX = hotX;
    shape.hotY = hotY;
    return shape;
}

// ---- the shapes -----------------------------------------------------------------------------

// The game-area arrow pointing up (d = 0) or up and right (d = 1); the others are these turned.
// The hot spot is the point.
CShape DirectionArrow(int direction) {
    const double turn = (direction & 1) * std::numbers::pi / 4;
    CPoint points[] = {{0, -11}, {9, -2}, {3.5, -2}, {3.5, 10}, {-3.5, 10}, {-3.5, -2}, {-9, -2}};
    for (CPoint& p : points)
        p = {p.x * std::cos(turn) - p.y * std::sin(turn), p.x * std::sin(turn) + p.y * std::cos(turn)};
    CShape shape = FromPolygon(points, points[0]);
    for (int quarter = 0; quarter < direction / 2; ++quarter)
        shape = TurnClockwise(shape);
    return Finish(shape);
}

// The normal pointer: a slanted arrow with a tail, the hot spot at its point.
CShape NormalArrow(double stretch) {
    const CPoint points[] = {{0, 0},
                             {0, 16.5 * stretch},
                             {4, 12.8 * stretch},
                             {7, 19.5 * stretch},
                             {9.8, 18.4 * stretch},
                             {6.9, 12 * stretch},
                             {12, 12 * stretch}};
    return Finish(FromPolygon(points, {0, 0}));
}

// clang-format off
// A pointing hand, its fingertip the hot spot.
CShape Hand() {
    return Shaded(FromRows({
        ".....oo..........",
        "....oxxo.........",
        "....oxxo.........",
        "....oxxo.........",
        "....oxxo.........",
        "....oxxooo.......",
        "....oxxoxxooo....",
        "....oxxoxxoxxoo..",
        ".oo.oxxoxxoxxoxo.",
        "oxxooxxxxxxxxxxxo",
        "oxxxoxxxxxxxxxxxo",
        ".oxxxxxxxxxxxxxxo",
        "..oxxxxxxxxxxxxxo",
        "..oxxxxxxxxxxxxo.",
        "...oxxxxxxxxxxxo.",
        "...oxxxxxxxxxxo..",
        "....oxxxxxxxxxo..",
        "....oxxxxxxxxxo..",
        "....ooooooooooo..",
    }, 5, 1));
}

// A grabbing hand: a fist with the thumb over it; the hot spot in its middle.
CShape Fist() {
    return Shaded(FromRows({
        "....oo.oo.oo.....",
        "...oxxoxxoxxoo...",
        "..oxxxoxxoxxoxo..",
        ".oooxxoxxoxxoxxo.",
        "oxxxoxxxxxxxxxxo.",
        "oxxxxooooxxxxxxo.",
        "oxxxxxxxxoxxxxxo.",
        ".oxxxxxxxxxxxxxo.",
        "..oxxxxxxxxxxxo..",
        "...oxxxxxxxxxxo..",
        "....oxxxxxxxxo...",
        "....oxxxxxxxxo...",
        "....oooooooooo...",
    }, 8, 6));
}
// clang-format on

// Cross hairs in a ring; the hot spot is the centre.
CShape Target() {
    constexpr int kSize = 25;
    constexpr double kCentre = kSize / 2.0;
    CShape shape = Rasterize(kSize, kSize, [](double x, double y) {
        const double dx = x - kCentre, dy = y - kCentre, r = std::hypot(dx, dy);
        const bool ring = r >= 7 && r <= 9;
        const bool hair = (std::abs(dx) < 0.5 && std::abs(dy) > 3 && std::abs(dy) < 11.5) ||
                          (std::abs(dy) < 0.5 && std::abs(dx) > 3 && std::abs(dx) < 11.5);
        return ring || hair || r < 1.2;
    });
    shape.hotX = shape.hotY = kSize / 2;
    return Finish(shape);
}

// An hourglass in a wooden frame with sand run mostly through; the hot spot is its neck.
CShape Hourglass() {
    constexpr int kWidth = 15, kHeight = 22, kNeck = kHeight / 2;
    CShape shape(kWidth, kHeight);
    for (int x = 0; x < kWidth; ++x)
        for (int y : {0, 1, kHeight - 2, kHeight - 1})
            shape.Set(x, y, (y == 0 || y == kHeight - 1 || x == 0 || x == kWidth - 1) ? kOutline : kWood);
    for (int y = 2; y < kHeight - 2; ++y) {
        const int half = 1 + std::abs(y - kNeck + (y >= kNeck ? 1 : 0)) * 5 / 8;
        const int centre = kWidth / 2;
        shape.Set(centre - half - 1, y, kOutline);
        shape.Set(centre + half + 1, y, kOutline);
        for (int x = centre - half; x <= centre + half; ++x) {
            const bool sand =
                (y >= kNeck + 4) ||
                (y < kNeck && y >= kNeck - 3 && x >= centre - half + 1 && x <= centre + half - 1) ||
                (x == centre && y >= kNeck - 1);
            shape.Set(x, y, sand ? kSand : kGlass);
        }
    }
    shape.hotX = kWidth / 2;
    shape.hotY = kNeck;
    return shape;
}

// The normal pointer with a question mark beside it (asking for help about what it points at).
CShape HelpArrow() {
    const CShape arrow = NormalArrow(1);
    CShape shape(arrow.width + 8, std::max(arrow.height, 14));
    for (int y = 0; y < arrow.height; ++y)
        for (int x = 0; x < arrow.width; ++x)
            shape.Set(x, y, arrow.At(x, y));
    const CPixelFontGlyph mark = PixelFontGlyph(u'?');
    CShape glyph(shape.width, shape.height);
    for (int row = 0; row < kPixelFontAbove; ++row)
        for (int column = 0; column < kPixelFontWidth; ++column)
            if (mark.rows[row] & (0x10 >> column)) glyph.Set(arrow.width + 1 + column, 3 + row, kFace);
    const CShape outlined = Finish(glyph);
    for (int y = 0; y < shape.height; ++y)
        for (int x = arrow.width; x < shape.width; ++x)
            if (outlined.At(x, y) != kNone) shape.Set(x, y, outlined.At(x, y));
    shape.hotX = arrow.hotX;
    shape.hotY = arrow.hotY;
    return shape;
}

// Four arrows out of the middle (moving something about); the hot spot is the middle.
CShape MoveCross() {
    const CPoint up[] = {{0, -11}, {4.5, -6.5}, {1.5, -6.5}, {1.5, 0}, {-1.5, 0}, {-1.5, -6.5}, {-4.5, -6.5}};
    CShape shape = Rasterize(25, 25, [&](double x, double y) {
        const double dx = x - 12.5, dy = y - 12.5;
        return InsidePolygon(up, dx, dy) || InsidePolygon(up, -dx, -dy) || InsidePolygon(up, dy, dx) ||
               InsidePolygon(up, -dy, -dx);
    });
    shape.hotX = shape.hotY = 12;
    return Finish(shape);
}

// The shape without its empty border.
CShape Cropped(const CShape& shape) {
    int left = shape.width, top = shape.height, right = -1, bottom = -1;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            if (shape.At(x, y) != kNone) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return shape;
    CShape out(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            out.Set(x - left, y - top, shape.At(x, y));
    out.hotX = shape.hotX - left;
    out.hotY = shape.hotY - top;
    return out;
}

// The layout and colours of one image: the shape one pixel in from the top and the left (that
// row and column hold only the markers), the width made even.
CCursorArtImage Paint(const CShape& uncropped, const CPalette& palette) {
    const CShape shape = Cropped(uncropped);
    const int width = (shape.width + 1 + 1) & ~1;
    CCursorArtImage out;
    out.image = CImage(width, shape.height + 1);
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            uint16_t colour = 0;
            switch (shape.At(x, y)) {
            case kOutline:
                colour = palette.outline;
                break;
            case kFace:
                colour = palette.face;
                break;
            case kLight:
                colour = palette.light;
                break;
            case kShade:
                colour = palette.shade;
                break;
            case kGlass:
                colour = palette.glass;
                break;
            case kSand:
                colour = palette.sand;
                break;
            case kWood:
                colour = palette.wood;
                break;
            default:
                break;
            }
            out.image.At(x + 1, y + 1) = colour;
        }
    out.hotX = shape.hotX + 1;
    out.hotY = shape.hotY + 1;
    out.image.At(out.hotX, 0) = kCursorHotSpotMarker;
    out.image.At(0, out.hotY) = kCursorHotSpotMarker;
    return out;
}

// The shape of image n of either set: 0 to 7 the directions, 8 the hand, 9 and 10 the normal
// pointer (the second a little longer), 11 the grabbing hand, 12 the target, 13 the hourglass,
// 14 the help pointer, 15 the move cross; 16 to 22 are not used by any cursor type and repeat
// the normal pointer.
CShape CursorShape(int n) {
    if (n < 8) return DirectionArrow(n);
    switch (n) {
    case 8:
        return Hand();
    case 10:
        return NormalArrow(1.1);
    case 11:
        return Fist();
    case 12:
        return Target();
    case 13:
        return Hourglass();
    case 14:
        return HelpArrow();
    case 15:
        return MoveCross();
    default:
        return NormalArrow(1);
    }
}

} // namespace

CCursorArtImage SyntheticCursorImage(int n) {
    if (n < 0 || n >= kCursorArtCount) return {};
    const bool war = n < kCursorPeaceImages;
    return Paint(CursorShape(war ? n : n - kCursorPeaceImages), war ? kWar : kPeace);
}
