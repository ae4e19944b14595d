// Wrapped Unicode text: a paragraph of 60 words drawn into a 640 x 480 buffer in lines of at
// most 300 pixels, in the small and the large font of the synthetic installation, plain and
// with bold, italic and underline; beside it the measuring alone and the bitmap-font wrap.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/text_utf16.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "tools/make_install/install_writer.h"

namespace {

const char16_t kParagraph[] =
    u"The ferry waits at the northern pier until the bell of the old tower rings twice. Travellers "
    u"who miss it walk the long road through the marsh, where the lanterns of the fishermen show the "
    u"way after dark and the wind carries the smell of salt and peat across the reeds to the village "
    u"gate, which closes at midnight.";

void SetUpFonts() {
    static std::vector<uint8_t> files[3];
    static bool done = false;
    if (done) return;
    done = true;
    for (int font = 0; font < 3; ++font) {
        files[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
        SetUnicodeFontBytes(font, files[font]);
    }
    std::vector<CBitmapFontDesc> fonts;
    for (int font = 0; font < 10; ++font)
        fonts.push_back(SyntheticBitmapFont(font));
    LoadFontsFromBytes(EncodeBitmapFonts(fonts));
    g_SpaceWidth = 4;
}

// Arguments: style word (0x0004 small font, 0 large font; 0x0038 adds bold, italic, underline).
void BM_DrawWrappedUnicodeText(benchmark::State& state) {
    SetUpFonts();
    CPixelBuffer buffer(640, 480);
    SetTextStyle(static_cast<uint32_t>(state.range(0)));
    const Rect clip{0, 0, 640, 480};
    for (auto _ : state) {
        DrawUnicodeTextWrapped(buffer.Pixels(), 300, 640, kParagraph, 10, 10, 0x7FFF, clip, false);
        benchmark::DoNotOptimize(buffer.Pixels());
    }
    RestoreTextStyle();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kParagraph) - 1));
}
BENCHMARK(BM_DrawWrappedUnicodeText)->Arg(0x0004)->Arg(0x0004 | 0x0038)->Arg(0)->Arg(0x0038);

void BM_MeasureWrappedUnicodeText(benchmark::State& state) {
    SetUpFonts();
    SetTextStyle(0x0004);
    for (auto _ : state) {
        int32_t width = 0, height = 0, baseline = 0;
        MeasureWrappedUnicodeText(kParagraph, 300, width, height, baseline);
        benchmark::DoNotOptimize(height);
    }
    RestoreTextStyle();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kParagraph) - 1));
}
BENCHMARK(BM_MeasureWrappedUnicodeText);

// The bitmap fonts wrap at most 255 characters: the paragraph's first 255.
void BM_DrawWrappedBitmapText(benchmark::State& state) {
    SetUpFonts();
    std::string text(std::begin(kParagraph), std::begin(kParagraph) + 255);
    CPixelBuffer buffer(640, 480);
    const Rect clip{0, 0, 640, 480};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DrawFontTextWrapped(10, 10, 3, 0, text.c_str(), 300, buffer.Pixels(), 640, clip, 0, 0, false));
    }
    state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_DrawWrappedBitmapText);

} // namespace
