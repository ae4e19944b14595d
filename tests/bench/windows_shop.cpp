// A vendor list's redraw with 255 goods (it runs on every click on the list and on every property
// list that arrives for one of them), and the hit test of a row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "tools/make_install/install_writer.h"
#include "windows/shop_gump.h"
#include "world/mobile.h"
#include "world/tile_data.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

constexpr uint32_t kVendor = 0x00000077;
constexpr uint16_t kGoodsGraphic = 0x0F00;

// Supplies art and fonts from memory. The data file rows are marked present by hand, and the
// pictures then go in as patches.
void InstallArt() {
    for (int row : {kRowArtIdx, kRowArt, kRowGumpIdx, kRowGumpArt})
        g_DataFileTable[row].present = true;
    CImage item(30, 30);
    // Leaves a border of two pixels untouched. The low five bits are always 8, so no pixel inside
    // is 0; at (2, 2) the value is 4 << 5 | 8 = 0x88.
    for (int y = 2; y < 28; ++y)
        for (int x = 2; x < 28; ++x)
            item.At(x, y) = static_cast<uint16_t>(((x + y) & 31) << 5 | 8);
    const std::vector<uint8_t> art = EncodeStaticArt(item);
    // Item art sits 0x4000 above its graphic in the art index, so graphic 0x0F00 is written to
    // entry 0x4F00.
    WriteDataPatch(kRowArtIdx, kRowArt, 0x4000 + kGoodsGraphic, 0, art, static_cast<int32_t>(art.size()));
    AddShopGumpArt([](uint32_t id, const CImage& image) {
        const std::vector<uint8_t> bytes = EncodeGumpArt(image);
        WriteDataPatch(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id), GumpArtExtra(image), bytes,
                       static_cast<int32_t>(bytes.size()));
    });
    std::vector<CBitmapFontDesc> fonts;
    for (int font = 0; font < 10; ++font)
        fonts.push_back(SyntheticBitmapFont(font));
    static const std::vector<uint8_t> bytes = EncodeBitmapFonts(fonts);
    LoadFontsFromBytes(bytes);
    // Static storage keeps the font bytes alive after this function returns. A later call encodes
    // them again and hands them over afresh, which matters because the destructor of CVendorWorld
    // resets the fonts.
    static std::vector<uint8_t> unicode[kUnicodeFontCount];
    for (int font = 0; font < kUnicodeFontCount; ++font) {
        unicode[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
        SetUnicodeFontBytes(font, unicode[font]);
    }
}

class CVendorWorld {
public:
    CVendorWorld() {
        ResetWorldState();
        ParseTiledata({});
        InstallArt();
        m_Vendor = new CMobile(kVendor, 400, 0);
        auto* stock = new CContainerItem(0x40000700, kVendorStockGraphic, 0, 1);
        stock->EquipOn(m_Vendor, kShopStockLayer);
        // Serials run from 0x40001000 to 0x400010FE, clear of the container's 0x40000700. Amounts
        // cycle from 1 to 40 and every fourth item is hued, so the rows differ.
        for (uint32_t i = 0; i < 255; ++i) {
            auto* item = new CItem(0x40001000 + i, kGoodsGraphic, 0);
            item->m_Amount = static_cast<uint16_t>(1 + i % 40);
            item->m_Hue = static_cast<uint16_t>(i % 4 == 0 ? 33 : 0);
            item->m_ShopEntries.assign(1, ShopEntry{10 + i, "goods"});
            item->AddToContainer(stock, i, 0);
        }
    }
    ~CVendorWorld() {
        FreeFonts();
        ResetUnicodeFonts();
        ResetWorldState();
    }
    CMobile* m_Vendor = nullptr;
};

void RedrawVendorList(benchmark::State& state) {
    CVendorWorld world;
    auto* shop = new CShopGump(150, 5, world.m_Vendor);
    // First row 0 shows the top of the list; 250 leaves only the last five goods, 250 to 254, to
    // show.
    shop->m_FirstRow = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        shop->Redraw();
        benchmark::DoNotOptimize(shop->GetFrameBuffer(0)->Pixels());
    }
    // The window was built on the vendor, so it is deleted here, before the world's destructor
    // resets everything.
    delete shop;
}
BENCHMARK(RedrawVendorList)->Arg(0)->Arg(250)->ArgName("first")->Unit(benchmark::kMicrosecond);

// Tests one fixed point again and again, with no redraw in the loop.
void VendorRowAt(benchmark::State& state) {
    CVendorWorld world;
    auto* shop = new CShopGump(150, 5, world.m_Vendor);
    for (auto _ : state)
        benchmark::DoNotOptimize(shop->BuyRowAt(100, 200));
    delete shop;
}
BENCHMARK(VendorRowAt);

} // namespace
