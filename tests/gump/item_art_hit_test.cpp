// A gump drawn as an item's art is hit only on that art's pixels; the drag gump takes the art
// from the held item, which is no world object while it is dragged.
#include <gtest/gtest.h>

#include <vector>

#include "gump_fixture.h"
#include "world/object_updates.h"

namespace item_art_hit_test {
namespace {

constexpr int32_t kArtBase = 0x4000;

// A held item's art shown by a gump that says it is a drag gump.
class CHeldArtGump : public CGump {
public:
    bool IsItemArtGump() const override { return true; }
    bool IsDragGump() const override { return true; }
};

class ItemArtHit : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // Graphic 0x100: a 4 x 3 image whose first column is see-through.
        std::vector<uint16_t> pixels(12, 0x7FFF);
        for (int32_t y = 0; y < 3; ++y)
            pixels[static_cast<size_t>(y) * 4] = 0;
        InstallStaticArt(kArtBase + 0x100, 4, 3, pixels);
        // Graphic 0x102: a single pixel.
        InstallStaticArt(kArtBase + 0x102, 1, 1, {0x001F});
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        GumpTest::TearDown();
    }
};

TEST_F(ItemArtHit, TheDragGumpFollowsTheHeldItemsGraphicAndOffset) {
    CHeldArtGump gump;
    struct Case {
        uint16_t graphic;
        int8_t offset;
        int32_t x, y;
        bool hit;
    };
    const Case cases[] = {
        {0x100, 0, 1, 1, true},   // an opaque pixel
        {0x100, 0, 0, 1, false},  // the see-through column
        {0x100, 0, 4, 0, false},  // beside the art
        {0x100, 0, 1, 3, false},  // below it
        {0x100, 0, -1, 0, false}, // negative coordinates are outside
        {0x100, 2, 0, 0, true},   // the offset picks the one-pixel art
        {0x100, 2, 1, 1, false},  // which is smaller
        {0x104, -4, 1, 1, true},  // a negative offset counts down
        {0x002, -4, 0, 0, false}, // below graphic 0: nothing to hit
    };
    for (const Case& c : cases) {
        g_HeldItem.graphic = c.graphic;
        g_HeldItem.graphicOffset = c.offset;
        EXPECT_EQ(gump.HitTest(c.x, c.y), c.hit)
            << "graphic " << c.graphic << " offset " << int{c.offset} << " at " << c.x << "," << c.y;
    }
}

TEST_F(ItemArtHit, AnItemArtGumpWithoutItsObjectIsNeverHit) {
    class CLooseArtGump : public CGump {
    public:
        bool IsItemArtGump() const override { return true; }
    } gump;
    g_HeldItem.graphic = 0x100;
    EXPECT_FALSE(gump.HitTest(1, 1));
}

} // namespace
} // namespace item_art_hit_test
