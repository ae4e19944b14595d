// The HTML text engine at its heaviest: one key typed into an editable gump holding a
// 30,000-character document (every key lays the whole document out again and scrolls to the
// caret), and a page of 2000 styled runs parsed, measured and drawn.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/text_utf16.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "tools/make_install/install_writer.h"

namespace {

void SetUpFonts() {
    static std::vector<uint8_t> files[kUnicodeFontCount];
    static bool done = false;
    if (done) return;
    done = true;
    for (int font = 0; font < kUnicodeFontCount; ++font) {
        files[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
        SetUnicodeFontBytes(font, files[font]);
    }
    g_SpaceWidth = 4;
}

// Words of 2 to 9 letters with a line break now and then, n characters in all.
std::u16string Prose(size_t n) {
    std::u16string text;
    for (size_t word = 0; text.size() < n; ++word) {
        for (size_t letter = 0; letter < 2 + word % 8; ++letter)
            text.push_back(static_cast<char16_t>(u'a' + (word * 7 + letter) % 26));
        text.push_back(word % 37 == 36 ? u'\n' : u' ');
    }
    text.resize(n);
    return text;
}

// Arguments: where the caret types (0 the start, 1 the middle, 2 the end).
void BM_TypeIntoA30000CharacterDocument(benchmark::State& state) {
    SetUpFonts();
    CHtmlGump gump(nullptr, 0, kHtmlPlainText, 0, 0);
    gump.SetRect(0, 0, 400, 300);
    const std::u16string text = Prose(kHtmlEditLimit - 1000);
    gump.SetText(text.c_str(), 0x7FFF);
    gump.m_Placeholder = 0;
    const int32_t at = static_cast<int32_t>(state.range(0) * (text.size() / 2));
    int64_t keys = 0;
    for (auto _ : state) {
        // A character in and out again keeps the length steady: two keys, two layouts.
        gump.m_Caret = gump.m_SelectionEnd = at;
        gump.OnKey('x');
        gump.OnKey(8);
        keys += 2;
    }
    state.SetItemsProcessed(keys);
}
BENCHMARK(BM_TypeIntoA30000CharacterDocument)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A page of 2000 runs: bold, italic and plain words, links, breaks and a quote or two.
std::u16string RunPage() {
    std::u16string page = u"<BODY TEXT=#202020 LINK=#0000C0>";
    for (int n = 0; page.size() < 60000; ++n) {
        switch (n % 6) {
        case 0:
            page += u"<B>bold words</B> ";
            break;
        case 1:
            page += u"<I>a slanted phrase</I> ";
            break;
        case 2:
            page += u"<A HREF=\"http://example.com/page\">a link</A> ";
            break;
        case 3:
            page += u"plain text between the tags ";
            break;
        case 4:
            page += u"<BR>";
            break;
        default:
            page += u"<BQ>quoted</BQ>";
            break;
        }
    }
    return page + u"</BODY>";
}

void BM_ParseA2000RunPage(benchmark::State& state) {
    SetUpFonts();
    const std::u16string page = RunPage();
    for (auto _ : state) {
        CHtmlDocument document(page.c_str(), 0, 0x7FFF);
        benchmark::DoNotOptimize(document.RunCount());
    }
}
BENCHMARK(BM_ParseA2000RunPage)->Unit(benchmark::kMillisecond);

void BM_DrawA2000RunPage(benchmark::State& state) {
    SetUpFonts();
    const std::u16string page = RunPage();
    CHtmlDocument document(page.c_str(), 0, 0x7FFF);
    std::vector<uint16_t> pixels(400 * 300);
    const Rect rect{10, 10, 390, 290};
    for (auto _ : state)
        benchmark::DoNotOptimize(document.Draw(pixels.data(), 400, 300, &rect,
                                               static_cast<int32_t>(state.range(0)), -1, -1, true));
    state.counters["runs"] = document.RunCount();
}
// Arguments: the scroll (0 the top, 20000 far down the page).
BENCHMARK(BM_DrawA2000RunPage)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_MeasureA2000RunPage(benchmark::State& state) {
    SetUpFonts();
    const std::u16string page = RunPage();
    CHtmlDocument document(page.c_str(), 0, 0x7FFF);
    for (auto _ : state) {
        int32_t widest = 0, height = 0;
        document.Measure(380, widest, height);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_MeasureA2000RunPage)->Unit(benchmark::kMillisecond);

} // namespace
