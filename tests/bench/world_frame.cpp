// Frames of the world view over a dense scene: every visible cell holds its land and five
// statics of art (a sixth of them tall), drawn through the art routines into the ring back
// buffer at 800 x 600.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "tools/make_install/install_writer.h"
#include "world/cell_grid.h"
#include "world/scene_object.h"
#include "world/view_centre.h"
#include "world/view_size.h"

namespace {

constexpr int32_t kCentre = 1000;
// FullRepaint tells land from art by this value, so no static may use it. MakeArt's colours stay
// within 0x1000 to 0x1044 and 0x2000 to 0x2098.
constexpr uint16_t kLandColour = 0x2D6B;

// Rows narrow by a pixel on each side as y % 7 grows, then jump back. At width 30, row 0 fills
// columns 1 to 29 and row 6 columns 7 to 23.
std::vector<uint8_t> MakeArt(int width, int height, uint16_t colour) {
    CImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            // A figure with gaps at its sides, like most statics.
            if (std::abs(x - width / 2) < width / 2 - (y % 7))
                image.At(x, y) = static_cast<uint16_t>(colour + x + y);
    return EncodeStaticArt(image);
}

// A land diamond: 44 rows widening to the middle and narrowing again.
class CBenchLand : public CSceneObject {
public:
    // The rectangle is in world pixels, with each unit of height lifting it by 4. Draw subtracts
    // the view scroll, so scrolling needs no update here.
    void UpdateScreenRect() override {
        const int32_t left = m_ColumnKey * 22, top = m_RowKey * 22 - m_Z * 4;
        m_ScreenRect = Rect{left, top, left + 44, top + 44};
    }
    bool IsLand() const override { return true; }
    void Draw(const Rect& clip) override {
        static const std::vector<uint16_t> row(44, kLandColour);
        const int32_t left = m_ScreenRect.left - g_ViewScrollX, top = m_ScreenRect.top - g_ViewScrollY;
        for (int32_t r = 0; r < 44; ++r) {
            const int32_t y = top + r;
            if (y < clip.top || y >= clip.bottom) continue;
            // Half the width of row r: 1 at row 0, 22 at rows 21 and 22, and 1 again at row 43, so
            // rows are 2 to 44 pixels wide.
            const int32_t half = r < 22 ? r + 1 : 44 - r;
            const int32_t from = std::max(left + 22 - half, clip.left),
                          to = std::min(left + 22 + half, clip.right);
            // CopySpan is given no clip, so the row is cut beforehand, and one wholly outside must
            // stop here or its count would be zero or negative.
            if (from >= to) continue;
            CopySpan(g_ArtTargetPixels + g_ArtTargetOrigin + int64_t{y} * g_ArtTargetPitch + from, row.data(),
                     to - from);
        }
    }
};

class CBenchStatic : public CSceneObject {
public:
    // Keeps a reference to the art, not a copy, so the vector has to outlive the object.
    CBenchStatic(const std::vector<uint8_t>& art, int32_t width, int32_t height)
        : m_Art(art), m_Width(width), m_Height(height) {}
    bool IsDynamic() const override { return false; }
    void UpdateScreenRect() override {
        // Statics stand on the tile: centred on its middle column, with their lower edge 43 pixels
        // below its top. At width 30 the picture spans offsets 7 to 37.
        const int32_t bottom = m_RowKey * 22 - m_Z * 4 + 43;
        m_ScreenRect = Rect{m_ColumnKey * 22 + 22 - m_Width / 2, bottom - m_Height, 0, bottom};
        m_ScreenRect.right = m_ScreenRect.left + m_Width;
    }
    void Draw(const Rect& clip) override {
        DrawArtClipped(CopySpan, m_Art, clip, m_ScreenRect.left - g_ViewScrollX,
                       m_ScreenRect.top - g_ViewScrollY);
    }

private:
    const std::vector<uint8_t>& m_Art;
    int32_t m_Width, m_Height;
};

struct Scene {
    // Both pictures are made before the constructor body runs, and the statics refer to them
    // there. A Scene must therefore not be moved or copied while its objects are in use.
    std::vector<uint8_t> small = MakeArt(30, 40, 0x1000);
    std::vector<uint8_t> tall = MakeArt(44, 110, 0x2000);
    std::vector<CSceneObject*> objects;

