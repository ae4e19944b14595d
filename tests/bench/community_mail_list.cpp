// The messenger's heaviest list: a "/s" answer with 1999 headers (the store's limit) for 50
// recipients, parsed into the store with its ordered inserts, and the message list view rebuilt
// from it with the largest group opened.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/text_utf16.h"
#include "community/mail_list.h"
#include "community/mail_store.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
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

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// 1999 headers, recipients and dates shuffled so that inserts land all over the store.
std::u16string MakeList() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text;
    for (int n = 1; n < kMailStoreSlots; ++n) {
        const int who = (n * 37) % 50;
        text += std::to_string(n) + "\r\n";
        text += "To: <" + std::to_string(who) + "@x> \"Player " + std::to_string(who) + "\" (friend)\r\n";
        text += "From: <" + std::to_string(n % 91) + "@x> \"Sender " + std::to_string(n % 91) + "\" (x)\r\n";
        text += std::string("Date: Mon ") + kMonths[(n * 7) % 12] + " " + std::to_string(1 + n % 28) + " " +
                std::to_string(n % 24) + ":" + std::to_string(n % 60) + ":00 " +
                std::to_string(1999 + n % 9) + " PST\r\n";
        text += "Subject: Letter number " + std::to_string(n) + "\r\n";
        text += "Read: " + std::to_string(n % 3 == 0 ? 0 : 1) + "\r\n";
    }
    return Widen(text);
}

void BM_ParseList1999(benchmark::State& state) {
    const std::u16string list = MakeList();
    for (auto _ : state) {
        ResetMailStore();
        ParseMailList(list);
        benchmark::DoNotOptimize(MailMessageCount());
    }
    ClearMailStore();
}
BENCHMARK(BM_ParseList1999)->Unit(benchmark::kMillisecond);

void BM_RebuildList1999(benchmark::State& state) {
    SetUpFonts();
    ResetMailStore();
    ParseMailList(MakeList());
    auto* list = new CMailListGump(nullptr);
    list->SetRect(Rect{0, 0, 400, 400}, -1, -1, -1);
    // The first group opened (its rows fill the view), a range of three selected in it.
    list->m_SelectionStart = 0;
    list->m_SelectionEnd = 2;
    for (auto _ : state) {
        list->Rebuild();
        // The replaced rows go as they do after each mouse event.
        RunDeferredGumpDeletes();
        benchmark::DoNotOptimize(list->m_ScrollRange);
    }
    delete list;
    ClearMailStore();
}
BENCHMARK(BM_RebuildList1999)->Unit(benchmark::kMillisecond);

} // namespace
