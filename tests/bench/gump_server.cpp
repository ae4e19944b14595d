// A server-described gump of 500 elements rebuilt (it is rebuilt after every press and key):
// a frame, rows of pictures, check boxes, texts, cropped texts and entries over two pages, a
// checkerboard and a tiled strip, in 555 and in 565. And 0xB0 layouts whose elements claim
// sizes near 2^31 (twelve HTML panes, frames, tiled art, entries, checkerboards), opened as the
// handler opens them: what they cost is bounded by what the gump can show. And many 0xB0
// messages through the game dispatcher, each a gump of its own id: a picture at (0, 0), a picture
// at (4096, 4096), a background the size of the screen; with the memory the process took.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/text_utf16.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "handlers/dispatcher.h"
#include "tools/make_install/install_writer.h"
#include "windows/generic_gump.h"

namespace {

void SetUp() {
    static std::vector<uint8_t> fonts[kUnicodeFontCount];
    static bool done = false;
    if (done) return;
    done = true;
    for (int font = 0; font < kUnicodeFontCount; ++font) {
        fonts[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
        SetUnicodeFontBytes(font, fonts[font]);
    }
    g_SpaceWidth = 4;
    for (int row : {kRowGumpIdx, kRowGumpArt})
        g_DataFileTable[row].present = true;
    auto add = [](uint32_t id, const CImage& image) {
        const std::vector<uint8_t> bytes = EncodeGumpArt(image);
        WriteDataPatch(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id), GumpArtExtra(image), bytes,
                       static_cast<int32_t>(bytes.size()));
    };
    // The frames of frame elements and of HTML panes (the small one).
    for (uint32_t piece = 0; piece < 9; ++piece) {
        add(3500 + piece, CImage(16, 16, static_cast<uint16_t>(0x2108 + piece)));
        add(3000 + piece, CImage(8, 8, static_cast<uint16_t>(0x1084 + piece)));
    }
    // The scroll bar's arrows, thumb and track.
    for (uint32_t art = 250; art <= 256; ++art)
        add(art, CImage(15, 21, static_cast<uint16_t>(0x3000 + art)));
    add(210, CImage(19, 19, 0x4210));
    add(211, CImage(19, 19, 0x7FFF));
    add(2624, CImage(32, 8, 0x1234));
}

// 500 elements: the frame, then per row a check box, a text and a cropped text (every fifth row
// an entry instead), half of the rows on page 1 and half on page 2.
std::string Layout() {
    std::string layout = "{page 0}{resizepic 0 0 3500 700 900}{checkertrans 10 10 100 100}"
                         "{gumppictiled 10 880 600 8 2624}";
    int elements = 3;
    for (int row = 0; elements < 500; ++row) {
        if (row == 0) layout += "{page 1}";
        if (row == 83) layout += "{page 2}";
        const std::string y = std::to_string(20 + (row % 83) * 10);
        layout +=
            "{checkbox 20 " + y + " 210 211 " + std::to_string(row % 2) + " " + std::to_string(row) + "}";
        layout += "{text 50 " + y + " 2 0}";
        if (row % 5 == 4)
            layout += "{textentry 300 " + y + " 200 18 2 " + std::to_string(row) + " 1}";
        else
            layout += "{croppedtext 300 " + y + " 120 18 2 1}";
        elements += 3;
    }
    return layout;
}

void BM_RebuildA500ElementGump(benchmark::State& state) {
    SetUp();
    g_Use565 = state.range(0) != 0;
    CGenericGump gump(0, 0, Layout(), {u"A line of text", u"A cropped line that is too long for its box"}, 1,
                      2);
    for (auto _ : state)
        gump.Rebuild();
    state.counters["elements"] = gump.ElementCount();
    g_Use565 = false;
}
BENCHMARK(BM_RebuildA500ElementGump)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Twelve copies of one element whose box claims 2^31 - 1 pixels a side, at the screen's top
// left. Arguments: 0 HTML panes with a background and a scroll bar, 1 HTML panes without either,
// 2 frames, 3 tiled art, 4 text entries, 5 checkerboards; 6 is 2048 small pictures, each placed
// 2 pixels further right and down than the one before; 7 and 8 are as many HTML panes (as 0) and
// frames (as 2) as a layout may hold.
std::string ClaimedSizeLayout(int64_t kind) {
    if (kind == 6) {
        std::string layout;
        for (int n = 1; n <= 2048; ++n)
            layout += "{gumppic " + std::to_string(2 * n) + " " + std::to_string(2 * n) + " 210}";
        return layout;
    }
    const std::string huge = "2147483647 2147483647";
    const std::string element[] = {
        "{htmlgump 0 0 " + huge + " 0 1 1}",  "{htmlgump 0 0 " + huge + " 0 0 0}",
        "{resizepic 0 0 3500 " + huge + "}",  "{gumppictiled 0 0 " + huge + " 2624}",
        "{textentry 0 0 " + huge + " 2 1 0}", "{checkertrans 0 0 " + huge + "}",
    };
    const int64_t copies = kind >= 7 ? 2048 : 12;
    if (kind >= 7) kind = kind == 7 ? 0 : 2;
    std::string layout;
    for (int64_t n = 0; n < copies; ++n)
        layout += element[kind];
    return layout;
}

void BM_OpenTwelveElementsOfClaimedSize(benchmark::State& state) {
    SetUp();
    g_BackBufferWidth = 640;
    g_BackBufferHeight = 480;
    const std::string layout = ClaimedSizeLayout(state.range(0));
    for (auto _ : state) {
        CGenericGump* gump = OpenServerGump(0, 0, layout, {u"A line of text"}, 1, 3);
        // And its first drawing on the screen, the panes and scroll bars with it.
        gump->Draw(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
        benchmark::DoNotOptimize(gump);
        state.PauseTiming();
        delete gump;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTwelveElementsOfClaimedSize)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The resident pages of the process now, and at most so far, in MiB.
double ResidentMiB() {
    long total = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &total, &resident) != 2) resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}
double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The pixels the server gumps and their panes hold, in MiB.
double HeldMiB() {
    int64_t bytes = 0;
    const auto add = [&](const auto& self, const CGump* gump) -> void {
        if (const CPixelBuffer* buffer = gump->GetFrameBuffer(0))
            bytes += static_cast<int64_t>(buffer->PixelCount()) * 2;
        for (const CGump* child = gump->m_FirstChild; child; child = child->m_Next)
            self(self, child);
    };
    for (const CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsGenericGump()) add(add, gump);
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

std::vector<uint8_t> ServerGumpMessage(uint32_t gumpId, const std::string& layout,
                                       const std::u16string& text) {
    std::vector<uint8_t> m{0xB0, 0, 0};
    const auto dword = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            m.push_back(static_cast<uint8_t>(value >> shift));
    };
    const auto word = [&](size_t value) {
        m.push_back(static_cast<uint8_t>(value >> 8));
        m.push_back(static_cast<uint8_t>(value));
    };
    dword(0x40001234);
    dword(gumpId);
    dword(0);
    dword(0);
    word(layout.size() + 1);
    m.insert(m.end(), layout.begin(), layout.end());
    m.push_back(0);
    word(text.empty() ? 0 : 1);
    if (!text.empty()) {
        word(text.size());
        for (const char16_t c : text)
            word(c);
    }
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    return m;
}

// Arguments: the kind (0 a picture at (0, 0), 1 a picture at (4096, 4096), 2 a frame the size of
// the 800 x 600 screen, 3 an HTML pane the size of the screen with a background, a scroll bar and
// 60 lines of text) and how many messages, each with a gump id of its own. Run one case in a
// process (--benchmark_filter) for its peak resident memory. Counters: milliseconds a message,
// the MiB the gumps' buffers hold, the process's peak resident MiB, the milliseconds of drawing
// every gump once over the whole screen, and the resident MiB the process keeps after every gump
// is closed beyond what it had before the first opened.
void BM_ServerGumpsThroughTheDispatcher(benchmark::State& state) {
    SetUp();
    g_BackBufferWidth = 800;
    g_BackBufferHeight = 600;
    std::vector<uint16_t> screen(static_cast<size_t>(800) * 600);
    g_BackBuffer = g_BackBufferBase = screen.data();
    const char* layouts[] = {"{gumppic 0 0 210}", "{gumppic 4096 4096 210}", "{resizepic 0 0 3500 800 600}",
                             "{htmlgump 0 0 800 600 0 1 1}"};
    const std::string layout = layouts[state.range(0)];
    std::u16string text;
    if (state.range(0) == 3)
        for (int line = 0; line < 60; ++line)
            text += u"A line of the pane's text, number " +
                    std::u16string(1, static_cast<char16_t>(u'0' + line % 10)) + u"<br>";
    const auto count = static_cast<uint32_t>(state.range(1));
    std::vector<std::vector<uint8_t>> messages;
    for (uint32_t n = 0; n < count; ++n)
        messages.push_back(ServerGumpMessage(1000 + n, layout, text));
    const ServerMessageHandler handler = GetServerMessageHandler(0xB0);
    for (auto _ : state) {
        const double before = ResidentMiB();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& message : messages)
            handler(message.data());
        const auto opened = std::chrono::steady_clock::now();
        state.counters["ms_per_message"] =
            std::chrono::duration<double, std::milli>(opened - start).count() / count;
        state.counters["held_MiB"] = HeldMiB();
        std::vector<CGump*> back;
        for (CGump* gump = g_GumpListTail; gump; gump = gump->m_Prev)
            back.push_back(gump);
        for (CGump* gump : back)
            gump->Draw(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
        state.counters["draw_all_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
        state.counters["peak_MiB"] = PeakResidentMiB();
        while (g_GumpListHead)
            delete g_GumpListHead;
        state.counters["kept_after_close_MiB"] = ResidentMiB() - before;
    }
    g_BackBuffer = g_BackBufferBase = nullptr;
}
BENCHMARK(BM_ServerGumpsThroughTheDispatcher)
    ->ArgsProduct({{0, 1, 2, 3}, {64, 1000, 5000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