    Scene() {
        g_ViewWidth = 800;
        g_ViewHeight = 600;
        g_BackBufferWidth = g_BackBufferHeight = 0;
        ResizeBackBuffer();
        g_MapWidth = 64;
        g_ViewX = g_ViewY = kCentre;
        RecentreCellGrid();
        // Puts the middle of the land tile with column key 64 and row key 2000, at height 0, in
        // the centre of the view: 64 * 22 + 22 - 1030 = 400, and likewise 300 down.
        g_ViewScrollX = (g_MapWidth)*22 + 22 - 400;
        g_ViewScrollY = 2 * kCentre * 22 + 22 - 300;
        std::mt19937 random(5);
        for (int32_t n = 0; n < g_VisibleCellCount; ++n) {
            const int32_t entry = g_VisibleCells[n];
            // An entry packs the cell's place in the window, x in the low six bits and y above
            // them: 130 means x 2, y 2.
            const int32_t x = g_CellWindowX + (entry & 63), y = g_CellWindowY + (entry >> 6);
            auto* land = new CBenchLand;
            Place(land, x, y, 0);
            for (int32_t k = 0; k < 5; ++k) {
                const bool isTall = random() % 6 == 0;
                auto* object = isTall ? new CBenchStatic(tall, 44, 110) : new CBenchStatic(small, 30, 40);
                Place(object, x, y, static_cast<int32_t>(random() % 10));
            }
        }
        ComposeWorldFrame();
    }
    void Place(CSceneObject* object, int32_t x, int32_t y, int32_t z) {
        object->m_X = static_cast<int16_t>(x);
        object->m_Y = static_cast<int16_t>(y);
        object->m_Z = static_cast<int16_t>(z);
        // LinkIntoCell takes no arguments, so the coordinates have to be in the object before the
        // call.
        object->LinkIntoCell();
        objects.push_back(object);
    }
};

// One scene serves both benchmarks. It is built at the first call, ahead of the timed loops, and
// its view and scroll globals carry over from one to the next.
Scene& GetScene() {
    static Scene scene;
    return scene;
}

void FullRepaint(benchmark::State& state) {
    Scene& scene = GetScene();
    for (auto _ : state) {
        RepaintAll();
        ComposeWorldFrame();
        benchmark::DoNotOptimize(g_BackBufferBase[12345]);
    }
    state.counters["objects"] = static_cast<double>(scene.objects.size());
    // Every view pixel is painted (the land covers the view); a check that the frame draws.
    int64_t unpainted = 0, art = 0;
    // Runs after the timing. A pixel of 0 counts as unpainted, and one that is neither 0 nor the
    // land colour as art.
    for (int32_t i = 0; i < g_ViewWidth * g_ViewHeight; ++i) {
        unpainted += g_BackBufferBase[i] == 0;
        art += g_BackBufferBase[i] != 0 && g_BackBufferBase[i] != kLandColour;
    }
    state.counters["unpainted_pixels"] = static_cast<double>(unpainted);
    state.counters["art_pixels"] = static_cast<double>(art);
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

// One step of the player: the ring scrolls by a tile diagonal and the two uncovered strips
// are painted.
void StepScroll(benchmark::State& state) {
    GetScene();
    int32_t direction = 1;
    for (auto _ : state) {
        // Flipping the sign each time swings the view between two positions, so it never wanders
        // off the cells that were filled.
        direction = -direction;
        // A smaller scroll moves the picture right and down, so the scroll drops by the same
        // amounts that ScrollWorldView is given. The two must agree, or the strips painted would
        // not join the picture kept.
        g_ViewScrollX -= 22 * direction;
        g_ViewScrollY -= 11 * direction;
        ScrollWorldView(22 * direction, 11 * direction);
        ComposeWorldFrame();
        benchmark::DoNotOptimize(g_BackBufferBase[12345]);
    }
}
BENCHMARK(StepScroll)->Unit(benchmark::kMillisecond);

} // namespace
